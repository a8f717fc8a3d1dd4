/*
 * Builds the shapes a navigation mesh is made from: flat rectangles of ground, and obstacles given
 * as a footprint on the XZ plane with a span in Y. Boxes and point sets both pass through Hull,
 * which reduces them to a convex polygon, while cylinders keep an exact circle. In the 2D vectors
 * used here, y holds world Z.
 */
#include "platform/navigation/nav_mesh_build_settings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {
namespace {

// Twice the signed area of the triangle o, a, b: positive for a left turn, zero on a line. (0,0),
// (1,0), (0,1) gives 1.
float Cross(glm::vec2 o, glm::vec2 a, glm::vec2 b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Andrew's monotone chain; collinear points are dropped.
std::vector<glm::vec2> ConvexHull(std::vector<glm::vec2> p) {
  // Sorting puts equal points side by side for unique and gives the chains their sweep order.
  std::sort(p.begin(), p.end(),
            [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  p.erase(std::unique(p.begin(), p.end()), p.end());
  // One or two distinct points come back as they are, so the result may be a point or a segment.
  if (p.size() < 3) return p;
  std::vector<glm::vec2> hull(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
    hull[k++] = p[i];
  }
  // The upper chain runs back from the second-last point; `lower` stops it from popping points of
  // the finished lower chain.
  for (size_t i = p.size() - 1, lower = k + 1; i > 0; --i) {
    while (k >= lower && Cross(hull[k - 2], hull[k - 1], p[i - 1]) <= 0) --k;
    hull[k++] = p[i - 1];
  }
  // The upper chain ends on the starting point again, so that repeat is cut off. Points 0, 1 and 2
  // along a line leave just 0 and 2.
  hull.resize(k - 1);
  return hull;
}

}  // namespace

NavGround NavGround::Rectangle(glm::vec2 min, glm::vec2 max, float height) {
  NavGround g;
  g.corners = {glm::vec3(min.x, height, min.y), glm::vec3(max.x, height, min.y),
               glm::vec3(max.x, height, max.y), glm::vec3(min.x, height, max.y)};
  return g;
}

NavGround NavGround::Centred(glm::vec3 centre, glm::vec2 size) {
  const glm::vec2 c(centre.x, centre.z);
  return Rectangle(c - size * 0.5f, c + size * 0.5f, centre.y);
}

NavObstacle NavObstacle::Box(glm::vec3 centre, glm::vec3 size, float yawDegrees) {
  const float yaw = glm::radians(yawDegrees);
  const float s = std::sin(yaw), c = std::cos(yaw);
  const glm::vec3 h = size * 0.5f;
  std::vector<glm::vec3> corners;
  // At a yaw of 90 degrees +Z turns to +X, so a box 2 wide and 6 deep covers 6 along X.
  for (float dx : {-h.x, h.x}) {
    for (float dz : {-h.z, h.z}) {
      // A yaw of theta turns +Z into (sin theta, 0, cos theta).
      const glm::vec3 offset(dx * c + dz * s, 0.0f, -dx * s + dz * c);
      // Both heights share one XZ position; the pair sets the Y span, and the hull drops the
      // repeat.
      corners.push_back(centre + offset + glm::vec3(0, -h.y, 0));
      corners.push_back(centre + offset + glm::vec3(0, h.y, 0));
    }
  }
  return Hull(corners);
}

NavObstacle NavObstacle::Cylinder(glm::vec3 centre, float radius, float height) {
  NavObstacle o;
  o.circleCentre = {centre.x, centre.z};
  o.circleRadius = radius;
  o.minY = centre.y - height * 0.5f;
  o.maxY = centre.y + height * 0.5f;
  return o;
}

NavObstacle NavObstacle::Hull(const std::vector<glm::vec3>& points) {
  NavObstacle o;
  // The limits start inverted so that the first point replaces both.
  o.minY = std::numeric_limits<float>::max();
  o.maxY = std::numeric_limits<float>::lowest();
  std::vector<glm::vec2> flat;
  flat.reserve(points.size());
  for (const glm::vec3& p : points) {
    flat.emplace_back(p.x, p.z);
    o.minY = std::min(o.minY, p.y);
    o.maxY = std::max(o.maxY, p.y);
  }
  // With no points the inverted limits would remain, so the span becomes 0 to 0.
  if (points.empty()) o.minY = o.maxY = 0.0f;
  o.polygon = ConvexHull(std::move(flat));
  return o;
}

}  // namespace platform
