/*
 * Holds triangle data and completes it for drawing. Edits go into the arrays first and Finish()
 * comes last, filling gaps, measuring bounds and raising the version that marks older copies as
 * stale.
 */
#include "platform/rendering/mesh.h"

#include <algorithm>
#include <atomic>

#include <glm/geometric.hpp>

namespace platform {
namespace {
std::atomic<uint64_t> g_nextMeshId{1};
}

Mesh::Mesh(std::string name) : id_(g_nextMeshId++), name_(std::move(name)) {}

// A copy gets its own id and starts again at version 1, so it is never taken for the original. The
// rig is shared, not duplicated.
Mesh::Mesh(const Mesh& other)
    : id_(g_nextMeshId++),
      name_(other.name_),
      data_(other.data_),
      normals_(other.normals_),
      colours_(other.colours_),
      bounds_(other.bounds_),
      closed_(other.closed_),
      rig_(other.rig_) {}

void Mesh::SetData(const MeshData& data) {
  data_.vertices.assign(data.vertices.begin(), data.vertices.end());
  data_.indices.assign(data.indices.begin(), data.indices.end());
  // Without clearing, new data with the same vertex count would keep the old normals and colours,
  // because Finish() compares sizes only.
  normals_.clear();
  colours_.clear();
  Finish();
}

void Mesh::RecalculateNormals() {
  normals_.assign(data_.vertices.size(), glm::vec3(0.0f));
  const auto& v = data_.vertices;
  const auto& idx = data_.indices;
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    uint32_t a = idx[t], b = idx[t + 1], c = idx[t + 2];
    if (a >= v.size() || b >= v.size() || c >= v.size()) continue;
    // Left unnormalised so that larger faces weigh more: areas 3 and 1 pull a shared vertex's
    // normal 3 to 1.
    glm::vec3 n = glm::cross(v[b] - v[a], v[c] - v[a]);  // length = twice the area
    normals_[a] += n;
    normals_[b] += n;
    normals_[c] += n;
  }
  for (glm::vec3& n : normals_) {
    float len = glm::length(n);
    // Vertices with no triangle, or whose faces cancel out, point up instead of dividing by zero.
    n = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
  }
}

void Mesh::Finish() {
  if (normals_.size() != data_.vertices.size()) RecalculateNormals();
  if (colours_.size() != data_.vertices.size())
    colours_.assign(data_.vertices.size(), Colour::White());
  if (data_.vertices.empty()) {
    bounds_ = {};
  } else {
    bounds_.min = bounds_.max = data_.vertices[0];
    for (const glm::vec3& p : data_.vertices) {
      bounds_.min = glm::min(bounds_.min, p);
      bounds_.max = glm::max(bounds_.max, p);
    }
  }
  ++version_;
}

}  // namespace platform
