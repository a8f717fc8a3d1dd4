#pragma once
// Paints the procedural sprites: shapes given as signed distance functions over the unit square
// (x right, y up, negative inside), filled with anti-aliased edges and blended one over another.

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "platform/curve/colour.h"

namespace platform {

using Sdf = std::function<float(glm::vec2)>;

namespace sdf {
float Circle(glm::vec2 p, glm::vec2 centre, float radius);
// Approximate distance; exact enough for edges a pixel or two wide.
float Ellipse(glm::vec2 p, glm::vec2 centre, glm::vec2 radii, float angleDegrees = 0.0f);
float Box(glm::vec2 p, glm::vec2 centre, glm::vec2 halfSize, float cornerRadius = 0.0f);
float Capsule(glm::vec2 p, glm::vec2 a, glm::vec2 b, float radius);
// Any simple polygon, either winding.
float Polygon(glm::vec2 p, const std::vector<glm::vec2>& points);
}  // namespace sdf

class SpritePainter {
 public:
  SpritePainter(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }

  // Fills where sdf < 0, grown by `grow` (unit-square units; negative shrinks).
  void Fill(const Sdf& shape, Colour colour, float grow = 0.0f);
  // A colour that varies over the shape.
  void Fill(const Sdf& shape, const std::function<Colour(glm::vec2)>& colour);
  // A band `width` wide centred on the shape's edge.
  void Stroke(const Sdf& shape, float width, Colour colour);

  // Row 0 is the top row.
  std::vector<uint8_t> Take();

 private:
  void Blend(int x, int y, Colour c, float coverage);
  template <class ColourAt>
  void Paint(const Sdf& shape, float grow, ColourAt&& colourAt);

  int width_;
  int height_;
  std::vector<float> pixels_;  // RGBA, straight alpha, rows from the top
};

}  // namespace platform
