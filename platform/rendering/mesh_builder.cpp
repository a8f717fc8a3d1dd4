/*
 * Appends vertices and triangles straight into a mesh's own arrays. Shapes add rows of vertices,
 * Grid joins the rows with quads, and Triangle settles the winding of each half. The builder holds
 * references, so the mesh must outlive it.
 */
#include "platform/rendering/mesh_builder.h"

#include <utility>

namespace platform {

MeshBuilder::MeshBuilder(Mesh& mesh)
    : data_(mesh.EditData()), normals_(mesh.EditNormals()), colours_(mesh.EditColours()) {
  data_.Clear();
  normals_.clear();
  colours_.clear();
}

uint32_t MeshBuilder::Vertex(glm::vec3 p, glm::vec3 n, Colour c) {
  data_.vertices.push_back(p);
  normals_.push_back(n);
  colours_.push_back(c);
  return static_cast<uint32_t>(data_.vertices.size() - 1);
}

// The indices must name vertices already added. If the face points against the sum of its corner
// normals, swapping two corners turns it round; a zero dot product keeps the given order.
void MeshBuilder::Triangle(uint32_t a, uint32_t b, uint32_t c) {
  const auto& v = data_.vertices;
  glm::vec3 face = glm::cross(v[b] - v[a], v[c] - v[a]);
  glm::vec3 want = normals_[a] + normals_[b] + normals_[c];
  if (glm::dot(face, want) < 0) std::swap(b, c);
  data_.indices.insert(data_.indices.end(), {a, b, c});
}

// Corners go in order around the outline, since the split runs from a to c.
void MeshBuilder::Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  Triangle(a, b, c);
  Triangle(a, c, d);
}

// The ends must differ, or the axis cannot be normalised. Each ring repeats its first position at
// the end to close the seam.
void MeshBuilder::Tube(glm::vec3 a, glm::vec3 b, float radius, int segments, Colour c) {
  constexpr float kPi = 3.14159265358979f;
  glm::vec3 axis = glm::normalize(b - a);
  glm::vec3 helper = std::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  glm::vec3 x = glm::normalize(glm::cross(axis, helper));
  glm::vec3 z = glm::cross(x, axis);
  uint32_t first = static_cast<uint32_t>(data_.vertices.size());
  for (int end = 0; end < 2; ++end) {
    for (int s = 0; s <= segments; ++s) {
      float phi = 2 * kPi * float(s) / float(segments);
      glm::vec3 n = x * std::cos(phi) + z * std::sin(phi);
      Vertex((end ? b : a) + n * radius, n, c);
    }
  }
  Grid(first, 1, segments);
}

void MeshBuilder::Grid(uint32_t first, int rows, int segments) {
  uint32_t w = static_cast<uint32_t>(segments + 1);
  for (int r = 0; r < rows; ++r) {
    for (int s = 0; s < segments; ++s) {
      uint32_t a = first + uint32_t(r) * w + uint32_t(s);
      // With first = 0 and 4 segments a row is 5 wide, so the first quad is 0, 1, 6, 5.
      Quad(a, a + 1, a + w + 1, a + w);
    }
  }
}

}  // namespace platform
