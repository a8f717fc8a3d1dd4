#pragma once
// 2D polygon geometry: the mesh of "inside path 0, outside every other path" (ground outline minus
// hole), built by a boolean difference and ear clipping, and the collider component that holds
// the paths.

#include "platform/geometry/mesh_data.h"
#include "platform/geometry/polygon_shape.h"
#include "platform/geometry/triangulator.h"
#include "platform/geometry/polygon_collider_2d.h"
