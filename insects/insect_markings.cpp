#include "insects/insect_markings.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

constexpr float kPi = 3.14159265358979f;

// The point of an ellipsoid shell at unit direction `u`, and its normal there.
glm::vec3 OnShell(glm::vec3 centre, glm::vec3 radii, glm::vec3 u) {
  return centre + u * radii;
}
glm::vec3 ShellNormal(glm::vec3 radii, glm::vec3 u) {
  return glm::normalize(u / radii);
}

}  // namespace

void BandedShell(platform::MeshBuilder& b, glm::vec3 centre, glm::vec3 radii,
                 const std::vector<glm::vec2>& bands, platform::Colour colour,
                 platform::Colour band) {
  // Rings at even steps along Z, plus a pair at every band edge (one of each colour).
  struct Row {
    float z;  // share of the radius along Z
    platform::Colour colour;
  };
  auto inBand = [&](float z) {
    for (glm::vec2 r : bands) {
      if (z > r.x && z < r.y) return true;
    }
    return false;
  };
  std::vector<float> cuts;
  const int steps = 12;
  for (int i = 0; i <= steps; ++i) cuts.push_back(std::cos(kPi * float(i) / float(steps)));
  std::vector<Row> rows;
  for (float z : cuts) rows.push_back({z, inBand(z) ? band : colour});
  for (glm::vec2 r : bands) {
    for (float edge : {r.x, r.y}) {
      if (edge <= -1.0f || edge >= 1.0f) continue;
      rows.push_back({edge + 1e-4f, inBand(edge + 1e-4f) ? band : colour});
      rows.push_back({edge - 1e-4f, inBand(edge - 1e-4f) ? band : colour});
    }
  }
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& c) { return a.z > c.z; });

  const int segments = 20;
  uint32_t first = 0;
  bool started = false;
  for (const Row& row : rows) {
    const float z = std::clamp(row.z, -1.0f, 1.0f);
    const float around = std::sqrt(std::max(0.0f, 1.0f - z * z));
    for (int s = 0; s <= segments; ++s) {
      const float phi = 2 * kPi * float(s) / float(segments);
      glm::vec3 u(around * std::cos(phi), around * std::sin(phi), z);
      uint32_t v = b.Vertex(OnShell(centre, radii, u), ShellNormal(radii, u), row.colour);
      if (!started) {
        first = v;
        started = true;
      }
    }
  }
  b.Grid(first, int(rows.size()) - 1, segments);
}

void ShellSpots(platform::MeshBuilder& b, glm::vec3 centre, glm::vec3 radii,
                const std::vector<glm::vec3>& directions, float size, platform::Colour colour) {
  const int rings = 4, segments = 12;
  for (glm::vec3 d : directions) {
    const glm::vec3 u = glm::normalize(d);
    const glm::vec3 n = ShellNormal(radii, u);
    const glm::vec3 helper = std::abs(n.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
    const glm::vec3 t1 = glm::normalize(glm::cross(n, helper));
    const glm::vec3 t2 = glm::cross(n, t1);
    // A lens: wide across the shell, thin along its normal, its middle just under the surface so
    // it bulges out by a hair.
    const glm::vec3 lens(size, size * 0.22f, size);
    const glm::vec3 middle = OnShell(centre, radii, u) - n * (size * 0.12f);
    const uint32_t first = b.Vertex(middle + n * lens.y, n, colour);
    for (int r = 1; r <= rings; ++r) {
      const float theta = kPi * float(r) / float(rings);
      for (int s = 0; s <= segments; ++s) {
        const float phi = 2 * kPi * float(s) / float(segments);
        glm::vec3 local(std::sin(theta) * std::cos(phi), std::cos(theta),
                        std::sin(theta) * std::sin(phi));
        glm::vec3 p =
            middle + t1 * (local.x * lens.x) + n * (local.y * lens.y) + t2 * (local.z * lens.z);
        glm::vec3 normal = glm::normalize(t1 * (local.x / lens.x) + n * (local.y / lens.y) +
                                          t2 * (local.z / lens.z));
        b.Vertex(p, normal, colour);
      }
    }
    // The cap round the top vertex, then quads between the rings.
    for (int s = 0; s < segments; ++s) {
      b.Triangle(first, first + 1 + uint32_t(s), first + 2 + uint32_t(s));
    }
    b.Grid(first + 1, rings - 1, segments);
  }
}

void ShellSeam(platform::MeshBuilder& b, glm::vec3 centre, glm::vec3 radii, float width,
               platform::Colour colour) {
  std::vector<glm::vec3> path;
  for (int i = 0; i <= 10; ++i) {
    const float a = kPi * (0.12f + 0.76f * float(i) / 10.0f);  // from near the tail to the front
    glm::vec3 u(0.0f, std::sin(a), -std::cos(a));
    path.push_back(OnShell(centre, radii, u));
  }
  for (size_t i = 0; i + 1 < path.size(); ++i) b.Tube(path[i], path[i + 1], width, 6, colour);
}

}  // namespace game
