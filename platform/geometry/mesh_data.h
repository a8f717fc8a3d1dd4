#pragma once
// A triangle mesh as plain data, shared by the physics (mesh colliders) and the renderer.
//
// Winding: every triangle (indices[3k], indices[3k+1], indices[3k+2]) is counter-clockwise when
// seen from +Z in a right-handed frame, so its normal (b - a) x (c - a) points to +Z. Meshes built
// from 2D shapes lie in the plane z = 0 with the 2D X and Y as the mesh's X and Y.

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace platform {

struct MeshData {
  std::vector<glm::vec3> vertices;
  std::vector<uint32_t> indices;  // three per triangle

  size_t TriangleCount() const { return indices.size() / 3; }
  bool Empty() const { return indices.empty(); }
  // Keeps the capacity, so a mesh rebuilt every step reuses its storage.
  void Clear() {
    vertices.clear();
    indices.clear();
  }
};

}  // namespace platform
