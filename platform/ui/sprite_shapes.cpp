/*
 * Binds the parameters of the plain distance functions into closures that a painter can sample,
 * and combines those closures. Drawings are handled as lists of layers, either merged into one
 * outline or filled in list order.
 */
#include "platform/ui/sprite_shapes.h"

#include <algorithm>

namespace platform {

namespace shape {

Sdf Circle(glm::vec2 c, float r) {
  return [=](glm::vec2 p) { return sdf::Circle(p, c, r); };
}
Sdf Ellipse(glm::vec2 c, glm::vec2 r, float angle) {
  return [=](glm::vec2 p) { return sdf::Ellipse(p, c, r, angle); };
}
Sdf Capsule(glm::vec2 a, glm::vec2 b, float r) {
  return [=](glm::vec2 p) { return sdf::Capsule(p, a, b, r); };
}
Sdf Box(glm::vec2 c, glm::vec2 half, float round) {
  return [=](glm::vec2 p) { return sdf::Box(p, c, half, round); };
}
Sdf Polygon(std::vector<glm::vec2> points) {
  return [pts = std::move(points)](glm::vec2 p) { return sdf::Polygon(p, pts); };
}
Sdf Intersect(Sdf a, Sdf b) {
  // The larger distance is negative only where both shapes are, which is their overlap.
  return [=](glm::vec2 p) { return std::max(a(p), b(p)); };
}

}  // namespace shape

Sdf Silhouette(const SpriteDrawing& d) {
  return [&d](glm::vec2 p) {
    // The start value is far outside, so an empty drawing covers nothing.
    float m = 1e9f;
    for (const SpriteLayer& l : d) m = std::min(m, l.shape(p));
    return m;
  };
}

void PaintLayers(SpritePainter& painter, const SpriteDrawing& d) {
  for (const SpriteLayer& l : d) painter.Fill(l.shape, l.colour);
}

}  // namespace platform
