#include "platform/rendering/procedural_meshes.h"

#include <cmath>
#include <map>
#include <mutex>
#include <string>

#include "platform/rendering/insect_rig.h"

namespace platform {
namespace {

constexpr float kPi = 3.14159265358979f;

// Appends vertices and triangles; every triangle is turned to face the way its vertex normals
// point, so the shape code only has to get the normals right.
class Builder {
 public:
  explicit Builder(Mesh& mesh)
      : data_(mesh.EditData()), normals_(mesh.EditNormals()), colours_(mesh.EditColours()) {
    data_.Clear();
    normals_.clear();
    colours_.clear();
  }
  uint32_t Vertex(glm::vec3 p, glm::vec3 n, Colour c) {
    data_.vertices.push_back(p);
    normals_.push_back(n);
    colours_.push_back(c);
    return static_cast<uint32_t>(data_.vertices.size() - 1);
  }
  void Triangle(uint32_t a, uint32_t b, uint32_t c) {
    const auto& v = data_.vertices;
    glm::vec3 face = glm::cross(v[b] - v[a], v[c] - v[a]);
    glm::vec3 want = normals_[a] + normals_[b] + normals_[c];
    if (glm::dot(face, want) < 0) std::swap(b, c);
    data_.indices.insert(data_.indices.end(), {a, b, c});
  }
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }

  // An ellipsoid; `colour` picks each vertex's colour from its unit-sphere direction.
  template <class ColourFn>
  void Ellipsoid(glm::vec3 centre, glm::vec3 radii, int rings, int segments, ColourFn colour) {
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
  // A tube from a to b (open ends), for antennae.
  void Tube(glm::vec3 a, glm::vec3 b, float radius, int segments, Colour c) {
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
  // Quads between rows of (segments + 1) vertices.
  void Grid(uint32_t first, int rows, int segments) {
    uint32_t w = static_cast<uint32_t>(segments + 1);
    for (int r = 0; r < rows; ++r) {
      for (int s = 0; s < segments; ++s) {
        uint32_t a = first + uint32_t(r) * w + uint32_t(s);
        Quad(a, a + 1, a + w + 1, a + w);
      }
    }
  }

 private:
  MeshData& data_;
  std::vector<glm::vec3>& normals_;
  std::vector<Colour>& colours_;
};

Colour Shade(float v) {
  return {v, v, v, 1.0f};
}
Colour Untinted(float r, float g, float b) {
  return {r, g, b, 0.0f};
}

}  // namespace

std::shared_ptr<Mesh> ProceduralMeshes::Box(glm::vec3 size) {
  auto mesh = std::make_shared<Mesh>("Cube");
  Builder b(*mesh);
  glm::vec3 h = size * 0.5f;
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {-1.0f, 1.0f}) {
      glm::vec3 n(0.0f);
      n[axis] = sign;
      glm::vec3 u(0.0f), v(0.0f);
      u[(axis + 1) % 3] = 1;
      v[(axis + 2) % 3] = 1;
      glm::vec3 c = n * h;
      glm::vec3 du = u * h, dv = v * h;
      uint32_t i0 = b.Vertex(c - du - dv, n, Colour::White());
      uint32_t i1 = b.Vertex(c + du - dv, n, Colour::White());
      uint32_t i2 = b.Vertex(c + du + dv, n, Colour::White());
      uint32_t i3 = b.Vertex(c - du + dv, n, Colour::White());
      b.Quad(i0, i1, i2, i3);
    }
  }
  mesh->SetClosed(true);
  mesh->Finish();
  return mesh;
}

std::shared_ptr<Mesh> ProceduralMeshes::Wedge() {
  auto mesh = std::make_shared<Mesh>("Wedge");
  Builder b(*mesh);
  const glm::vec3 tip(0, 0, -0.5f), left(-0.5f, 0, 0.5f), right(0.5f, 0, 0.5f);
  const glm::vec3 up(0, 0.5f, 0);
  // Top and bottom.
  for (float sign : {-1.0f, 1.0f}) {
    const glm::vec3 n(0, sign, 0);
    b.Triangle(b.Vertex(tip + sign * up, n, Colour::White()),
               b.Vertex(left + sign * up, n, Colour::White()),
               b.Vertex(right + sign * up, n, Colour::White()));
  }
  // The two long sides and the back, each flat.
  const glm::vec3 corners[3] = {tip, right, left};
  for (int i = 0; i < 3; ++i) {
    const glm::vec3 a = corners[i], c = corners[(i + 1) % 3];
    const glm::vec3 n = glm::normalize(glm::cross(glm::vec3(0, 1, 0), c - a)) * -1.0f;
    const glm::vec3 out = glm::dot(n, (a + c) * 0.5f) >= 0 ? n : -n;
    b.Quad(b.Vertex(a - up, out, Colour::White()), b.Vertex(c - up, out, Colour::White()),
           b.Vertex(c + up, out, Colour::White()), b.Vertex(a + up, out, Colour::White()));
  }
  mesh->SetClosed(true);
  mesh->Finish();
  return mesh;
}

std::shared_ptr<Mesh> ProceduralMeshes::Sphere(float radius, int rings, int segments) {
  auto mesh = std::make_shared<Mesh>("Sphere");
  Builder b(*mesh);
  b.Ellipsoid(glm::vec3(0.0f), glm::vec3(radius), rings, segments, Colour::White());
  mesh->SetClosed(true);
  mesh->Finish();
  return mesh;
}

std::shared_ptr<Mesh> ProceduralMeshes::Capsule(float radius, float height, int rings,
                                                int segments) {
  auto mesh = std::make_shared<Mesh>("Capsule");
  Builder b(*mesh);
  float half = std::max(0.0f, height * 0.5f - radius);
  int half_rings = std::max(2, rings / 2);
  uint32_t first = 0;
  // Rows from the top pole down: the top hemisphere, then the bottom one shifted down.
  for (int r = 0; r <= 2 * half_rings + 1; ++r) {
    bool top = r <= half_rings;
    float theta = top ? kPi * 0.5f * float(r) / float(half_rings)
                      : kPi * 0.5f + kPi * 0.5f * float(r - half_rings - 1) / float(half_rings);
    for (int s = 0; s <= segments; ++s) {
      float phi = 2 * kPi * float(s) / float(segments);
      glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta),
                  std::sin(theta) * std::sin(phi));
      glm::vec3 p = n * radius + glm::vec3(0, top ? half : -half, 0);
      b.Vertex(p, n, Colour::White());
    }
  }
  b.Grid(first, 2 * half_rings + 1, segments);
  mesh->SetClosed(true);
  mesh->Finish();
  return mesh;
}

std::shared_ptr<Mesh> ProceduralMeshes::Cylinder(float radius, float height, int segments) {
  auto mesh = std::make_shared<Mesh>("Cylinder");
  Builder b(*mesh);
  float h = height * 0.5f;
  uint32_t side = 0;
  for (float y : {-h, h}) {
    for (int s = 0; s <= segments; ++s) {
      float phi = 2 * kPi * float(s) / float(segments);
      glm::vec3 n(std::cos(phi), 0, std::sin(phi));
      b.Vertex(n * radius + glm::vec3(0, y, 0), n, Colour::White());
    }
  }
  b.Grid(side, 1, segments);
  for (float sign : {-1.0f, 1.0f}) {
    glm::vec3 n(0, sign, 0);
    uint32_t centre = b.Vertex(glm::vec3(0, sign * h, 0), n, Colour::White());
    for (int s = 0; s <= segments; ++s) {
      float phi = 2 * kPi * float(s) / float(segments);
      b.Vertex(glm::vec3(std::cos(phi) * radius, sign * h, std::sin(phi) * radius), n,
               Colour::White());
    }
    for (int s = 0; s < segments; ++s) {
      b.Triangle(centre, centre + 1 + uint32_t(s), centre + 2 + uint32_t(s));
    }
  }
  mesh->SetClosed(true);
  mesh->Finish();
  return mesh;
}

std::shared_ptr<Mesh> ProceduralMeshes::Disc(float radius, int segments) {
  auto mesh = std::make_shared<Mesh>("Disc");
  Builder b(*mesh);
  glm::vec3 up(0, 1, 0);
  uint32_t centre = b.Vertex(glm::vec3(0.0f), up, Colour::White());
  for (int s = 0; s <= segments; ++s) {
    float phi = 2 * kPi * float(s) / float(segments);
    b.Vertex(glm::vec3(std::cos(phi) * radius, 0, std::sin(phi) * radius), up, Colour::White());
  }
  for (int s = 0; s < segments; ++s)
    b.Triangle(centre, centre + 1 + uint32_t(s), centre + 2 + uint32_t(s));
  mesh->Finish();
  return mesh;
}

std::shared_ptr<Mesh> ProceduralMeshes::Plane(glm::vec2 size, int subdivisions) {
  auto mesh = std::make_shared<Mesh>("Plane");
  Builder b(*mesh);
  int n = std::max(1, subdivisions);
  for (int z = 0; z <= n; ++z) {
    for (int x = 0; x <= n; ++x) {
      glm::vec3 p((float(x) / float(n) - 0.5f) * size.x, 0, (float(z) / float(n) - 0.5f) * size.y);
      b.Vertex(p, glm::vec3(0, 1, 0), Colour::White());
    }
  }
  b.Grid(0, n, n);
  mesh->Finish();
  return mesh;
}

std::shared_ptr<Mesh> ProceduralMeshes::Quad() {
  auto mesh = std::make_shared<Mesh>("Quad");
  Builder b(*mesh);
  glm::vec3 n(0, 0, -1);
  uint32_t a = b.Vertex({-0.5f, -0.5f, 0}, n, Colour::White());
  uint32_t c = b.Vertex({0.5f, -0.5f, 0}, n, Colour::White());
  uint32_t d = b.Vertex({0.5f, 0.5f, 0}, n, Colour::White());
  uint32_t e = b.Vertex({-0.5f, 0.5f, 0}, n, Colour::White());
  b.Quad(a, c, d, e);
  mesh->Finish();
  return mesh;
}

std::shared_ptr<Mesh> ProceduralMeshes::Insect(const InsectShape& shape) {
  auto mesh = std::make_shared<Mesh>("Insect");
  Builder b(*mesh);
  const Colour body = Shade(1.0f), thorax = Shade(0.82f), head = Shade(0.68f);
  const Colour eye = Untinted(0.04f, 0.04f, 0.05f);
  const Colour feeler = Untinted(0.08f, 0.07f, 0.06f);
  const Colour black = Untinted(0.05f, 0.05f, 0.05f);

  // Body layout per build: (centre z, radii) of abdomen, thorax and head; hip and foot rows.
  struct Part {
    float z;
    glm::vec3 r;
  };
  Part abdomen{-0.2f, {0.2f, 0.14f, 0.26f}}, chest{0.12f, {0.13f, 0.09f, 0.1f}},
      skull{0.3f, {0.09f, 0.08f, 0.08f}};
  float belly = 0.17f;  // height of the body's axis
  float thigh = 0.2f, shin = 0.24f, thickness = 0.022f, spread = 0.34f;
  Colour headColour = head, legColour = Shade(0.32f);
  switch (shape.build) {
    case InsectShape::Build::Ant:
      abdomen = {-0.24f, {0.14f, 0.13f, 0.22f}};
      chest = {0.1f, {0.07f, 0.07f, 0.14f}};
      skull = {0.34f, {0.1f, 0.09f, 0.1f}};
      thigh = 0.22f, shin = 0.26f, thickness = 0.018f, spread = 0.36f;
      break;
    case InsectShape::Build::Beetle:
      break;
    case InsectShape::Build::Ladybug:
      abdomen = {-0.06f, {0.26f, 0.17f, 0.3f}};
      chest = {0.2f, {0.14f, 0.09f, 0.09f}};
      skull = {0.3f, {0.09f, 0.07f, 0.07f}};
      belly = 0.15f, thigh = 0.15f, shin = 0.18f, spread = 0.3f;
      headColour = black;
      legColour = black;
      break;
    case InsectShape::Build::Bee:
      abdomen = {-0.2f, {0.17f, 0.16f, 0.24f}};
      chest = {0.08f, {0.14f, 0.13f, 0.12f}};
      skull = {0.27f, {0.1f, 0.09f, 0.08f}};
      legColour = black;
      break;
    case InsectShape::Build::Caterpillar:
      abdomen = {-0.18f, {0.12f, 0.11f, 0.34f}};
      chest = {0.22f, {0.11f, 0.1f, 0.1f}};
      skull = {0.38f, {0.1f, 0.1f, 0.09f}};
      belly = 0.11f, thigh = 0.08f, shin = 0.1f, spread = 0.17f;
      break;
  }

  auto abdomenColour = [&](glm::vec3 u) -> Colour {
    switch (shape.pattern) {
      case InsectShape::Pattern::Stripes:
        return std::fmod(std::abs(u.z * 3.2f + 5.0f), 1.0f) < 0.45f ? black : body;
      case InsectShape::Pattern::Spots: {
        if (u.y < -0.2f) return black;  // dark belly
        // Seven spots in fixed places on the shell, and the seam down the back.
        static const glm::vec3 spots[] = {{0.55f, 0.6f, 0.45f},   {-0.55f, 0.6f, 0.45f},
                                          {0.7f, 0.45f, -0.3f},   {-0.7f, 0.45f, -0.3f},
                                          {0.35f, 0.75f, -0.55f}, {-0.35f, 0.75f, -0.55f},
                                          {0.0f, 0.8f, 0.6f}};
        for (const glm::vec3& s : spots) {
          if (glm::distance(u, glm::normalize(s)) < 0.26f) return black;
        }
        if (std::abs(u.x) < 0.06f && u.y > 0) return black;
        return body;
      }
      case InsectShape::Pattern::Plain:
        break;
    }
    return body;
  };

  if (shape.build == InsectShape::Build::Caterpillar) {
    // A row of round segments in place of one long abdomen.
    for (int i = 0; i < 6; ++i) {
      float z =
          abdomen.z - abdomen.r.z + abdomen.r.z * 1.25f * float(i) / 5.0f + abdomen.r.x * 0.5f;
      float s = 0.82f + 0.04f * float(i);
      b.Ellipsoid({0, belly + 0.01f, z}, abdomen.r.x * s * glm::vec3(1, 1, 0.9f), 6, 12,
                  i % 2 ? body : thorax);
    }
  } else {
    // Spots need a finer shell to stay round.
    int rings = shape.pattern == InsectShape::Pattern::Plain ? 10 : 18;
    b.Ellipsoid({0, belly + abdomen.r.y * 0.15f, abdomen.z}, abdomen.r, rings, rings * 2 - 4,
                abdomenColour);
  }
  b.Ellipsoid({0, belly, chest.z}, chest.r, 6, 12, thorax);
  b.Ellipsoid({0, belly + 0.01f, skull.z}, skull.r, 6, 12, headColour);
  for (float side : {-1.0f, 1.0f}) {
    glm::vec3 e(side * skull.r.x * 0.7f, belly + skull.r.y * 0.35f, skull.z + skull.r.z * 0.6f);
    b.Ellipsoid(e, glm::vec3(skull.r.x * 0.32f), 4, 6, eye);
    glm::vec3 root(side * skull.r.x * 0.35f, belly + skull.r.y * 0.8f, skull.z + skull.r.z * 0.5f);
    glm::vec3 tip = root + glm::vec3(side * 0.1f, 0.12f, 0.16f);
    b.Tube(root, tip, 0.008f, 4, feeler);
  }
  if (shape.build == InsectShape::Build::Bee) {
    for (float side : {-1.0f, 1.0f}) {
      b.Ellipsoid({side * 0.17f, belly + 0.16f, chest.z - 0.1f}, {0.14f, 0.012f, 0.09f}, 4, 10,
                  Untinted(0.88f, 0.92f, 0.97f));
    }
  }
  mesh->SetClosed(true);
  mesh->Finish();

  // Three hips a side along the chest; feet spread out and a little further apart.
  std::vector<InsectLeg> legs;
  const float zs[3] = {chest.z + chest.r.z * 0.6f, chest.z, chest.z - chest.r.z * 0.6f};
  // Front feet reach forward, hind feet back, each within the leg's reach of its hip.
  const float feet[3] = {0.4f, 0.0f, -0.4f};
  for (int i = 0; i < 3; ++i) {
    for (float side : {-1.0f, 1.0f}) {
      InsectLeg leg;
      leg.hip = {side * chest.r.x * 0.8f, belly - chest.r.y * 0.3f, zs[i]};
      leg.foot = {side * spread, 0.0f, zs[i] + feet[i] * (thigh + shin)};
      // Tripod gait: front and hind of one side move with the middle of the other.
      bool groupA = (i % 2 == 0) == (side < 0);
      leg.phaseOffset = groupA ? 0.0f : kPi;
      legs.push_back(leg);
    }
  }
  float step = shape.build == InsectShape::Build::Caterpillar ? 0.08f : 0.16f;
  mesh->SetRig(
      std::make_shared<InsectRig>(std::move(legs), thigh, shin, thickness, step, legColour));
  return mesh;
}

std::shared_ptr<Mesh> ProceduralMeshes::Builtin(std::string_view name) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<Mesh>, std::less<>> cache;
  std::lock_guard<std::mutex> lock(mutex);
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  std::shared_ptr<Mesh> mesh;
  using B = InsectShape::Build;
  using P = InsectShape::Pattern;
  if (name == "Cube")
    mesh = Box();
  else if (name == "Sphere")
    mesh = Sphere();
  else if (name == "Capsule")
    mesh = Capsule();
  else if (name == "Cylinder")
    mesh = Cylinder();
  else if (name == "Disc")
    mesh = Disc();
  else if (name == "Plane")
    mesh = Plane();
  else if (name == "Quad")
    mesh = Quad();
  else if (name == "Wedge")
    mesh = Wedge();
  else if (name == "Ant")
    mesh = Insect({B::Ant, P::Plain});
  else if (name == "Beetle" || name == "Insect")
    mesh = Insect({B::Beetle, P::Plain});
  else if (name == "Ladybug")
    mesh = Insect({B::Ladybug, P::Spots});
  else if (name == "Bee")
    mesh = Insect({B::Bee, P::Stripes});
  else if (name == "Caterpillar")
    mesh = Insect({B::Caterpillar, P::Plain});
  else
    return nullptr;
  cache.emplace(std::string(name), mesh);
  return mesh;
}

const std::vector<std::string_view>& ProceduralMeshes::BuiltinNames() {
  static const std::vector<std::string_view> names = {
      "Cube",  "Sphere", "Capsule", "Cylinder", "Disc", "Plane",       "Quad",
      "Wedge", "Ant",    "Beetle",  "Ladybug",  "Bee",  "Caterpillar", "Insect"};
  return names;
}

}  // namespace platform
