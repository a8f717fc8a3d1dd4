/*
 * Builds a flat ring as concentric circles of vertices stitched into triangles, and registers a
 * parameterless maker for it under a mesh name.
 */
#include "hole/hole_meshes.h"

#include <cmath>
#include <iterator>

namespace game {

using platform::Colour;

std::shared_ptr<platform::Mesh> MakeHoleRimMesh(float innerRadius, float outerRadius,
                                                int segments) {
  constexpr float kPi = 3.14159265358979f;
  auto mesh = std::make_shared<platform::Mesh>("HoleRim");
  platform::MeshBuilder b(*mesh);
  const glm::vec3 up(0, 1, 0);
  const float w = outerRadius - innerRadius;
  // Circles from the inside out, each with its colour; alpha 0 keeps a colour untinted.
  const Colour ink{0.16f, 0.11f, 0.08f, 0.0f};
  // With the default radii w is 0.08, so the circles lie at 0.42, 0.444, 0.476, 0.4824 and 0.5.
  const struct {
    float radius;
    Colour colour;
  } circles[] = {{innerRadius, {0.72f, 0.72f, 0.72f, 1.0f}},
                 {innerRadius + 0.3f * w, Colour::White()},
                 {outerRadius - 0.3f * w, Colour::White()},
                 {outerRadius - 0.22f * w, ink},
                 {outerRadius, ink}};
  constexpr uint32_t kCircles = std::size(circles);
  // The last spoke repeats the first, so stitching needs no wrap-around; segments must be
  // positive, as zero would divide by zero.
  for (int s = 0; s <= segments; ++s) {
    const float phi = 2 * kPi * float(s) / float(segments);
    const glm::vec3 dir(std::cos(phi), 0, std::sin(phi));
    for (const auto& c : circles) b.Vertex(dir * c.radius, up, c.colour);
  }
  for (int s = 0; s < segments; ++s) {
    for (uint32_t k = 0; k + 1 < kCircles; ++k) {
      // Vertices run spoke by spoke: s = 2, k = 1 gives 11, joined to 12, 17 and 16.
      const uint32_t i = kCircles * uint32_t(s) + k;
      b.Triangle(i, i + 1, i + 1 + kCircles);
      b.Triangle(i, i + 1 + kCircles, i + kCircles);
    }
  }
  mesh->Finish();
  return mesh;
}

void RegisterHoleMeshes() {
  platform::ProceduralMeshes::Register("HoleRim", [] { return MakeHoleRimMesh(); });
}

}  // namespace game
