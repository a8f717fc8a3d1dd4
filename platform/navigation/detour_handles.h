#pragma once
// Owning handles for Detour's objects, so that headers can hold them without including Detour.

#include <memory>

class dtCrowd;
class dtNavMesh;
class dtNavMeshQuery;

namespace platform {

struct DetourFree {
  void operator()(dtNavMesh* mesh) const;
  void operator()(dtNavMeshQuery* query) const;
  void operator()(dtCrowd* crowd) const;
};

using NavMeshHandle = std::unique_ptr<dtNavMesh, DetourFree>;
using NavQueryHandle = std::unique_ptr<dtNavMeshQuery, DetourFree>;
using CrowdHandle = std::unique_ptr<dtCrowd, DetourFree>;

}  // namespace platform
