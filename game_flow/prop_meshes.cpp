#include "game_flow/prop_meshes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <vector>

namespace game {
namespace {

using platform::Colour;
using platform::Mesh;

constexpr float kPi = 3.14159265358979f;

Colour Shade(float v) {
  return {v, v, v, 1.0f};
}
Colour Untinted(float r, float g, float b) {
  return {r, g, b, 0.0f};
}

// Appends vertices and triangles to a mesh; each triangle is turned to face the way its vertex
// normals point.
class Shaper {
 public:
  explicit Shaper(Mesh& mesh)
      : data_(mesh.EditData()), normals_(mesh.EditNormals()), colours_(mesh.EditColours()) {}

  uint32_t Vertex(glm::vec3 p, glm::vec3 n, Colour c) {
    data_.vertices.push_back(p);
    normals_.push_back(glm::normalize(n));
    colours_.push_back(c);
    return static_cast<uint32_t>(data_.vertices.size() - 1);
  }
  uint32_t Next() const { return static_cast<uint32_t>(data_.vertices.size()); }
  void Triangle(uint32_t a, uint32_t b, uint32_t c) {
    const auto& v = data_.vertices;
    glm::vec3 face = glm::cross(v[b] - v[a], v[c] - v[a]);
    if (glm::dot(face, normals_[a] + normals_[b] + normals_[c]) < 0) std::swap(b, c);
    data_.indices.insert(data_.indices.end(), {a, b, c});
  }
  // Quads between `rows` + 1 rows of `columns` + 1 vertices from `first`.
  void Grid(uint32_t first, int rows, int columns) {
    const uint32_t w = static_cast<uint32_t>(columns + 1);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        uint32_t a = first + uint32_t(r) * w + uint32_t(c);
        Triangle(a, a + 1, a + w + 1);
        Triangle(a, a + w + 1, a + w);
      }
    }
  }

 private:
  platform::MeshData& data_;
  std::vector<glm::vec3>& normals_;
  std::vector<Colour>& colours_;
};

// One point of a lathe's outline: its distance from the axis, its height and its colour.
struct Ring {
  float r;
  float y;
  Colour colour;
};

// Sweeps an outline round the Y axis. The outline runs from the bottom's centre out, up the
// outside, over the rim and down the inside, so the solid lies to its left; each point's normal
// comes from the outline's direction there, so the surface is smooth wherever the outline is.
// `depth` stretches the sweep along Z (an oval); `colour` may change a point's colour by angle.
void Lathe(Shaper& s, const std::vector<Ring>& outline, glm::vec3 centre, float depth, int segments,
           const std::function<Colour(size_t ring, int segment, Colour)>& colour = nullptr) {
  const uint32_t first = s.Next();
  const size_t n = outline.size();
  for (size_t i = 0; i < n; ++i) {
    const Ring& a = outline[i > 0 ? i - 1 : i];
    const Ring& b = outline[i + 1 < n ? i + 1 : i];
    glm::vec2 along(b.r - a.r, b.y - a.y);
    glm::vec2 out = glm::normalize(glm::vec2(along.y, -along.x));
    for (int k = 0; k <= segments; ++k) {
      float phi = 2 * kPi * float(k) / float(segments);
      float c = std::cos(phi), sn = std::sin(phi);
      glm::vec3 p = centre + glm::vec3(outline[i].r * c, outline[i].y, outline[i].r * sn * depth);
      glm::vec3 normal(out.x * c, out.y, out.x * sn / depth);
      Colour col = colour ? colour(i, k, outline[i].colour) : outline[i].colour;
      s.Vertex(p, normal, col);
    }
  }
  s.Grid(first, int(n) - 1, segments);
}

// A round tube along a path (a handle, the spoon's stem): `width` and `thickness` give the
// cross-section's half sizes at each point, across `side` and across the path's bend. Both ends
// close in a rounded tip.
void Tube(Shaper& s, const std::vector<glm::vec3>& path, const std::vector<glm::vec2>& size,
          glm::vec3 side, int segments, Colour colour) {
  // Rounded tips: two shrinking rings past each end.
  std::vector<glm::vec3> points;
  std::vector<glm::vec2> half;
  auto tip = [&](size_t end, size_t inner, std::initializer_list<float> steps) {
    glm::vec3 dir = glm::normalize(path[end] - path[inner]);
    float r = std::min(size[end].x, size[end].y);
    for (float t : steps) {
      points.push_back(path[end] + dir * r * t);
      half.push_back(size[end] * std::sqrt(1.0f - t * t));
    }
  };
  tip(0, 1, {0.98f, 0.6f});
  points.insert(points.end(), path.begin(), path.end());
  half.insert(half.end(), size.begin(), size.end());
  tip(path.size() - 1, path.size() - 2, {0.6f, 0.98f});

  const uint32_t first = s.Next();
  for (size_t i = 0; i < points.size(); ++i) {
    glm::vec3 along = points[std::min(i + 1, points.size() - 1)] - points[i > 0 ? i - 1 : 0];
    glm::vec3 x = glm::normalize(side - along * glm::dot(side, along) / glm::dot(along, along));
    glm::vec3 up = glm::normalize(glm::cross(along, x));
    for (int k = 0; k <= segments; ++k) {
      float phi = 2 * kPi * float(k) / float(segments);
      float c = std::cos(phi), sn = std::sin(phi);
      glm::vec2 h = glm::max(half[i], glm::vec2(1e-4f));
      glm::vec3 p = points[i] + x * (h.x * c) + up * (h.y * sn);
      glm::vec3 normal = x * (c / h.x) + up * (sn / h.y);
      s.Vertex(p, normal, colour);
    }
  }
  s.Grid(first, int(points.size()) - 1, segments);
}

// An arc of a round tube about `centre` in the plane of `u` and `v`, from angle a0 to a1.
void Arc(Shaper& s, glm::vec3 centre, glm::vec3 u, glm::vec3 v, float radius, float a0, float a1,
         float thickness, int steps, Colour colour) {
  std::vector<glm::vec3> path;
  std::vector<glm::vec2> size;
  for (int i = 0; i <= steps; ++i) {
    float a = a0 + (a1 - a0) * float(i) / float(steps);
    path.push_back(centre + (u * std::cos(a) + v * std::sin(a)) * radius);
    size.emplace_back(thickness, thickness);
  }
  Tube(s, path, size, glm::cross(u, v), 10, colour);
}

// An ellipsoid whose first radius lies along `along` (kept level), the second upright.
void Ellipsoid(Shaper& s, glm::vec3 centre, glm::vec3 along, glm::vec3 radii, Colour colour) {
  const glm::vec3 x = along;
  const glm::vec3 z = glm::normalize(glm::cross(x, glm::vec3(0, 1, 0)));
  const glm::vec3 y = glm::cross(z, x);
  const int rings = 6, segments = 10;
  const uint32_t first = s.Next();
  for (int r = 0; r <= rings; ++r) {
    const float theta = kPi * float(r) / float(rings);
    for (int k = 0; k <= segments; ++k) {
      const float phi = 2 * kPi * float(k) / float(segments);
      glm::vec3 u(std::sin(theta) * std::cos(phi), std::cos(theta),
                  std::sin(theta) * std::sin(phi));
      glm::vec3 p = x * (u.x * radii.x) + y * (u.y * radii.y) + z * (u.z * radii.z);
      glm::vec3 n = x * (u.x / radii.x) + y * (u.y / radii.y) + z * (u.z / radii.z);
      s.Vertex(centre + p, n, colour);
    }
  }
  s.Grid(first, rings, segments);
}

std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> mesh) {
  mesh->SetClosed(true);
  mesh->Finish();
  return mesh;
}

}  // namespace

std::shared_ptr<Mesh> FlowerPotMesh() {
  auto mesh = std::make_shared<Mesh>("FlowerPot");
  Shaper s(*mesh);
  const Colour clay = Shade(0.9f), rim = Shade(1.0f), inside = Shade(0.62f);
  const Colour soil = Untinted(0.27f, 0.18f, 0.11f);
  Lathe(s,
        {{0.0f, 0.0f, clay},
         {0.33f, 0.0f, clay},
         {0.36f, 0.015f, clay},
         {0.37f, 0.05f, clay},
         {0.44f, 0.78f, clay},
         {0.47f, 0.8f, rim},
         {0.505f, 0.83f, rim},
         {0.515f, 0.9f, rim},
         {0.505f, 0.965f, rim},
         {0.475f, 0.995f, rim},
         {0.445f, 0.99f, rim},
         {0.43f, 0.96f, inside},
         {0.42f, 0.9f, inside},
         {0.4f, 0.885f, soil},
         {0.2f, 0.9f, soil},
         {0.0f, 0.905f, soil}},
        glm::vec3(0.0f), 1.0f, 32, [&](size_t ring, int segment, Colour c) {
          // A crumb or two of lighter earth, so the soil is not flat paint.
          if (ring >= 13 && ring <= 14 && segment % 5 == 0) return Untinted(0.36f, 0.25f, 0.15f);
          return c;
        });
  return Finish(mesh);
}

std::shared_ptr<Mesh> MugMesh() {
  auto mesh = std::make_shared<Mesh>("Mug");
  Shaper s(*mesh);
  const Colour body = Shade(1.0f), foot = Shade(0.78f);
  const Colour glaze = Untinted(0.95f, 0.93f, 0.88f), coffee = Untinted(0.33f, 0.19f, 0.09f);
  Lathe(s,
        {{0.0f, 0.0f, foot},
         {0.43f, 0.0f, foot},
         {0.47f, 0.015f, foot},
         {0.495f, 0.06f, body},
         {0.5f, 0.2f, body},
         {0.5f, 0.94f, body},
         {0.492f, 0.982f, body},
         {0.468f, 1.0f, glaze},
         {0.444f, 0.985f, glaze},
         {0.435f, 0.95f, glaze},
         {0.435f, 0.79f, glaze},
         {0.42f, 0.775f, coffee},
         {0.2f, 0.78f, coffee},
         {0.0f, 0.78f, coffee}},
        glm::vec3(0.0f), 1.0f, 36);
  // The handle: most of a ring on the +X side, its ends sunk into the wall.
  Arc(s, {0.44f, 0.52f, 0.0f}, {1, 0, 0}, {0, 1, 0}, 0.25f, -1.35f, 1.35f, 0.06f, 14, body);
  return Finish(mesh);
}

std::shared_ptr<Mesh> SpoonMesh() {
  auto mesh = std::make_shared<Mesh>("Spoon");
  Shaper s(*mesh);
  const Colour steel = Shade(1.0f), hollow = Shade(0.82f);
  // The bowl: an oval dish towards +Z, resting on the ground.
  Lathe(s,
        {{0.0f, 0.0f, steel},
         {0.08f, 0.006f, steel},
         {0.115f, 0.028f, steel},
         {0.13f, 0.058f, steel},
         {0.128f, 0.07f, steel},
         {0.118f, 0.072f, hollow},
         {0.095f, 0.052f, hollow},
         {0.05f, 0.036f, hollow},
         {0.0f, 0.032f, hollow}},
        glm::vec3(0.0f, 0.0f, 0.3f), 1.55f, 28);
  // The handle: from inside the bowl's rim back to a widened end, rising a little on the way.
  Tube(s,
       {{0, 0.055f, 0.14f},
        {0, 0.07f, 0.02f},
        {0, 0.085f, -0.15f},
        {0, 0.075f, -0.33f},
        {0, 0.05f, -0.46f}},
       {{0.022f, 0.01f}, {0.024f, 0.011f}, {0.03f, 0.012f}, {0.04f, 0.012f}, {0.045f, 0.012f}},
       {1, 0, 0}, 10, steel);
  return Finish(mesh);
}

std::shared_ptr<Mesh> BasketMesh() {
  auto mesh = std::make_shared<Mesh>("Basket");
  Shaper s(*mesh);
  const Colour cane = Shade(1.0f), rim = Shade(0.72f), inside = Shade(0.55f);
  std::vector<Ring> outline = {{0.0f, 0.0f, rim}, {0.42f, 0.0f, rim}, {0.45f, 0.02f, rim}};
  // The woven wall: rows the weave alternates along.
  for (int i = 0; i <= 8; ++i) {
    float t = float(i) / 8.0f;
    outline.push_back({0.46f + 0.04f * t, 0.05f + 0.55f * t, cane});
  }
  outline.insert(outline.end(), {{0.52f, 0.62f, rim},
                                 {0.53f, 0.66f, rim},
                                 {0.51f, 0.69f, rim},
                                 {0.48f, 0.68f, rim},
                                 {0.47f, 0.6f, inside},
                                 {0.43f, 0.15f, inside},
                                 {0.2f, 0.13f, inside},
                                 {0.0f, 0.13f, inside}});
  Lathe(s, outline, glm::vec3(0.0f), 1.0f, 48, [](size_t ring, int segment, Colour c) {
    if (ring < 3 || ring > 11) return c;
    return ((ring + size_t(segment / 2)) % 2) ? c : Shade(0.76f);
  });
  return Finish(mesh);
}

std::shared_ptr<Mesh> PlateMesh() {
  auto mesh = std::make_shared<Mesh>("Plate");
  Shaper s(*mesh);
  const Colour china = Shade(1.0f), well = Shade(0.9f), under = Shade(0.8f);
  Lathe(s,
        {{0.0f, 0.0f, under},
         {0.3f, 0.0f, under},
         {0.33f, 0.012f, under},
         {0.45f, 0.035f, china},
         {0.5f, 0.05f, china},
         {0.497f, 0.06f, china},
         {0.48f, 0.063f, china},
         {0.38f, 0.046f, china},
         {0.33f, 0.026f, well},
         {0.2f, 0.022f, well},
         {0.0f, 0.022f, well}},
        glm::vec3(0.0f), 1.0f, 40);
  return Finish(mesh);
}

std::shared_ptr<Mesh> BottleMesh() {
  auto mesh = std::make_shared<Mesh>("Bottle");
  Shaper s(*mesh);
  const Colour glass = Shade(1.0f), label = Untinted(0.93f, 0.88f, 0.74f);
  Lathe(s,
        {{0.0f, 0.0f, glass},
         {0.46f, 0.0f, glass},
         {0.5f, 0.03f, glass},
         {0.5f, 0.2f, glass},
         {0.5f, 0.22f, label},
         {0.5f, 0.45f, label},
         {0.5f, 0.47f, glass},
         {0.49f, 0.58f, glass},
         {0.44f, 0.66f, glass},
         {0.32f, 0.73f, glass},
         {0.19f, 0.78f, glass},
         {0.15f, 0.83f, glass},
         {0.14f, 0.94f, glass},
         {0.165f, 0.955f, glass},
         {0.165f, 0.985f, glass},
         {0.13f, 1.0f, glass},
         {0.0f, 1.0f, glass}},
        glm::vec3(0.0f), 1.0f, 32);
  return Finish(mesh);
}

std::shared_ptr<Mesh> FlowerMesh() {
  auto mesh = std::make_shared<Mesh>("Flower");
  Shaper s(*mesh);
  const Colour stem = Untinted(0.3f, 0.55f, 0.22f), heart = Untinted(0.98f, 0.78f, 0.2f);
  // A stem with a slight lean, a leaf half way up, then the bloom facing up and a little forward.
  Tube(s, {{0, 0.03f, 0}, {0.02f, 0.35f, 0}, {0.05f, 0.7f, 0.02f}, {0.06f, 0.86f, 0.04f}},
       {{0.03f, 0.03f}, {0.028f, 0.028f}, {0.026f, 0.026f}, {0.025f, 0.025f}}, {0, 0, 1}, 8, stem);
  Ellipsoid(s, {0.12f, 0.42f, 0}, glm::normalize(glm::vec3(1, 0.4f, 0)), {0.11f, 0.025f, 0.05f},
            stem);
  const glm::vec3 bloom(0.06f, 0.9f, 0.04f);
  for (int i = 0; i < 8; ++i) {
    const float a = 2 * kPi * float(i) / 8.0f;
    const glm::vec3 out(std::cos(a), 0.12f, std::sin(a));
    Ellipsoid(s, bloom + out * 0.2f, glm::normalize(out), {0.17f, 0.03f, 0.075f},
              Shade(i % 2 ? 1.0f : 0.88f));
  }
  Ellipsoid(s, bloom + glm::vec3(0, 0.03f, 0), {1, 0, 0}, {0.1f, 0.06f, 0.1f}, heart);
  return Finish(mesh);
}

void RegisterPropMeshes() {
  static std::once_flag once;
  std::call_once(once, [] {
    platform::ProceduralMeshes::Register("FlowerPot", FlowerPotMesh);
    platform::ProceduralMeshes::Register("Mug", MugMesh);
    platform::ProceduralMeshes::Register("Spoon", SpoonMesh);
    platform::ProceduralMeshes::Register("Basket", BasketMesh);
    platform::ProceduralMeshes::Register("Plate", PlateMesh);
    platform::ProceduralMeshes::Register("Bottle", BottleMesh);
    platform::ProceduralMeshes::Register("Flower", FlowerMesh);
  });
}

}  // namespace game
