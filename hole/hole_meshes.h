#pragma once
// What the hole looks like beyond its gap and pit (which the cut ground and the renderer make).
//
// Registered mesh names: "HoleRim", a flat band round the gap facing up, outer radius 0.5 and
// inner 0.42 (scale it so the inner edge meets the gap). The material's colour fills it, with a
// shaded inner lip where it curls over into the hole and a thin dark edge of its own outside
// (untinted vertex colour), so a light rim stands apart from a light ground as well as a dark
// one.

#include <memory>

#include "platform/rendering.h"

namespace game {

std::shared_ptr<platform::Mesh> MakeHoleRimMesh(float innerRadius = 0.42f, float outerRadius = 0.5f,
                                                int segments = 64);

// Names the hole's meshes for content (MeshFilter.mesh).
void RegisterHoleMeshes();

}  // namespace game
