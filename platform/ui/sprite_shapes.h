#pragma once
// Shapes for painting sprites (sprite_painter.h), as distance functions over the unit square, and
// drawings made of coloured shapes laid one over another.

#include <vector>

#include "platform/ui/sprite_painter.h"

namespace platform {

namespace shape {
Sdf Circle(glm::vec2 centre, float radius);
Sdf Ellipse(glm::vec2 centre, glm::vec2 radii, float angleDegrees = 0.0f);
Sdf Capsule(glm::vec2 a, glm::vec2 b, float radius);
Sdf Box(glm::vec2 centre, glm::vec2 halfSize, float cornerRadius = 0.0f);
Sdf Polygon(std::vector<glm::vec2> points);
Sdf Intersect(Sdf a, Sdf b);
}  // namespace shape

// One coloured part of a drawing.
struct SpriteLayer {
  Sdf shape;
  Colour colour;
};
// Painted first to last.
using SpriteDrawing = std::vector<SpriteLayer>;

// The union of every part: the drawing's outline. It refers to `drawing`, which must outlive it.
Sdf Silhouette(const SpriteDrawing& drawing);
// Every part, first to last.
void PaintLayers(SpritePainter& painter, const SpriteDrawing& drawing);

}  // namespace platform
