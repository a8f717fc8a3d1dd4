/*
 * Generates simple shapes and hands them out by name. Each shape function adds vertices and
 * triangles through a MeshBuilder and calls Finish last, once the geometry is complete. The named
 * table stores makers, not meshes: Builtin runs a maker at the first request and returns the same
 * mesh from then on. Register and Builtin share one mutex, which guards the table but not the
 * meshes handed out.
 */
#include "platform/rendering/procedural_meshes.h"

#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "platform/rendering/mesh_builder.h"

namespace platform {
namespace {

constexpr float kPi = 3.14159265358979f;

}  // namespace

std::shared_ptr<Mesh> ProceduralMeshes::Box(glm::vec3 size) {
  auto mesh = std::make_shared<Mesh>("Cube");
  MeshBuilder b(*mesh);
  glm::vec3 h = size * 0.5f;
  // Each of the six faces gets four vertices of its own, 24 in all, because a corner shared by
  // three faces could hold only one normal and the edges would look rounded.
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {-1.0f, 1.0f}) {
      glm::vec3 n(0.0f);
      n[axis] = sign;
      glm::vec3 u(0.0f), v(0.0f);
      // The other two axes follow in cyclic order: for axis 1 (Y), u runs along Z and v along X.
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
  MeshBuilder b(*mesh);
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
    // The origin lies inside the triangle, so an outward normal has a positive dot product with
    // the middle of its edge. For the back edge, n comes out as (0, 0, -1) and the middle is (0,
    // 0, 0.5): the product is -0.5, so n is flipped to (0, 0, 1).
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
  MeshBuilder b(*mesh);
  b.Ellipsoid(glm::vec3(0.0f), glm::vec3(radius), rings, segments, Colour::White());
  mesh->SetClosed(true);
  mesh->Finish();
  return mesh;
}

std::shared_ptr<Mesh> ProceduralMeshes::Capsule(float radius, float height, int rings,
                                                int segments) {
  auto mesh = std::make_shared<Mesh>("Capsule");
  MeshBuilder b(*mesh);
  // Half the length of the straight part: 2 * 0.5 - 0.5 = 0.5 with the defaults. A height below
  // two radii clamps to 0 and leaves a plain sphere.
  float half = std::max(0.0f, height * 0.5f - radius);
  int half_rings = std::max(2, rings / 2);
  uint32_t first = 0;
  // Rows from the top pole down: the top hemisphere, then the bottom one shifted down.
  for (int r = 0; r <= 2 * half_rings + 1; ++r) {
    bool top = r <= half_rings;
    float theta = top ? kPi * 0.5f * float(r) / float(half_rings)
                      : kPi * 0.5f + kPi * 0.5f * float(r - half_rings - 1) / float(half_rings);
    // One vertex more than there are segments: the last repeats the first position, so the grid
    // closes without wrapping its indices.
    for (int s = 0; s <= segments; ++s) {
      float phi = 2 * kPi * float(s) / float(segments);
      glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta),
                  std::sin(theta) * std::sin(phi));
      glm::vec3 p = n * radius + glm::vec3(0, top ? half : -half, 0);
      b.Vertex(p, n, Colour::White());
    }
  }
  // Grid counts bands, not rows of vertices: 14 rows of 25 vertices make 13 bands of 24 segments.
  b.Grid(first, 2 * half_rings + 1, segments);
  mesh->SetClosed(true);
  mesh->Finish();
  return mesh;
}

std::shared_ptr<Mesh> ProceduralMeshes::Cylinder(float radius, float height, int segments) {
  auto mesh = std::make_shared<Mesh>("Cylinder");
  MeshBuilder b(*mesh);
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
  // The caps repeat the rim vertices, since their normals point along Y while those of the side
  // point outwards.
  for (float sign : {-1.0f, 1.0f}) {
    glm::vec3 n(0, sign, 0);
    uint32_t centre = b.Vertex(glm::vec3(0, sign * h, 0), n, Colour::White());
    for (int s = 0; s <= segments; ++s) {
      float phi = 2 * kPi * float(s) / float(segments);
      b.Vertex(glm::vec3(std::cos(phi) * radius, sign * h, std::sin(phi) * radius), n,
               Colour::White());
    }
    for (int s = 0; s < segments; ++s) {
      // The rim starts right after the centre, so the vertices must be added in that order. At s =
      // 23 of 24 the triangle uses centre + 24 and centre + 25, the repeated first rim point.
      b.Triangle(centre, centre + 1 + uint32_t(s), centre + 2 + uint32_t(s));
    }
  }
  mesh->SetClosed(true);
  mesh->Finish();
  return mesh;
}

std::shared_ptr<Mesh> ProceduralMeshes::Disc(float radius, int segments) {
  auto mesh = std::make_shared<Mesh>("Disc");
  MeshBuilder b(*mesh);
  glm::vec3 up(0, 1, 0);
  uint32_t centre = b.Vertex(glm::vec3(0.0f), up, Colour::White());
  for (int s = 0; s <= segments; ++s) {
    float phi = 2 * kPi * float(s) / float(segments);
    b.Vertex(glm::vec3(std::cos(phi) * radius, 0, std::sin(phi) * radius), up, Colour::White());
  }
  for (int s = 0; s < segments; ++s)
    b.Triangle(centre, centre + 1 + uint32_t(s), centre + 2 + uint32_t(s));
  // SetClosed is not called here, nor for the plane and the quad: they are open sheets without an
  // inside.
  mesh->Finish();
  return mesh;
}

std::shared_ptr<Mesh> ProceduralMeshes::Plane(glm::vec2 size, int subdivisions) {
  auto mesh = std::make_shared<Mesh>("Plane");
  MeshBuilder b(*mesh);
  // At least one cell, which also keeps the divisions by n below from dividing by zero. The
  // default 10 gives 11 x 11 vertices, one unit apart.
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
  MeshBuilder b(*mesh);
  glm::vec3 n(0, 0, -1);
  uint32_t a = b.Vertex({-0.5f, -0.5f, 0}, n, Colour::White());
  uint32_t c = b.Vertex({0.5f, -0.5f, 0}, n, Colour::White());
  uint32_t d = b.Vertex({0.5f, 0.5f, 0}, n, Colour::White());
  uint32_t e = b.Vertex({-0.5f, 0.5f, 0}, n, Colour::White());
  b.Quad(a, c, d, e);
  mesh->Finish();
  return mesh;
}

namespace {

// The named meshes: the engine's primitives, then what the program registered, each made on
// first use and shared from then on.
struct NamedMeshes {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<Mesh>, std::less<>> made;
  std::map<std::string, std::function<std::shared_ptr<Mesh>()>, std::less<>> makers;
  std::vector<std::string_view> names;  // views into the makers' keys, which never move

  // Only makers are stored here; no mesh is built yet. The order of these calls is the order of
  // the names list.
  NamedMeshes() {
    Add("Cube", [] { return ProceduralMeshes::Box(); });
    Add("Sphere", [] { return ProceduralMeshes::Sphere(); });
    Add("Capsule", [] { return ProceduralMeshes::Capsule(); });
    Add("Cylinder", [] { return ProceduralMeshes::Cylinder(); });
    Add("Disc", [] { return ProceduralMeshes::Disc(); });
    Add("Plane", [] { return ProceduralMeshes::Plane(); });
    Add("Quad", [] { return ProceduralMeshes::Quad(); });
    Add("Wedge", [] { return ProceduralMeshes::Wedge(); });
  }
  // Takes no lock itself; Register holds the mutex around it. A known name keeps its place in the
  // list but gets the new maker, and its cached mesh is dropped so that the next request builds
  // again. Whoever holds the old mesh keeps it.
  void Add(std::string_view name, std::function<std::shared_ptr<Mesh>()> make) {
    auto it = makers.find(name);
    if (it == makers.end()) {
      it = makers.emplace(std::string(name), nullptr).first;
      // Views the stored key and not the argument, whose characters may be gone after the call.
      names.push_back(it->first);
    }
    it->second = std::move(make);
    if (auto m = made.find(name); m != made.end()) made.erase(m);
  }
};

NamedMeshes& Named() {
  // Built at the first call, so registering from another file's static initialiser works whatever
  // the initialisation order.
  static NamedMeshes named;
  return named;
}

}  // namespace

void ProceduralMeshes::Register(std::string_view name,
                                std::function<std::shared_ptr<Mesh>()> make) {
  NamedMeshes& n = Named();
  std::lock_guard<std::mutex> lock(n.mutex);
  n.Add(name, std::move(make));
}

std::shared_ptr<Mesh> ProceduralMeshes::Builtin(std::string_view name) {
  NamedMeshes& n = Named();
  std::lock_guard<std::mutex> lock(n.mutex);
  if (auto it = n.made.find(name); it != n.made.end()) return it->second;
  auto maker = n.makers.find(name);
  if (maker == n.makers.end()) return nullptr;
  // The maker runs with the mutex held, so it must not call Builtin or Register: the mutex is not
  // recursive. A null result is cached too and is not tried again.
  std::shared_ptr<Mesh> mesh = maker->second();
  n.made.emplace(std::string(name), mesh);
  return mesh;
}

const std::vector<std::string_view>& ProceduralMeshes::BuiltinNames() {
  // Returned by reference and read outside the mutex, so registration has to be over before
  // another thread walks the list.
  return Named().names;
}

}  // namespace platform
