#include "platform/geometry/polygon_shape.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include <polyclipping/clipper.hpp>

#include "platform/geometry/triangulator.h"
#include "platform/log.h"

namespace platform {

static_assert(PolygonShape::kMaxCoordinate * PolygonShape::kGridScale <=
                  static_cast<double>(Triangulator::kMaxCoordinate),
              "grid coordinates must stay within the triangulator's exact range");

namespace {

using ClipperLib::IntPoint;
using ClipperLib::Path;

// Snaps a path to the grid, dropping points that are not finite and repeats of the point before;
// false if fewer than three points remain. Every path is turned to a positive orientation so
// that, under the non-zero fill rule, overlapping holes add up to their union whichever way each
// was drawn.
constexpr double kGridLimit = PolygonShape::kMaxCoordinate * PolygonShape::kGridScale;

bool ToGrid(const std::vector<glm::vec2>& in, Path& out) {
  out.clear();
  // Kept from one rebuild to the next: once as long as the path, it never grows again.
  out.reserve(in.size());
  for (const glm::vec2& p : in) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    // Rounds half away from zero, as std::round does, without the call into the maths library
    // that std::round costs on this target; the limits are whole numbers, so clamping before
    // rounding gives the same as after.
    const auto snap = [](float v) {
      const double x =
          std::clamp(static_cast<double>(v) * PolygonShape::kGridScale, -kGridLimit, kGridLimit);
      auto whole = static_cast<ClipperLib::cInt>(x);
      const double rest = x - static_cast<double>(whole);
      if (rest >= 0.5) ++whole;
      if (rest <= -0.5) --whole;
      return whole;
    };
    IntPoint q(snap(p.x), snap(p.y));
    if (out.empty() || !(out.back() == q)) out.push_back(q);
  }
  while (out.size() > 1 && out.back() == out.front()) out.pop_back();
  if (out.size() < 3) return false;
  if (!ClipperLib::Orientation(out)) ClipperLib::ReversePath(out);
  return true;
}

int64_t Cross(const IntPoint& a, const IntPoint& b, const IntPoint& c) {
  return (b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X);
}

// A counter-clockwise path is convex and simple when it never turns right or back and its edge
// direction goes round exactly once.
bool IsConvex(const Path& path) {
  const size_t n = path.size();
  int turns = 0;
  for (size_t i = 0; i < n; ++i) {
    const IntPoint& a = path[i];
    const IntPoint& b = path[i + 1 < n ? i + 1 : i + 1 - n];
    const IntPoint& c = path[i + 2 < n ? i + 2 : i + 2 - n];
    const int64_t cross = Cross(a, b, c);
    if (cross < 0) return false;
    if (cross == 0 && (b.X - a.X) * (c.X - b.X) + (b.Y - a.Y) * (c.Y - b.Y) < 0) return false;
    // Count the passes of the direction through angle zero (from below the X axis to above).
    const bool lower = b.Y < a.Y || (b.Y == a.Y && b.X < a.X);
    const bool nextUpper = c.Y > b.Y || (c.Y == b.Y && c.X > b.X);
    if (lower && nextUpper) ++turns;
  }
  return turns == 1;
}

// Closed segments a-b and c-d share a point.
bool SegmentsMeet(const IntPoint& a, const IntPoint& b, const IntPoint& c, const IntPoint& d) {
  const int64_t d1 = Cross(a, b, c), d2 = Cross(a, b, d);
  const int64_t d3 = Cross(c, d, a), d4 = Cross(c, d, b);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) {
    return true;
  }
  // r is collinear with p-q: does it lie on the segment?
  const auto within = [](const IntPoint& p, const IntPoint& q, const IntPoint& r) {
    return std::min(p.X, q.X) <= r.X && r.X <= std::max(p.X, q.X) && std::min(p.Y, q.Y) <= r.Y &&
           r.Y <= std::max(p.Y, q.Y);
  };
  return (d1 == 0 && within(a, b, c)) || (d2 == 0 && within(a, b, d)) ||
         (d3 == 0 && within(c, d, a)) || (d4 == 0 && within(c, d, b));
}

// No two edges meet, except neighbours in their shared point.
bool IsSimple(const Path& path) {
  const size_t n = path.size();
  for (size_t i = 0; i < n; ++i) {
    const IntPoint& a = path[i];
    const IntPoint& b = path[(i + 1) % n];
    const IntPoint& c = path[(i + 2) % n];
    // Neighbours overlap only where the path turns straight back.
    if (Cross(a, b, c) == 0 && (b.X - a.X) * (c.X - b.X) + (b.Y - a.Y) * (c.Y - b.Y) < 0) {
      return false;
    }
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;
      if (SegmentsMeet(a, b, path[j], path[(j + 1) % n])) return false;
    }
  }
  return true;
}

// p inside the ring, for a p known not to lie on it.
bool Inside(const Path& ring, const IntPoint& p) {
  bool inside = false;
  for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const IntPoint& a = ring[j];
    const IntPoint& b = ring[i];
    if ((a.Y > p.Y) == (b.Y > p.Y)) continue;
    // Is p left of where the edge crosses its height?
    const int64_t lhs = (p.X - a.X) * (b.Y - a.Y);
    const int64_t rhs = (p.Y - a.Y) * (b.X - a.X);
    if (b.Y > a.Y ? lhs < rhs : lhs > rhs) inside = !inside;
  }
  return inside;
}

struct Box {
  ClipperLib::cInt minX, minY, maxX, maxY;
};

Box BoundsOf(const Path& path) {
  Box box{path[0].X, path[0].Y, path[0].X, path[0].Y};
  for (const IntPoint& p : path) {
    box.minX = std::min(box.minX, p.X), box.maxX = std::max(box.maxX, p.X);
    box.minY = std::min(box.minY, p.Y), box.maxY = std::max(box.maxY, p.Y);
  }
  return box;
}

// The ground outline is checked for self-crossings once per outline; above this many points the
// check is not worth it and the difference always runs.
constexpr size_t kMaxCheckedGround = 512;
// Above this many edge pairs near the hole the contact check costs more than the difference.
constexpr size_t kMaxContactTests = 4096;

}  // namespace

struct PolygonShape::Scratch {
  ClipperLib::Clipper clipper;
  ClipperLib::PolyTree tree;
  Path ground;
  Path hole;
  Path path;
  Path checkedGround;
  bool checkedGroundValid = false;
  bool checkedGroundSimple = false;
  bool checkedGroundConvex = false;
  std::vector<Triangulator::Point> ring;
  std::vector<const ClipperLib::PolyNode*> pending;
  Triangulator triangulator;
  bool reportedFailure = false;

  void AddRing(const Path& contour, MeshData& mesh) {
    const uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
    ring.clear();
    constexpr double kToUnits = 1.0 / kGridScale;
    for (const IntPoint& p : contour) {
      ring.push_back(Triangulator::Point{p.X, p.Y});
      mesh.vertices.emplace_back(static_cast<float>(static_cast<double>(p.X) * kToUnits),
                                 static_cast<float>(static_cast<double>(p.Y) * kToUnits), 0.0f);
    }
    triangulator.AddRing(ring, first);
  }

  // The common case, one convex hole clear of the ground's outline, is a polygon with one hole
  // (or none) as it stands: no boolean operation, and none of its allocations, needed. False if
  // the shape needs the difference.
  bool TryWithoutClipping(std::span<const std::vector<glm::vec2>> paths, MeshData& mesh) {
    int holes = 0;
    for (size_t i = 1; i < paths.size(); ++i) {
      if (ToGrid(paths[i], path)) {
        if (++holes > 1) return false;
        std::swap(hole, path);
      }
    }
    if (holes == 1 && !IsConvex(hole)) return false;
    if (!GroundIsSimple()) return false;
    if (holes == 1) {
      // Outlines that do not meet leave the hole wholly inside the ground, wholly outside it, or
      // the ground wholly inside the hole.
      const Box box = BoundsOf(hole);
      size_t tests = 0;
      for (size_t i = 0; i < ground.size(); ++i) {
        const IntPoint& a = ground[i];
        const IntPoint& b = ground[(i + 1) % ground.size()];
        if (std::max(a.X, b.X) < box.minX || std::min(a.X, b.X) > box.maxX ||
            std::max(a.Y, b.Y) < box.minY || std::min(a.Y, b.Y) > box.maxY) {
          continue;
        }
        tests += hole.size();
        if (tests > kMaxContactTests) return false;
        for (size_t k = 0; k < hole.size(); ++k) {
          if (SegmentsMeet(a, b, hole[k], hole[(k + 1) % hole.size()])) return false;
        }
      }
      if (!Inside(ground, hole[0])) {
        if (Inside(hole, ground[0])) return true;  // nothing left
        holes = 0;
      }
    }
    triangulator.Begin();
    AddRing(ground, mesh);
    if (holes == 1) {
      AddRing(hole, mesh);
      // The hole is convex and strictly inside: in a convex ground (every shipped one) that makes
      // most ear tests a single turn.
      if (checkedGroundConvex) triangulator.AssumeConvexRing();
    }
    if (triangulator.Triangulate(mesh.indices)) return true;
    mesh.Clear();
    return false;
  }

  // Whether the ground outline is free of self-crossings, remembered for the last outline seen.
  bool GroundIsSimple() {
    if (!checkedGroundValid || ground != checkedGround) {
      checkedGround = ground;
      checkedGroundValid = true;
      checkedGroundSimple = ground.size() <= kMaxCheckedGround && IsSimple(ground);
      checkedGroundConvex = checkedGroundSimple && IsConvex(ground);
    }
    return checkedGroundSimple;
  }

  // Ground minus holes through the clipping library, into `tree`.
  bool Clip(std::span<const std::vector<glm::vec2>> paths, bool strictlySimple) {
    clipper.Clear();
    clipper.StrictlySimple(strictlySimple);
    // AddPath refuses paths without area; a ground without area leaves an empty tree.
    tree.Clear();
    if (!clipper.AddPath(ground, ClipperLib::ptSubject, true)) return true;
    for (size_t i = 1; i < paths.size(); ++i) {
      if (ToGrid(paths[i], path)) clipper.AddPath(path, ClipperLib::ptClip, true);
    }
    return clipper.Execute(ClipperLib::ctDifference, tree, ClipperLib::pftNonZero,
                           ClipperLib::pftNonZero);
  }

  // Triangulates every polygon of `tree`; false if some polygon could not be covered exactly.
  bool TriangulateTree(MeshData& mesh) {
    mesh.Clear();
    bool ok = true;
    // Outer contours with their holes as children; islands inside a hole are outer contours
    // again.
    pending.clear();
    for (const ClipperLib::PolyNode* node : tree.Childs) pending.push_back(node);
    while (!pending.empty()) {
      const ClipperLib::PolyNode* outer = pending.back();
      pending.pop_back();
      triangulator.Begin();
      AddRing(outer->Contour, mesh);
      for (const ClipperLib::PolyNode* child : outer->Childs) {
        AddRing(child->Contour, mesh);
        for (const ClipperLib::PolyNode* island : child->Childs) pending.push_back(island);
      }
      if (!triangulator.Triangulate(mesh.indices)) ok = false;
    }
    return ok;
  }

  void ReportOnce(const std::string& line) {
    if (reportedFailure) return;
    reportedFailure = true;
    Log::Write(line);
  }
};

PolygonShape::PolygonShape() : scratch_(std::make_unique<Scratch>()) {}
PolygonShape::~PolygonShape() = default;
PolygonShape::PolygonShape(PolygonShape&&) noexcept = default;
PolygonShape& PolygonShape::operator=(PolygonShape&&) noexcept = default;

bool PolygonShape::BuildMesh(std::span<const std::vector<glm::vec2>> paths, MeshData& mesh) {
  mesh.Clear();
  if (paths.empty()) return true;
  Scratch& s = *scratch_;
  if (!ToGrid(paths[0], s.ground)) return true;
  if (s.TryWithoutClipping(paths, mesh)) return true;
  try {
    if (s.Clip(paths, false) && s.TriangulateTree(mesh)) return true;
    // The plain result can hold rings that touch along edges, which the triangulation cannot
    // always take apart; the strictly simple result costs a little more and separates them.
    if (s.Clip(paths, true) && s.TriangulateTree(mesh)) return true;
  } catch (const std::exception& e) {
    // The clipping library throws only for coordinates out of its range, which the clamping rules
    // out; stay alive regardless and leave the shape empty.
    mesh.Clear();
    s.ReportOnce(std::string("polygon shape: clipping failed: ") + e.what());
    return false;
  }
  s.ReportOnce("polygon shape: part of the shape could not be triangulated exactly");
  return false;
}

}  // namespace platform
