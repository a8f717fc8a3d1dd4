/*
 * Checks that polygons with holes become triangle meshes that fill exactly the wanted area. The
 * helpers build test outlines and an independent reference: an even-odd inside test and a shoelace
 * area that share no code with the classes under test. ExpectCovers compares a mesh with that
 * reference, first triangle by triangle and then on a grid of sample points. The PolygonShape
 * tests feed it float outlines that may cross, overlap or lie apart, while the Triangulator tests
 * work one level lower, on integer rings added outer ring first. Areas and coverage are checked
 * together, because a gap and an overlap of equal size would cancel in the area alone.
 */
#include "platform/polygon2d.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using platform::MeshData;
using platform::PolygonShape;
using platform::Triangulator;
using Path = std::vector<glm::vec2>;

// Shoelace formula: positive for a counter-clockwise path, negative for a clockwise one, 0 for an
// empty one. The loops of a self-crossing path cancel each other, so a bow tie of two equal loops
// gives 0 and needs its area written by hand.
double SignedArea(const Path& path) {
  double sum = 0.0;
  for (size_t i = 0; i < path.size(); ++i) {
    const glm::vec2& a = path[i];
    const glm::vec2& b = path[(i + 1) % path.size()];
    sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  return 0.5 * sum;
}

// Casts a ray from (x, y) towards +x and flips the result at each edge it crosses, which is the
// even-odd rule: both loops of a bow tie count as inside. An empty path gives false, since the
// loop body is never entered.
bool InsidePath(const Path& path, double x, double y) {
  bool inside = false;
  for (size_t i = 0, j = path.size() - 1; i < path.size(); j = i++) {
    double xi = path[i].x, yi = path[i].y, xj = path[j].x, yj = path[j].y;
    // The comparison is half-open, so a vertex level with y belongs to one of two edges that pass
    // through it and is not counted twice. It also rejects horizontal edges before the division,
    // so yj - yi is never zero there.
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

// Distance to the outline itself, not to the filled area, so a point deep inside is far from the
// path. An empty path returns the largest double.
double DistanceToPath(const Path& path, double x, double y) {
  double best = std::numeric_limits<double>::max();
  for (size_t i = 0; i < path.size(); ++i) {
    double ax = path[i].x, ay = path[i].y;
    double bx = path[(i + 1) % path.size()].x, by = path[(i + 1) % path.size()].y;
    double dx = bx - ax, dy = by - ay;
    double len2 = dx * dx + dy * dy;
    // t is the foot of the perpendicular along the edge, clamped to its end points. Two equal
    // neighbouring points give len2 == 0; t is then 0 and the distance is that to the point
    // itself.
    double t = len2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0, 1.0) : 0.0;
    best = std::min(best, std::hypot(x - ax - t * dx, y - ay - t * dy));
  }
  return best;
}

// The shape the mesh must cover: inside path 0, outside every non-empty other path.
bool InShape(const std::vector<Path>& paths, double x, double y) {
  if (!InsidePath(paths[0], x, y)) return false;
  for (size_t i = 1; i < paths.size(); ++i) {
    // A hole of fewer than three points encloses nothing and takes nothing away, as the two-point
    // case in the table expects with its full area of 100.
    if (paths[i].size() >= 3 && InsidePath(paths[i], x, y)) return false;
  }
  return true;
}

// Counter-clockwise from the lower left corner, as long as x0 < x1 and y0 < y1.
Path Rect(float x0, float y0, float x1, float y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// A counter-clockwise polygon with its corners on the circle, so its area is a little below that
// of the true circle.
Path Circle(float cx, float cy, float r, int points, float phase = 0.0f) {
  Path path;
  for (int i = 0; i < points; ++i) {
    float a = phase + 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / points;
    path.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return path;
}

// Same outline with the opposite winding, so the sign of SignedArea flips.
Path Reversed(Path p) {
  return Path(p.rbegin(), p.rend());
}

// Figures gathered over a whole mesh. area is a signed sum, so a clockwise triangle lowers it.
// smallestTriangle keeps its huge start value when no triangle was measured.
struct MeshFacts {
  double area = 0.0;
  double smallestTriangle = std::numeric_limits<double>::max();
  int clockwise = 0;
  int badIndices = 0;
};

MeshFacts Inspect(const MeshData& mesh) {
  MeshFacts f;
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    uint32_t i0 = mesh.indices[t], i1 = mesh.indices[t + 1], i2 = mesh.indices[t + 2];
    // A triangle with an index out of range is counted and left out of the other figures, since
    // its corners cannot be read.
    if (i0 >= mesh.vertices.size() || i1 >= mesh.vertices.size() || i2 >= mesh.vertices.size()) {
      ++f.badIndices;
      continue;
    }
    const glm::vec3 &a = mesh.vertices[i0], &b = mesh.vertices[i1], &c = mesh.vertices[i2];
    // Twice the signed area of the triangle. Widening to double before subtracting keeps the sign
    // reliable for thin triangles whose corners are close together.
    double cross = (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
                   (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - a.x);
    f.area += 0.5 * cross;
    f.smallestTriangle = std::min(f.smallestTriangle, 0.5 * std::abs(cross));
    // Zero counts as well, so a flat triangle shows up here and also as a smallestTriangle of 0.
    if (cross <= 0) ++f.clockwise;
  }
  return f;
}

// Checks everything a cut ground must satisfy: consistent winding, no zero-area triangle, every
// triangle inside the shape, and every sample point of the shape covered exactly once (no gap, no
// overlap) while points outside are covered not at all.
void ExpectCovers(const MeshData& mesh, const std::vector<Path>& paths, double step) {
  MeshFacts f = Inspect(mesh);
  EXPECT_EQ(f.badIndices, 0);
  EXPECT_EQ(f.clockwise, 0) << "every triangle must be counter-clockwise seen from +Z";
  // An empty mesh is a valid result, for instance when a hole swallows the ground, and has no
  // smallest triangle to test.
  if (!mesh.Empty()) {
    EXPECT_GT(f.smallestTriangle, 0.0);
  }
  for (const glm::vec3& v : mesh.vertices) EXPECT_EQ(v.z, 0.0f);

  int outside = 0;
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    const glm::vec3 &a = mesh.vertices[mesh.indices[t]], &b = mesh.vertices[mesh.indices[t + 1]],
                    &c = mesh.vertices[mesh.indices[t + 2]];
    // The centroid lies strictly within its triangle, so this catches a sliver across a hole or
    // pocket even when it is too thin for a sample point to hit.
    double cx = (static_cast<double>(a.x) + b.x + c.x) / 3.0;
    double cy = (static_cast<double>(a.y) + b.y + c.y) / 3.0;
    if (!InShape(paths, cx, cy)) ++outside;
  }
  EXPECT_EQ(outside, 0) << "triangles with their centroid outside the shape";

  // The box spans the holes too, so samples also reach the parts of a hole that stick out of the
  // ground, where nothing may be covered.
  float minX = paths[0][0].x, maxX = minX, minY = paths[0][0].y, maxY = minY;
  for (const Path& p : paths) {
    for (const glm::vec2& v : p) {
      minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
      minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    }
  }
  int gaps = 0, overlaps = 0, strays = 0;
  // The odd offset keeps samples off the edges of axis-aligned test shapes.
  for (double y = minY - 0.5 + 0.01731; y < maxY + 0.5; y += step) {
    for (double x = minX - 0.5 + 0.02377; x < maxX + 0.5; x += step) {
      bool nearEdge = false;
      for (const Path& p : paths) {
        // Within 1e-3 of an outline, rounding can put a sample on either side, so the mesh and the
        // reference could disagree without a real error. Such samples are skipped.
        if (p.size() >= 3 && DistanceToPath(p, x, y) < 1e-3) nearEdge = true;
      }
      if (nearEdge) continue;
      int covering = 0;
      for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const glm::vec3 &a = mesh.vertices[mesh.indices[t]],
                        &b = mesh.vertices[mesh.indices[t + 1]],
                        &c = mesh.vertices[mesh.indices[t + 2]];
        // Positive when the sample lies to the left of the line from p to q. Left of all three
        // sides means inside a counter-clockwise triangle.
        auto side = [x, y](const glm::vec3& p, const glm::vec3& q) {
          return (static_cast<double>(q.x) - p.x) * (y - p.y) -
                 (static_cast<double>(q.y) - p.y) * (x - p.x);
        };
        // Strict, so a sample exactly on the seam between two triangles counts for neither. The
        // odd start offsets and odd steps make such a hit unlikely.
        if (side(a, b) > 0 && side(b, c) > 0 && side(c, a) > 0) ++covering;
      }
      bool in = InShape(paths, x, y);
      if (in && covering == 0) ++gaps;
      // Tested without regard to the shape, so doubled triangles outside it count as overlaps as
      // well as strays.
      if (covering > 1) ++overlaps;
      if (!in && covering > 0) ++strays;
    }
  }
  EXPECT_EQ(gaps, 0) << "sample points of the shape not covered";
  EXPECT_EQ(overlaps, 0) << "sample points covered more than once";
  EXPECT_EQ(strays, 0) << "sample points outside the shape covered";
}

// One row of the ground table. paths[0] is the ground and the rest are holes, in either winding.
struct ShapeCase {
  std::string name;
  std::vector<Path> paths;
  double expectedArea;  // NaN where there is no simple formula; coverage is checked regardless
  // -1 skips the check; 0 is a real expectation, that of an empty mesh.
  int pieces = -1;      // separate pieces, if the case is about that
};

// Pieces of the mesh, counted as groups of triangles joined through shared vertex positions.
int CountPieces(const MeshData& mesh) {
  // Union-find over triangles: each starts as its own group, and groups merge when two triangles
  // have a corner in common. Comparing each pair is quadratic, which is fine for meshes of this
  // size.
  size_t n = mesh.indices.size() / 3;
  std::vector<size_t> parent(n);
  for (size_t i = 0; i < n; ++i) parent[i] = i;
  auto find = [&parent](size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 1; j < n; ++j) {
      for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) {
          // Positions are compared rather than indices, so a corner stored twice in the vertex
          // list still joins its triangles. Touching at a single corner is enough to make one
          // piece.
          if (mesh.vertices[mesh.indices[3 * i + a]] == mesh.vertices[mesh.indices[3 * j + b]]) {
            parent[find(i)] = find(j);
          }
        }
      }
    }
  }
  int pieces = 0;
  // A group has exactly one triangle that is its own parent, so counting those counts the groups.
  for (size_t i = 0; i < n; ++i) pieces += find(i) == i;
  return pieces;
}

// The table of grounds and holes for GroundMinusHoles. Expected areas cover the union of the holes
// clipped to the ground, which is what the mesh must leave out.
std::vector<ShapeCase> GroundCases() {
  const Path ground = Rect(-5, -5, 5, 5);  // area 100
  const Path circle = Circle(0, 0, 2, 64);
  // Measured from the polygon, not taken as pi r^2: 64 corners at radius 2 give about 12.546
  // against 12.566, a difference far above the 1e-3 tolerance of the area check.
  const double circleArea = SignedArea(circle);
  // 0..6 along both legs, 2 wide: area 20, reflex corner at (2, 2).
  const Path ell = {{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 6}, {0, 6}};
  // (4, 1.5) lies on the edge (4.5, 0)-(3.5, 3).
  const Path outline9 = {{4.5f, 0}, {3.5f, 3}, {1, 5.5f},  {-2, 3.5f}, {-2.5f, 1},
                         {-5, -2},  {-3, -5},  {1, -4.5f}, {4, -3.5f}};
  // Counter-clockwise like outline9 and wholly within it, which is why the expected area can be
  // the plain difference of their two signed areas.
  const Path notched = {{3.5f, -0.5f}, {3, -0.5f},    {4, 1.5f},     {2.5f, 1.5f}, {1.5f, 2.5f},
                        {1, 0.5f},     {-0.5f, 1},    {0.5f, -0.5f}, {1.5f, -1},   {1.5f, -1.5f},
                        {2, -2},       {2.5f, -1.5f}, {3, -1.5f},    {3, -1}};
  // The edge (-5.5, 0)-(-2.5, -4) passes through (-4, -2), a corner of the first hole, so that
  // hole touches the outline just where the second one, below it, crosses it.
  const Path hexagon = {{3.5f, 0}, {2, 4}, {-3, 5}, {-5.5f, 0}, {-2.5f, -4}, {2, -3}};
  const Path dodecagon = {{5, 0},         {3.5f, 2},  {3, 5},        {0, 2.5f},
                          {-3, 5},        {-4, 2.5f}, {-3, 0},       {-3.5f, -2},
                          {-2.5f, -4.5f}, {0, -3.5f}, {2.5f, -4.5f}, {2.5f, -1.5f}};
  // Its edge (-2, -1)-(-1, -1) runs along the top of the rectangle it is paired with and ends at
  // that rectangle's corner.
  const Path spiky = {{1, 0},         {1.5f, 1},  {0, 0.5f},     {0, 1.5f}, {-0.5f, 1.5f},
                      {-1, 1},        {-2.5f, 1}, {-1, 0},       {-2, -1},  {-1, -1},
                      {-0.5f, -1.5f}, {0, -1},    {0.5f, -0.5f}, {1, -0.5f}};
  // (0, 4) is also a corner of the first rectangle used with it, and (0, -4.5) lies on the right
  // edge of the second.
  const Path star = {{3, 0},     {3, 1},     {3.5f, 2.5f},  {2.5f, 3.5f},  {1.5f, 5},
                     {0, 4},     {-1.5f, 4}, {-2.5f, 3.5f}, {-4.5f, 3.5f}, {-3.5f, 1},
                     {-4, 0},    {-4, -1},   {-2, -1.5f},   {-1.5f, -2},   {-1, -4},
                     {0, -4.5f}, {0.5f, -2}, {3.5f, -4.5f}, {2, -1.5f},    {5.5f, -1.5f}};
  // Areas worked by hand: two 2 x 2 holes overlapping in 1 x 2 remove 4 + 4 - 2 = 6, leaving 94,
  // whatever their windings. The bow tie hole is two triangles of area 4, leaving 92. The 1 x 1
  // hole over the reflex corner has three quarters of itself in the L, so 20 - 0.75 = 19.25.
  return {
      {"square hole inside", {ground, Rect(1, 1, 3, 3)}, 96},
      {"hole half outside (notch)", {ground, Rect(4, -1, 6, 1)}, 98},
      {"hole fully outside", {ground, Rect(20, 20, 22, 22)}, 100},
      {"empty hole path", {ground, {}}, 100},
      {"no hole path", {ground}, 100},
      {"degenerate hole (two points)", {ground, {{0, 0}, {1, 1}}}, 100},
      {"hole filling a corner", {ground, Rect(3, 3, 5, 5)}, 96},
      {"hole touching a corner from outside", {ground, Rect(5, 5, 7, 7)}, 100},
      {"hole along an edge from inside", {ground, Rect(-1, 3, 1, 5)}, 96},
      {"hole touching an edge at one vertex", {ground, {{1, 4}, {0, 5}, {-1, 4}, {0, 3}}}, 98},
      {"two holes", {ground, Rect(-4, -4, -2, -2), Rect(2, 2, 4, 4)}, 92},
      {"two overlapping holes of opposite winding",
       {ground, Rect(-2, -1, 0, 1), Reversed(Rect(-1, -1, 1, 1))},
       94},
      {"self-crossing hole (bow tie)", {ground, {{-2, -2}, {2, 2}, {2, -2}, {-2, 2}}}, 92},
      {"two holes touching at a corner", {ground, Rect(-2, -2, 0, 0), Rect(0, 0, 2, 2)}, 92},
      {"64-point circle inside", {ground, circle}, 100 - circleArea},
      {"64-point circle half outside", {ground, Circle(5, 0, 2, 64)}, 100 - circleArea / 2},
      {"clockwise ground", {Reversed(ground), circle}, 100 - circleArea},
      {"self-crossing ground (bow tie), hole in one loop",
       {{{-5, -5}, {5, 5}, {5, -5}, {-5, 5}}, Rect(3, -1, 4, 1)},
       48},
      {"hole cutting the ground in two", {ground, Rect(-1, -6, 1, 6)}, 80, 2},
      {"hole covering the ground", {ground, Rect(-6, -6, 6, 6)}, 0, 0},
      {"L ground", {ell}, 20},
      {"L ground, hole over the reflex corner", {ell, Rect(1.5f, 1.5f, 2.5f, 2.5f)}, 19.25},
      {"L ground, hole cutting off a leg", {ell, Rect(3, -1, 4, 3)}, 18, 2},
      {"L ground, circle inside a leg",
       {ell, Circle(1, 4, 0.5f, 64)},
       20 - SignedArea(Circle(1, 4, 0.5f, 64))},
      // Shapes on a half-unit grid: the difference hands over rings that touch each other along
      // edges and at corners.
      {"two square holes sharing an edge, one crossing the outline",
       {hexagon, Rect(-4, -2, -1, 1), Rect(-3, -4, -1, -2)},
       std::nan("")},
      {"concave hole touching the corner of a hole that crosses the outline",
       {dodecagon, spiky, Rect(-4, -5, -1, -1)},
       std::nan("")},
      {"rectangles against a concave outline",
       {star, Rect(0, 1, 2, 4), Rect(-4, -5, 0, -3)},
       std::nan("")},
      {"concave hole touching the middle of a ground edge with its rightmost point",
       {outline9, notched},
       SignedArea(outline9) - SignedArea(notched)},
  };
}

TEST(PolygonShapeTest, GroundMinusHoles) {
  // One builder for all cases, as the cutter uses it: scratch storage left over from an earlier
  // shape must not leak into the next.
  PolygonShape shape;
  // Reused as well, so each build must replace the triangles of the case before it.
  MeshData mesh;
  for (const ShapeCase& c : GroundCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(shape.BuildMesh(c.paths, mesh));
    if (!std::isnan(c.expectedArea)) {
      EXPECT_NEAR(Inspect(mesh).area, c.expectedArea, 1e-3);
    }
    ExpectCovers(mesh, c.paths, 0.0731);
    if (c.pieces >= 0) {
      EXPECT_EQ(CountPieces(mesh), c.pieces);
    }
  }
}

// Nothing to draw counts as success, not failure: the build returns true and leaves the mesh
// empty.
TEST(PolygonShapeTest, EmptyInputGivesEmptyMesh) {
  PolygonShape shape;
  MeshData mesh;
  // Stale content put in on purpose, to show that a build without paths clears the mesh instead of
  // returning early.
  mesh.vertices.push_back({1, 2, 3});
  mesh.indices = {0, 0, 0};
  EXPECT_TRUE(shape.BuildMesh({}, mesh));
  EXPECT_TRUE(mesh.Empty());
  EXPECT_TRUE(mesh.vertices.empty());
  // The three ground points are collinear, so the ground has no area and the hole has nothing to
  // cut.
  const std::vector<Path> flat = {{{0, 0}, {1, 1}, {2, 2}}, Rect(0, 0, 1, 1)};
  EXPECT_TRUE(shape.BuildMesh(flat, mesh));
  EXPECT_TRUE(mesh.Empty());
}

TEST(PolygonShapeTest, NonFinitePointsAreSkipped) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<Path> paths = {Rect(-5, -5, 5, 5), Rect(1, 1, 3, 3)};
  // The bad points sit between good corners and at the end of a path. Dropping just them restores
  // both rectangles, so the area is 100 - 4 = 96.
  paths[0].insert(paths[0].begin() + 2, {nan, 0});
  paths[1].push_back({inf, 1});
  PolygonShape shape;
  MeshData mesh;
  EXPECT_TRUE(shape.BuildMesh(paths, mesh));
  EXPECT_NEAR(Inspect(mesh).area, 96, 1e-3);
}

// Holes of random shape, size and place over a square and an L ground: the mesh must cover the
// shape exactly whatever the holes do to the outline.
TEST(PolygonShapeTest, RandomHolesAreCoveredExactly) {
  // The fixed seed makes a failing round repeatable.
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const Path grounds[] = {Rect(-5, -5, 5, 5), {{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 6}, {0, 6}}};
  PolygonShape shape;
  MeshData mesh;
  for (int round = 0; round < 150; ++round) {
    // Grounds alternate while the hole count runs through 1, 2, 3, so six rounds in a row pair
    // both grounds with each count.
    std::vector<Path> paths = {grounds[round % 2]};
    int holes = 1 + round % 3;
    for (int h = 0; h < holes; ++h) {
      // Centres reach one unit beyond the square ground and radii run from 0.3 to 3.3, so holes
      // may lie inside, cross the outline, overlap each other or miss the ground.
      float cx = -6 + 12 * unit(rng), cy = -6 + 12 * unit(rng), r = 0.3f + 3 * unit(rng);
      int points = 3 + static_cast<int>(unit(rng) * 62);
      paths.push_back(Circle(cx, cy, r, points, unit(rng) * 6.3f));
    }
    SCOPED_TRACE("round " + std::to_string(round));
    EXPECT_TRUE(shape.BuildMesh(paths, mesh));
    ExpectCovers(mesh, paths, 0.21);
    // Stops at the first bad round, which the trace names, instead of repeating similar failures
    // for the rest.
    if (HasFailure()) break;
  }
}

// The triangulator on its own, fed the weakly simple rings a boolean result can contain. Areas are
// exact on the integer grid.
struct RingCase {
  std::string name;
  std::vector<std::vector<Triangulator::Point>> rings;  // outer first
  // Twice the area, because a triangle on the integer grid can have a half-unit area while its
  // double is whole and can be compared exactly.
  int64_t doubledArea;
};

// The shoelace sum without the final halving. Its sign follows the winding, so callers that want a
// size take the absolute value.
int64_t DoubledArea(const std::vector<Triangulator::Point>& ring) {
  int64_t sum = 0;
  for (size_t i = 0; i < ring.size(); ++i) {
    const auto& a = ring[i];
    const auto& b = ring[(i + 1) % ring.size()];
    sum += a.x * b.y - b.x * a.y;
  }
  return sum;
}

TEST(TriangulatorTest, WeaklySimpleRings) {
  using P = Triangulator::Point;
  const std::vector<P> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  // Four teeth of 1 x 4 on a 9 x 1 back.
  const std::vector<P> comb = {{0, 0}, {9, 0}, {9, 5}, {8, 5}, {8, 1}, {6, 1}, {6, 5}, {5, 5},
                               {5, 1}, {3, 1}, {3, 5}, {2, 5}, {2, 1}, {1, 1}, {1, 5}, {0, 5}};
  // Doubled areas are written as ground minus holes. The comb is a back of 9 plus four teeth of 4,
  // so 25, doubled 50. The kite touching the outline has diagonals 5 and 4, so 10, doubled 20.
  const std::vector<RingCase> cases = {
      {"concave comb", {comb}, 50},
      {"collinear and repeated points",
       {{{0, 0}, {5, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}, {0, 10}}},
       200},
      {"hole touching the outline at a vertex",
       {square, {{10, 5}, {7, 3}, {5, 5}, {7, 7}}},
       200 - 20},
      {"hole whose rightmost point faces an outer vertex",
       {{{0, 0}, {10, 0}, {12, 5}, {10, 10}, {0, 10}}, {{4, 4}, {6, 5}, {4, 6}}},
       2 * 110 - 4},
      {"two holes touching each other",
       {square, {{2, 2}, {5, 2}, {5, 5}, {2, 5}}, {{5, 5}, {8, 5}, {8, 8}, {5, 8}}},
       200 - 36},
      {"holes with the same rightmost x",
       {square, {{1, 1}, {4, 1}, {4, 3}}, {{2, 5}, {4, 5}, {4, 8}}, {{1, 7}, {2, 9}, {1, 9}}},
       200 - 6 - 6 - 2},
      {"hole beside a pocket",
       {{{0, 0}, {10, 0}, {10, 10}, {6, 10}, {6, 4}, {4, 4}, {4, 10}, {0, 10}},
        {{1, 6}, {3, 6}, {3, 8}}},
       176 - 4},
      {"outline vertex between the hole and the wall it faces",
       {{{0, 0}, {20, 0}, {20, 20}, {12, 20}, {10, 12}, {8, 20}, {0, 20}},
        {{2, 8}, {6, 10}, {2, 12}}},
       768 - 16},
      {"hole touching an outline vertex (passages to re-pair)",
       {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 6}, {4, 5}, {0, 4}},
        {{4, 5}, {6, 5}, {6, 7}, {4, 7}}},
       192 - 8},
      {"bridge running on along an outline edge and a hole edge",
       {{{0, 0}, {6, 0}, {6, 2}, {10, 2}, {10, 10}, {0, 10}}, {{2, 2}, {4, 2}, {4, 5}, {2, 5}}},
       184 - 12},
      {"hole touching a reflex outline corner and running along its edge",
       {{{0, 0}, {6, 0}, {6, 4}, {10, 4}, {10, 10}, {0, 10}}, {{6, 4}, {6, 2}, {4, 2}, {4, 4}}},
       168 - 8},
      {"hole touching two outline edges in their middles",
       {square, {{0, 5}, {5, 2}, {10, 5}, {5, 8}}},
       200 - 60},
      {"hole in a corner, sharing two edges with the outline",
       {square, {{0, 0}, {3, 0}, {3, 3}, {0, 3}}},
       200 - 18},
      {"hole sharing part of an edge with the outline",
       {square, {{2, 0}, {4, 0}, {4, 3}, {2, 3}}},
       200 - 12},
  };
  Triangulator triangulator;
  for (const RingCase& c : cases) {
    SCOPED_TRACE(c.name);
    int64_t expected = std::abs(DoubledArea(c.rings[0]));
    for (size_t r = 1; r < c.rings.size(); ++r) expected -= std::abs(DoubledArea(c.rings[r]));
    // Guards against a slip in the table: a wrong figure ends the test here rather than looking
    // like a triangulator error. The subtraction holds because the holes lie within the outer ring
    // and do not overlap.
    ASSERT_EQ(expected, c.doubledArea) << "case table itself";

    MeshData mesh;
    std::vector<Path> paths;
    triangulator.Begin();
    for (const auto& ring : c.rings) {
      // The second argument is the mesh index of the ring's first point, so it has to be read
      // before the ring's vertices are appended below. With a square as outer ring, the first hole
      // starts at 4.
      triangulator.AddRing(ring, static_cast<uint32_t>(mesh.vertices.size()));
      paths.emplace_back();
      for (const auto& p : ring) {
        mesh.vertices.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y), 0.0f);
        paths.back().emplace_back(static_cast<float>(p.x), static_cast<float>(p.y));
      }
    }
    EXPECT_TRUE(triangulator.Triangulate(mesh.indices));
    int64_t area = 0;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
      const glm::vec3 &p = mesh.vertices[mesh.indices[t]], &q = mesh.vertices[mesh.indices[t + 1]],
                      &r = mesh.vertices[mesh.indices[t + 2]];
      // The coordinates are small whole numbers, so the float arithmetic is exact and the cast
      // loses nothing.
      area += static_cast<int64_t>((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x));
    }
    EXPECT_EQ(area, c.doubledArea);
    // Also demands that no triangle is flat, which matters for the rings with repeated or
    // collinear points.
    ExpectCovers(mesh, paths, 0.173);
  }
}

// A hole that leaves the outline cannot be covered exactly; that is reported, and nothing worse
// happens.
TEST(TriangulatorTest, HoleCrossingTheOutlineIsReported) {
  using P = Triangulator::Point;
  const std::vector<P> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const std::vector<std::vector<P>> holes = {
      {{8, 4}, {14, 4}, {14, 6}, {8, 6}},    // through the right edge
      {{8, 8}, {12, 8}, {12, 12}, {8, 12}},  // over a corner
  };
  Triangulator triangulator;
  for (const auto& hole : holes) {
    triangulator.Begin();
    triangulator.AddRing(square, 0);
    triangulator.AddRing(hole, 4);
    std::vector<uint32_t> indices;
    EXPECT_FALSE(triangulator.Triangulate(indices));
    // Triangles may still have been written before the failure was noticed. They must refer to the
    // 4 + 4 points handed in.
    for (uint32_t i : indices) EXPECT_LT(i, 8u);
  }
}

// A convex hole strictly inside a convex ground lets most ear tests skip the search for points
// inside the ear; the triangles must be exactly those of the full search. The shipped ground (40
// by 40) with the shipped 53-point outline at random places and sizes, and random convex grounds
// and holes, each given either way round.
TEST(TriangulatorTest, AConvexRingGivesTheTrianglesOfTheFullSearch) {
  using P = Triangulator::Point;
  std::mt19937 rng(777);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // Points on an ellipse, evenly spaced or at random angles. Sorting the angles makes the ring run
  // counter-clockwise without crossing itself.
  const auto ellipse = [&](double cx, double cy, double rx, double ry, int points, bool even) {
    std::vector<double> angles;
    for (int i = 0; i < points; ++i) {
      angles.push_back(even ? 2 * std::numbers::pi * i / points : 2 * std::numbers::pi * unit(rng));
    }
    std::sort(angles.begin(), angles.end());
    std::vector<P> ring;
    for (double a : angles) {
      P p{std::llround(cx + rx * std::cos(a)), std::llround(cy + ry * std::sin(a))};
      // Rounding to the grid can merge close neighbours, and the repeat is dropped. A ring may
      // therefore end up with fewer points than asked for, even fewer than three.
      if (ring.empty() || p.x != ring.back().x || p.y != ring.back().y) ring.push_back(p);
    }
    return ring;
  };
  // Needs a convex, counter-clockwise outer ring: a point is inside when it is left of each edge.
  // A point on an edge gives 0 and is rejected, so touching holes do not qualify.
  const auto strictlyInside = [](const std::vector<P>& outer, const std::vector<P>& hole) {
    for (size_t i = 0; i < outer.size(); ++i) {
      const P& a = outer[i];
      const P& b = outer[(i + 1) % outer.size()];
      for (const P& p : hole) {
        if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) <= 0) return false;
      }
    }
    return true;
  };
  int rings = 0;
  for (int round = 0; round < 400; ++round) {
    std::vector<P> outer, hole;
    if (round % 2 == 0) {
      outer = {{-200000, -200000}, {200000, -200000}, {200000, 200000}, {-200000, 200000}};
      // The ground is 400000 grid steps wide for 40 units, so radii of 3000 to 27000 are 0.3 to
      // 2.7 units. A centre can come within 10000 of an edge, so some of these holes stick out and
      // are discarded below.
      const double r = 6000 * (0.5 + 4 * unit(rng));
      hole = ellipse(-190000 + 380000 * unit(rng), -190000 + 380000 * unit(rng), r, r, 53, true);
    } else {
      outer = ellipse(0, 0, 50000 + 50000 * unit(rng), 50000 + 50000 * unit(rng),
                      3 + static_cast<int>(unit(rng) * 10), false);
      hole =
          ellipse(-40000 + 80000 * unit(rng), -40000 + 80000 * unit(rng), 1000 + 30000 * unit(rng),
                  1000 + 30000 * unit(rng), 3 + static_cast<int>(unit(rng) * 62), round % 3 == 0);
    }
    // Has to come before the reversals, as strictlyInside would reject a clockwise outer ring.
    if (outer.size() < 3 || hole.size() < 3 || !strictlyInside(outer, hole)) continue;
    ++rings;
    // The periods 5 and 7 share no factor with each other or with the alternation of grounds, so
    // the four winding combinations turn up for both kinds of ground.
    if (round % 5 == 1) std::reverse(outer.begin(), outer.end());
    if (round % 7 < 3) std::reverse(hole.begin(), hole.end());
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<uint32_t> searched, assumed;
    Triangulator triangulator;
    for (bool assume : {false, true}) {
      triangulator.Begin();
      triangulator.AddRing(outer, 0);
      triangulator.AddRing(hole, static_cast<uint32_t>(outer.size()));
      // Set after the rings are added and before Triangulate, so the two passes differ in this
      // call alone.
      if (assume) triangulator.AssumeConvexRing();
      EXPECT_TRUE(triangulator.Triangulate(assume ? assumed : searched));
    }
    // Compares the index lists element by element: the same triangles in the same order, not
    // merely the same coverage.
    EXPECT_EQ(assumed, searched);
    if (HasFailure()) break;
  }
  // Keeps the test from passing on too few comparisons: more than half of the 400 rounds must have
  // produced a usable pair of rings.
  EXPECT_GT(rings, 200);
}

}  // namespace
