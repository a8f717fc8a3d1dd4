#pragma once
// Builds the triangle mesh of a 2D shape given as paths: the area inside path 0 and outside every
// other path (the ground outline with the hole cut out of it). The holes may lie inside path 0,
// cross or touch its outline, lie fully outside it, overlap each other, or be empty; the result may
// fall apart into several pieces. Paths may be given in either orientation.
//
// Points are snapped to a grid of 1 / kGridScale units (0.1 mm for metres) before the boolean
// difference; from there on all geometry is exact integer arithmetic, so the mesh has no triangle
// of zero area on the grid. Coordinates beyond +-kMaxCoordinate are clamped to it, and points that
// are not finite are skipped. Float output keeps the grid exact up to about +-1000 units; beyond,
// float spacing is coarser than the grid.
//
// The mesh lies in the plane z = 0 (2D X and Y become the mesh's X and Y) and its triangles are
// counter-clockwise seen from +Z (see mesh_data.h).
//
// The common case, one convex hole whose outline does not meet the outline of a ground that does
// not cross itself, needs no boolean operation and goes straight to the triangulation; one object
// keeps its scratch storage between calls (and remembers the last ground it checked for
// self-crossings), so rebuilding such a shape again does not allocate. Every other case goes
// through the clipping library, which allocates internally on each call; if its plain result
// cannot be covered exactly (rings touching along edges) the difference is redone in its strictly
// simple form.

#include <memory>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/geometry/mesh_data.h"

namespace platform {

class PolygonShape {
 public:
  static constexpr double kGridScale = 1e4;
  // Keeps grid coordinates within the 64-bit range of the exact predicates, and within the range
  // where the clipping library uses its fast 64-bit arithmetic.
  static constexpr double kMaxCoordinate = 1e5;

  PolygonShape();
  ~PolygonShape();
  PolygonShape(PolygonShape&&) noexcept;
  PolygonShape& operator=(PolygonShape&&) noexcept;

  // Replaces the contents of `mesh` with the shape of `paths`. An empty `paths`, or a path 0 with
  // fewer than three points, gives an empty mesh. Returns false if some part of the shape could
  // not be built; the mesh then holds whatever was built.
  bool BuildMesh(std::span<const std::vector<glm::vec2>> paths, MeshData& mesh);

 private:
  struct Scratch;
  std::unique_ptr<Scratch> scratch_;
};

}  // namespace platform
