#pragma once
// Builds a mesh in code: vertices with a normal and colour each, then triangles over them. Every
// triangle is turned to face the way its vertex normals point, so shape code only has to get the
// normals right. The engine's primitives and the game's bodies are both made with it.

#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/rendering/mesh.h"

namespace platform {

class MeshBuilder {
 public:
  // Starts `mesh` over; call mesh.Finish() when done.
  explicit MeshBuilder(Mesh& mesh);

  uint32_t Vertex(glm::vec3 p, glm::vec3 n, Colour c);
  void Triangle(uint32_t a, uint32_t b, uint32_t c);
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d);

  // An ellipsoid; `colour` picks each vertex's colour from its unit-sphere direction.
  template <class ColourFn>
  void Ellipsoid(glm::vec3 centre, glm::vec3 radii, int rings, int segments, ColourFn colour) {
    constexpr float kPi = 3.14159265358979f;
    uint32_t first = static_cast<uint32_t>(data_.vertices.size());
    for (int r = 0; r <= rings; ++r) {
      float theta = kPi * float(r) / float(rings);
      for (int s = 0; s <= segments; ++s) {
        float phi = 2 * kPi * float(s) / float(segments);
        glm::vec3 u(std::sin(theta) * std::cos(phi), std::cos(theta),
                    std::sin(theta) * std::sin(phi));
        glm::vec3 n = glm::normalize(u / radii);
        Vertex(centre + u * radii, n, colour(u));
      }
    }
    Grid(first, rings, segments);
  }
  void Ellipsoid(glm::vec3 centre, glm::vec3 radii, int rings, int segments, Colour c) {
    Ellipsoid(centre, radii, rings, segments, [c](glm::vec3) { return c; });
  }
  // A tube from a to b with open ends (antennae, stalks).
  void Tube(glm::vec3 a, glm::vec3 b, float radius, int segments, Colour c);
  // Quads between `rows` + 1 rows of (segments + 1) vertices starting at `first`.
  void Grid(uint32_t first, int rows, int segments);

 private:
  MeshData& data_;
  std::vector<glm::vec3>& normals_;
  std::vector<Colour>& colours_;
};

}  // namespace platform
