#pragma once
// The event type the game's event hub is built from (see event/event.h).

#include "platform/event/designer_methods.h"
#include "platform/event/event.h"
