#pragma once
// GPU copies of meshes, made on first draw and refreshed when a mesh's version moves on. Each
// vertex array reads positions, normals and colours from the mesh (locations 0-2) and the
// per-instance model matrix, normal matrix and colour from the instance buffer (3-10) at an
// offset the caller sets for each draw.

#include <epoxy/gl.h>

#include <cstdint>
#include <unordered_map>

#include <glm/glm.hpp>

#include "platform/rendering/mesh.h"

namespace app {

// One drawn copy of a mesh: 29 floats.
struct GlInstance {
  glm::mat4 model;
  glm::vec3 normal0, normal1, normal2;  // columns of the normal matrix
  glm::vec4 colour;
};

class GlMeshCache {
 public:
  GlMeshCache() = default;
  ~GlMeshCache();
  GlMeshCache(const GlMeshCache&) = delete;
  GlMeshCache& operator=(const GlMeshCache&) = delete;

  struct Entry {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    uint32_t version = 0;
    uint64_t lastUsed = 0;
  };

  // The GPU copy of `mesh`, uploaded if stale.
  const Entry& Get(const platform::Mesh& mesh);
  // Points the instance attributes of `entry` at `firstInstance` of `instances`.
  static void BindInstances(const Entry& entry, GLuint instances, size_t firstInstance);
  // Forgets copies unused for `frames` frames (generated meshes come and go).
  void EndFrame(uint64_t frames = 120);

 private:
  std::unordered_map<uint64_t, Entry> entries_;
  uint64_t frame_ = 0;
};

}  // namespace app
