#pragma once
// A 2D polygon collider: paths of points in its object's local 2D space (the plane z = 0), and
// the mesh of its shape, the area inside path 0 and outside every other path. The cut ground is
// one: path 0 the ground outline, path 1 the hole.

#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "platform/content/field_list.h"
#include "platform/geometry/mesh_data.h"
#include "platform/geometry/polygon_shape.h"
#include "platform/scene/component.h"

namespace platform {

class PolygonCollider2D : public Component {
  SINKHOLE_COMPONENT(PolygonCollider2D)
 public:
  using Path = std::vector<glm::vec2>;

  PolygonCollider2D() = default;
  explicit PolygonCollider2D(std::vector<Path> paths) : paths_(std::move(paths)) {}
  // A copy takes the paths.
  PolygonCollider2D(const PolygonCollider2D& other) : Component(other), paths_(other.paths_) {}

  static void Fields(FieldList<PolygonCollider2D>& f) {
    f.Add("paths", &PolygonCollider2D::paths_);
  }

  int pathCount() const { return static_cast<int>(paths_.size()); }
  // New paths start empty; paths beyond the count are dropped.
  void SetPathCount(int count);
  // Path `index`, or an empty path (and a log line) for an index out of range.
  const Path& GetPath(int index) const;
  // False (and a log line) for an index out of range.
  bool SetPath(int index, std::span<const glm::vec2> points);
  const std::vector<Path>& paths() const { return paths_; }

  // The triangle mesh of the shape in the plane z = 0. The points are scaled by the object's
  // scale, turned by its rotation about Z when `useBodyRotation`, and moved by its position when
  // `useBodyPosition` (X and Y of each). The second form reuses `out`'s storage; it returns false
  // if part of the shape could not be triangulated (the mesh then holds what could be).
  MeshData CreateMesh(bool useBodyPosition, bool useBodyRotation);
  bool CreateMesh(bool useBodyPosition, bool useBodyRotation, MeshData& out);

 private:
  std::vector<Path> paths_;
  std::vector<Path> placed_;  // the paths moved into place, kept for their storage
  PolygonShape shape_;
};

}  // namespace platform
