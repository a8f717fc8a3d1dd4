#pragma once
// The dark outline round insects and props: an inverted hull. Each outlined copy is drawn a second
// time, grown outwards by a couple of pixels and with its front faces culled, in a dark shade of
// its own colour, after the opaque surfaces; only the rim that sticks out past the body survives
// the depth test, so the outline hugs the silhouette and the creases where a body overlaps itself.
//
// The hull grows along the vertex normals where a mesh is smooth (bodies, spheres). A mesh with
// hard edges (boxes, cylinders, wedges) would tear open at its corners that way, so it grows from
// its bounds' centre instead, by the same width on every face. The width is a share of the
// viewport's height, the same on every screen.
//
// Copies of one mesh share one instanced call, so the pass adds one draw call per outlined mesh,
// however many copies there are.

#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "app/gl_mesh_cache.h"
#include "app/gl_program.h"
#include "platform/rendering/mesh.h"

namespace app {

struct OutlineFog {
  int mode = 0;  // as the surface shader's uFogMode
  glm::vec3 colour{0.0f};
  glm::vec3 params{0.0f};  // start, end, density
};

class GlOutline {
 public:
  GlOutline() = default;
  ~GlOutline();
  GlOutline(const GlOutline&) = delete;
  GlOutline& operator=(const GlOutline&) = delete;

  bool Init(std::string& error);

  void Clear() { queued_.clear(); }
  // Outlines one drawn copy of `mesh` this frame.
  void Add(const platform::Mesh& mesh, const GlInstance& instance) {
    queued_.push_back({&mesh, instance});
  }

  // Draws the queued outlines into the current frame; returns the draw calls it made.
  int Draw(GlMeshCache& meshes, const glm::mat4& viewProj, const glm::mat4& projection,
           const glm::vec3& eye, const OutlineFog& fog);

  // Whether `mesh` has hard edges: two vertices at one place with normals apart.
  static bool HasHardEdges(const platform::Mesh& mesh);

 private:
  struct Queued {
    const platform::Mesh* mesh;
    GlInstance instance;
  };
  struct Shape {
    uint32_t version = 0;
    bool hard = false;
  };

  bool Hard(const platform::Mesh& mesh);

  GlProgram program_;
  GLuint buffer_ = 0;
  size_t capacity_ = 0;
  std::vector<Queued> queued_;
  std::vector<size_t> order_;
  std::vector<GlInstance> upload_;
  std::unordered_map<uint64_t, Shape> shapes_;
};

}  // namespace app
