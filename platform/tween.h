#pragma once
// Tweening library: eased animations of one value at a time (positions, scales, rotations,
// look-at, shakes, jumps, any float or vector through a getter and a setter) and sequences of
// them, run by the tween manager once per frame after the timed sequences.

#include "platform/tween/easing.h"
#include "platform/tween/jump.h"
#include "platform/tween/shake.h"
#include "platform/tween/transform_tweens.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_manager.h"
#include "platform/tween/tween_sequence.h"
#include "platform/tween/value_tweens.h"
