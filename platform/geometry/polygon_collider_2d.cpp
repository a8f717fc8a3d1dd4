/*
 * Stores the collider's paths and turns them into a triangle mesh, placing the points by the
 * object's transform where needed. CreateMesh hands shape_ either paths_ itself or the moved copy
 * in placed_, so the stored paths stay in local space.
 */
#include "platform/geometry/polygon_collider_2d.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

namespace platform {
namespace {

void ReportIndex(const PolygonCollider2D& c, int index) {
  Log::Write("PolygonCollider2D on '" + c.gameObject().name() + "': no path " +
             std::to_string(index) + " (it has " + std::to_string(c.pathCount()) + ")");
}

}  // namespace

void PolygonCollider2D::SetPathCount(int count) {
  paths_.resize(static_cast<size_t>(std::max(count, 0)));
}

const PolygonCollider2D::Path& PolygonCollider2D::GetPath(int index) const {
  // Static because the caller receives a reference, which must outlive this call.
  static const Path kEmpty;
  if (index < 0 || index >= pathCount()) {
    ReportIndex(*this, index);
    return kEmpty;
  }
  return paths_[static_cast<size_t>(index)];
}

bool PolygonCollider2D::SetPath(int index, std::span<const glm::vec2> points) {
  if (index < 0 || index >= pathCount()) {
    ReportIndex(*this, index);
    return false;
  }
  paths_[static_cast<size_t>(index)].assign(points.begin(), points.end());
  return true;
}

MeshData PolygonCollider2D::CreateMesh(bool useBodyPosition, bool useBodyRotation) {
  MeshData mesh;
  CreateMesh(useBodyPosition, useBodyRotation, mesh);
  return mesh;
}

bool PolygonCollider2D::CreateMesh(bool useBodyPosition, bool useBodyRotation, MeshData& out) {
  const Transform& t = transform();
  const glm::vec3 scale3 = t.lossyScale();
  const glm::vec2 scale(scale3.x, scale3.y);
  glm::vec2 offset(0.0f);
  if (useBodyPosition) {
    glm::vec3 p = t.position();
    offset = {p.x, p.y};
  }
  // The turn about Z: where the rotation takes the local X axis, seen in the plane.
  glm::vec2 axisX(1.0f, 0.0f);
  if (useBodyRotation) {
    glm::vec3 x = t.rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
    float len = std::hypot(x.x, x.y);
    // When local X points almost straight along Z, its projection has no usable direction, so the
    // turn stays zero instead of dividing by almost nothing.
    if (len > 1e-6f) axisX = glm::vec2(x.x, x.y) / len;
  }
  // Nothing to scale, turn or move, so the copy is saved.
  if (scale == glm::vec2(1.0f) && offset == glm::vec2(0.0f) && axisX == glm::vec2(1.0f, 0.0f)) {
    return shape_.BuildMesh(paths_, out);
  }
  const glm::vec2 axisY(-axisX.y, axisX.x);
  placed_.resize(paths_.size());
  for (size_t i = 0; i < paths_.size(); ++i) {
    const Path& in = paths_[i];
    Path& moved = placed_[i];
    moved.resize(in.size());
    for (size_t k = 0; k < in.size(); ++k) {
      glm::vec2 s = in[k] * scale;
      // Scale, then turn, then move: with scale 2, a quarter turn and offset (5, 0), the point (1,
      // 0) becomes (2, 0), then (0, 2), then (5, 2).
      moved[k] = axisX * s.x + axisY * s.y + offset;
    }
  }
  return shape_.BuildMesh(placed_, out);
}

}  // namespace platform
