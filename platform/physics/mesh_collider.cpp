#include "platform/physics/mesh_collider.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/log.h"
#include "platform/scene/game_object.h"

namespace platform {
namespace {

// Triangles the collider skips: an index past the vertices, or a vertex that is not finite.
size_t BadTriangles(const MeshData& mesh) {
  // A mesh the game built has none: one pass over each array tells, without looking up every
  // triangle's corners.
  const bool finite = std::all_of(mesh.vertices.begin(), mesh.vertices.end(), [](glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
  });
  uint32_t highest = 0;
  for (uint32_t i : mesh.indices) highest = std::max(highest, i);
  if (finite && (mesh.indices.empty() || highest < mesh.vertices.size())) return 0;
  size_t bad = 0;
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    for (size_t k = 0; k < 3; ++k) {
      uint32_t i = mesh.indices[t + k];
      if (i >= mesh.vertices.size() || !std::isfinite(mesh.vertices[i].x) ||
          !std::isfinite(mesh.vertices[i].y) || !std::isfinite(mesh.vertices[i].z)) {
        ++bad;
        break;
      }
    }
  }
  return bad;
}

}  // namespace

void MeshCollider::Fields(FieldList<MeshCollider>& f) {
  f.Include<Collider>();
  f.Add("convex", &MeshCollider::convex_);
}

void MeshCollider::SetMesh(const MeshData& mesh) {
  mesh_.vertices.assign(mesh.vertices.begin(), mesh.vertices.end());
  mesh_.indices.assign(mesh.indices.begin(), mesh.indices.end());
  MeshChanged();
}

void MeshCollider::SetMesh(MeshData&& mesh) {
  mesh_ = std::move(mesh);
  MeshChanged();
}

void MeshCollider::SwapMesh(MeshData& mesh) {
  std::swap(mesh_, mesh);
  // The two meshes take turns; the one handed back is made as roomy as the one just taken, so
  // the next build grows nothing a build has needed before (filling a small one would grow it
  // once for every doubling, a dozen allocations in one step).
  mesh.vertices.reserve(mesh_.vertices.capacity());
  mesh.indices.reserve(mesh_.indices.capacity());
  MeshChanged();
}

void MeshCollider::MeshChanged() {
  size_t bad = BadTriangles(mesh_);
  if (bad > 0 || mesh_.indices.size() % 3 != 0) {
    Log::Write(
        "MeshCollider on '" + gameObject().name() + "': " + std::to_string(bad) +
        " triangles with a vertex index out of range or a vertex that is not a number, and " +
        std::to_string(mesh_.indices.size() % 3) + " indices left over; they are skipped");
  }
  ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
  if (convex == convex_) return;
  convex_ = convex;
  ShapeChanged();
}

}  // namespace platform
