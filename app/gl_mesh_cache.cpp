/*
 * Keeps a vertex array, a vertex buffer and an index buffer for each mesh id. Get uploads when the
 * mesh is new or its version differs, and stamps the entry with the current frame; EndFrame
 * advances that frame count and drops entries whose stamp is too old. To draw, call Get first and
 * BindInstances second, because an upload ends with no vertex array bound. The GL context must be
 * current throughout, including in the destructor.
 */
#include "app/gl_mesh_cache.h"

#include <cstddef>
#include <vector>

namespace app {
namespace {

struct Vertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec4 colour;
};

void Release(GlMeshCache::Entry& e) {
  glDeleteVertexArrays(1, &e.vao);
  glDeleteBuffers(1, &e.vbo);
  glDeleteBuffers(1, &e.ebo);
}

}  // namespace

GlMeshCache::~GlMeshCache() {
  for (auto& [id, e] : entries_) Release(e);
}

// The reference survives later Get calls, since unordered_map does not move its elements when it
// grows, but not an EndFrame that evicts the entry.
const GlMeshCache::Entry& GlMeshCache::Get(const platform::Mesh& mesh) {
  Entry& e = entries_[mesh.id()];
  e.lastUsed = frame_;
  // The vao test matters for a new entry, whose version of 0 could otherwise match a mesh still at
  // version 0.
  if (e.vao && e.version == mesh.version()) return e;
  if (!e.vao) {
    glGenVertexArrays(1, &e.vao);
    glGenBuffers(1, &e.vbo);
    glGenBuffers(1, &e.ebo);
  }
  const auto& pos = mesh.data().vertices;
  std::vector<Vertex> vertices(pos.size());
  // Normals and colours may be shorter than the positions; the gaps are filled with straight up
  // and white.
  for (size_t i = 0; i < pos.size(); ++i) {
    platform::Colour c = i < mesh.colours().size() ? mesh.colours()[i] : platform::Colour::White();
    glm::vec3 n = i < mesh.normals().size() ? mesh.normals()[i] : glm::vec3(0, 1, 0);
    vertices[i] = {pos[i], n, c.ToVec4()};
  }
  glBindVertexArray(e.vao);
  glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        (void*)offsetof(Vertex, position));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, normal));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, colour));
  // The vertex array records the index buffer binding, so this must happen while e.vao is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ebo);
  const auto& idx = mesh.data().indices;
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(),
               GL_STATIC_DRAW);
  // Only the enabling and the step of one element per instance are stored here; the pointers for
  // these locations depend on the draw and come from BindInstances.
  for (GLuint loc = 3; loc <= 10; ++loc) {
    glEnableVertexAttribArray(loc);
    glVertexAttribDivisor(loc, 1);
  }
  glBindVertexArray(0);
  e.indexCount = GLsizei(idx.size());
  e.version = mesh.version();
  return e;
}

void GlMeshCache::BindInstances(const Entry& entry, GLuint instances, size_t firstInstance) {
  glBindVertexArray(entry.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instances);
  // GlInstance is 29 floats, 116 bytes, so firstInstance 3 starts at byte 348. The matrix takes
  // four locations, one per column.
  const size_t base = firstInstance * sizeof(GlInstance);
  const GLsizei stride = sizeof(GlInstance);
  for (GLuint c = 0; c < 4; ++c) {
    glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                          (void*)(base + offsetof(GlInstance, model) + c * sizeof(glm::vec4)));
  }
  glVertexAttribPointer(7, 3, GL_FLOAT, GL_FALSE, stride,
                        (void*)(base + offsetof(GlInstance, normal0)));
  glVertexAttribPointer(8, 3, GL_FLOAT, GL_FALSE, stride,
                        (void*)(base + offsetof(GlInstance, normal1)));
  glVertexAttribPointer(9, 3, GL_FLOAT, GL_FALSE, stride,
                        (void*)(base + offsetof(GlInstance, normal2)));
  glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride,
                        (void*)(base + offsetof(GlInstance, colour)));
}

void GlMeshCache::EndFrame(uint64_t frames) {
  ++frame_;
  for (auto it = entries_.begin(); it != entries_.end();) {
    // With frames at 120, a copy last used in frame 10 goes when the count reaches 131. The count
    // has already moved on, so a copy used in the frame just ended has an age of 1, and passing 0
    // would evict even that.
    if (frame_ - it->second.lastUsed > frames) {
      Release(it->second);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace app
