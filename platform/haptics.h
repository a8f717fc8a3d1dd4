#pragma once
// Haptic feedback: short vibrations of the device (see haptics/haptics.h).

#include "platform/haptics/haptics.h"
