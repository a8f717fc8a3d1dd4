#pragma once
// Animation: the animation controller (float parameters and triggers by name, the leg pose of an
// insect body). Designer curves and gradients evaluated at a value are in platform/curve.h.

#include "platform/animation/animator.h"
#include "platform/animation/leg_pose.h"
#include "platform/curve.h"
