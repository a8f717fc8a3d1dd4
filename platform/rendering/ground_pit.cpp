/*
 * Turns a ground mesh into the walls and floor seen through its gaps. Corners go to world space
 * first, then each triangle's edges are counted under a key that ignores their direction. An edge
 * counted once has ground on one side only, so a wall drops from it, and one floor quad closes the
 * bottom. The target is emptied before the ground is read, so the two must be different meshes.
 */
#include "platform/rendering/ground_pit.h"

#include <cmath>
#include <unordered_map>
#include <vector>

namespace platform {
namespace {

// Vertices are matched by position (to 1/1000 of a unit), so meshes that repeat a vertex for
// each triangle still find their shared edges.
struct PointKey {
  int64_t x, y, z;
  friend bool operator==(const PointKey&, const PointKey&) = default;
};
// Rounding to whole thousandths lets corners that differ by tiny float errors compare equal:
// 1.2341 and 1.2343 both become 1234.
PointKey KeyOf(glm::vec3 p) {
  return {std::llround(double(p.x) * 1000.0), std::llround(double(p.y) * 1000.0),
          std::llround(double(p.z) * 1000.0)};
}
struct EdgeKey {
  PointKey a, b;  // a < b
  friend bool operator==(const EdgeKey&, const EdgeKey&) = default;
};
struct EdgeHash {
  size_t operator()(const EdgeKey& e) const {
    auto mix = [](size_t h, int64_t v) {
      return h ^ (std::hash<int64_t>()(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    };
    size_t h = 0;
    for (int64_t v : {e.a.x, e.a.y, e.a.z, e.b.x, e.b.y, e.b.z}) h = mix(h, v);
    return h;
  }
};
bool Less(const PointKey& p, const PointKey& q) {
  if (p.x != q.x) return p.x < q.x;
  if (p.y != q.y) return p.y < q.y;
  return p.z < q.z;
}
struct EdgeUse {
  glm::vec3 a, b, inside;  // the edge and the third corner of its triangle
  int count = 0;
};

}  // namespace

void GroundPit::Build(const Mesh& ground, const glm::mat4& toWorld, float depth, Mesh& out) {
  MeshData& data = out.EditData();
  auto& normals = out.EditNormals();
  auto& colours = out.EditColours();
  data.Clear();
  normals.clear();
  colours.clear();
  const auto& v = ground.data().vertices;
  const auto& idx = ground.data().indices;
  // No triangles or no depth leaves an empty mesh, still finished so that its bounds and version
  // are up to date.
  if (idx.empty() || depth <= 0) {
    out.Finish();
    return;
  }
  std::vector<glm::vec3> world(v.size());
  float minY = INFINITY;
  glm::vec3 lo(INFINITY), hi(-INFINITY);
  for (size_t i = 0; i < v.size(); ++i) {
    world[i] = glm::vec3(toWorld * glm::vec4(v[i], 1.0f));
    lo = glm::min(lo, world[i]);
    hi = glm::max(hi, world[i]);
  }
  minY = lo.y;

  std::unordered_map<EdgeKey, EdgeUse, EdgeHash> edges;
  edges.reserve(idx.size());
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    for (int e = 0; e < 3; ++e) {
      uint32_t ia = idx[t + size_t(e)], ib = idx[t + size_t((e + 1) % 3)],
               ic = idx[t + size_t((e + 2) % 3)];
      if (ia >= v.size() || ib >= v.size() || ic >= v.size()) continue;
      PointKey ka = KeyOf(world[ia]), kb = KeyOf(world[ib]);
      if (ka == kb) continue;
      // Two triangles may run along their shared edge in opposite directions; putting the smaller
      // key first gives both the same entry.
      EdgeKey key = Less(ka, kb) ? EdgeKey{ka, kb} : EdgeKey{kb, ka};
      EdgeUse& use = edges[key];
      // The first use stores the corners, and the assignment overwrites the count as well, hence
      // the 1. Later uses only raise the count.
      if (use.count++ == 0) use = {world[ia], world[ib], world[ic], 1};
    }
  }

  const glm::vec3 down(0, -depth, 0);
  auto vertex = [&](glm::vec3 p, glm::vec3 n, Colour c) {
    data.vertices.push_back(p);
    normals.push_back(n);
    colours.push_back(c);
    return static_cast<uint32_t>(data.vertices.size() - 1);
  };
  for (const auto& [key, use] : edges) {
    if (use.count != 1) continue;
    glm::vec3 along = use.b - use.a;
    // Horizontal and square to the edge: an edge along +X gives +Z. A vertical edge gives zero
    // length and is skipped, as its wall would have no area.
    glm::vec3 n = glm::cross(along, glm::vec3(0, 1, 0));
    float len = glm::length(n);
    if (len < 1e-9f) continue;
    n /= len;
    // The wall faces the gap: away from the ground's side of the edge.
    if (glm::dot(n, use.inside - use.a) > 0) n = -n;
    uint32_t a = vertex(use.a, n, kRim);
    uint32_t b = vertex(use.b, n, kRim);
    uint32_t c = vertex(use.b + down, n, kBottom);
    uint32_t d = vertex(use.a + down, n, kBottom);
    data.indices.insert(data.indices.end(), {a, b, c, a, c, d});
  }
  // The floor reaches a little past the ground so no sky shows at the foot of the walls.
  float y = minY - depth;
  // The margin equals the depth: ground from x = -10 to 10 with depth 3 gets a floor from -13 to
  // 13, level with the foot of the lowest wall.
  glm::vec3 pad(depth, 0, depth);
  glm::vec3 f0(lo.x - pad.x, y, lo.z - pad.z), f1(hi.x + pad.x, y, hi.z + pad.z);
  glm::vec3 up(0, 1, 0);
  uint32_t a = vertex({f0.x, y, f0.z}, up, kBottom);
  uint32_t b = vertex({f1.x, y, f0.z}, up, kBottom);
  uint32_t c = vertex({f1.x, y, f1.z}, up, kBottom);
  uint32_t d = vertex({f0.x, y, f1.z}, up, kBottom);
  data.indices.insert(data.indices.end(), {a, b, c, a, c, d});
  // Open meshes are drawn from both sides, so the wall indices need no reordering when n was
  // flipped.
  out.SetClosed(false);
  out.Finish();
}

}  // namespace platform
