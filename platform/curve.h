#pragma once
// Designer curves and colour gradients, evaluated at a value (animation parameters, timers,
// colours over time), and the RGBA colour they and the content files use.

#include "platform/curve/animation_curve.h"
#include "platform/curve/colour.h"
#include "platform/curve/gradient.h"
