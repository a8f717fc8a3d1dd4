#pragma once
// Spline follower: designer paths through control points (Catmull-Rom, measured by arc length)
// and a component that moves its object along one at a constant speed, with a follow switch, a
// wrap mode and a bindable event at the path's end.

#include "platform/spline/spline.h"
#include "platform/spline/spline_follower.h"
