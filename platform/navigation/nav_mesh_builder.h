#pragma once
// Turns build settings into a Detour navigation mesh with Recast: the ground pieces are
// rasterised into voxels, obstacle footprints are cut out, the walkable area is shrunk by the
// agent radius, and what remains becomes one tile of convex polygons.

#include <string>

#include "platform/navigation/detour_handles.h"
#include "platform/navigation/nav_mesh_build_settings.h"

namespace platform {

class NavMeshBuilder {
 public:
  // The mesh, or null with the reason in `error` when the settings make none.
  static NavMeshHandle Build(const NavMeshBuildSettings& settings, std::string* error);
};

}  // namespace platform
