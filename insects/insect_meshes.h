#pragma once
// What the insects look like in the world. Bodies are about one unit long, head towards +Z,
// standing on y = 0; their legs are a rig (insect_rig.h) that the renderer poses every frame.
// Body parts are coloured through vertex colours, so one material colour per insect type gives
// each part its shade.
//
// Registered mesh names: "Ant", "Beetle", "Ladybug", "Bee", "Caterpillar" ("Insect" is the
// beetle).

#include <memory>

#include "platform/rendering.h"

namespace game {

struct InsectShape {
  enum class Pattern { Plain, Stripes, Spots };
  enum class Build { Ant, Beetle, Ladybug, Bee, Caterpillar };
  Build build = Build::Beetle;
  Pattern pattern = Pattern::Plain;
};

// The body without legs, with the rig of its legs attached.
std::shared_ptr<platform::Mesh> MakeInsectMesh(const InsectShape& shape);

// Names the insect meshes for content (MeshFilter.mesh).
void RegisterInsectMeshes();

}  // namespace game
