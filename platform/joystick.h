#pragma once
// The on-screen joystick widget (see joystick/joystick.h).

#include "platform/joystick/joystick.h"
#include "platform/ui.h"
