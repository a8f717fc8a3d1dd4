#pragma once
// The camera follow rig (see camera_rig/camera_follow_rig.h).

#include "platform/camera_rig/camera_follow_rig.h"
