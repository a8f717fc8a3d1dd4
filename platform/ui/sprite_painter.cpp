/*
 * Rasterises distance functions into a float RGBA canvas. Fill and Stroke both go through Paint,
 * which samples the shape at each pixel centre, turns the distance into coverage and hands covered
 * pixels to Blend. Results build up in the canvas, so call order decides what lies on top, and
 * Take converts the sum to bytes.
 */
#include "platform/ui/sprite_painter.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace sdf {

float Circle(glm::vec2 p, glm::vec2 centre, float radius) {
  return glm::length(p - centre) - radius;
}

float Ellipse(glm::vec2 p, glm::vec2 centre, glm::vec2 radii, float angleDegrees) {
  glm::vec2 d = p - centre;
  if (angleDegrees != 0.0f) {
    float a = glm::radians(-angleDegrees);
    d = glm::vec2(d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a));
  }
  float k = glm::length(d / radii);
  // At the exact centre the gradient below would be 0 / 0, so the shorter radius is returned as
  // the depth.
  if (k == 0.0f) return -std::min(radii.x, radii.y);
  // Scale the normalised distance by the gradient length: close to exact near the edge.
  float k1 = glm::length(d / (radii * radii));
  return k * (k - 1.0f) / k1;
}

float Box(glm::vec2 p, glm::vec2 centre, glm::vec2 halfSize, float cornerRadius) {
  // Measured from an inner box shrunk by the corner radius; subtracting the radius at the end
  // rounds the corners without changing the overall size.
  glm::vec2 q = glm::abs(p - centre) - halfSize + glm::vec2(cornerRadius);
  return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) -
         cornerRadius;
}

float Capsule(glm::vec2 p, glm::vec2 a, glm::vec2 b, float radius) {
  glm::vec2 pa = p - a;
  glm::vec2 ba = b - a;
  float len2 = glm::dot(ba, ba);
  // The nearest point on the segment, as a fraction from a to b. Equal end points give 0, which
  // leaves a circle round a.
  float h = len2 > 0.0f ? std::clamp(glm::dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(pa - ba * h) - radius;
}

float Polygon(glm::vec2 p, const std::vector<glm::vec2>& v) {
  size_t n = v.size();
  // Fewer than three points enclose no area, so the whole plane counts as outside.
  if (n < 3) return 1.0f;
  // Squared distances are compared in the loop, which leaves a single root for the end.
  float d = glm::dot(p - v[0], p - v[0]);
  bool inside = false;
  for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
    glm::vec2 e = v[j] - v[i];
    glm::vec2 w = p - v[i];
    glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    d = std::min(d, glm::dot(b, b));
    // Crossing test for the inside.
    if ((v[i].y > p.y) != (v[j].y > p.y) &&
        p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x) {
      inside = !inside;
    }
  }
  return (inside ? -1.0f : 1.0f) * std::sqrt(d);
}

}  // namespace sdf

SpritePainter::SpritePainter(int width, int height)
    : width_(width), height_(height), pixels_(size_t(width) * size_t(height) * 4, 0.0f) {}

void SpritePainter::Blend(int x, int y, Colour c, float coverage) {
  float* px = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
  float sa = c.a * coverage;
  if (sa <= 0.0f) return;
  float da = px[3];
  // Source-over with straight alpha: colours are weighted by alpha and divided by the result's
  // alpha. White at 0.5 over opaque black gives alpha 1 and grey 0.5. The early return above keeps
  // this divisor from being zero.
  float outA = sa + da * (1.0f - sa);
  float src[3] = {c.r, c.g, c.b};
  for (int i = 0; i < 3; ++i) {
    px[i] = (src[i] * sa + px[i] * da * (1.0f - sa)) / outA;
  }
  px[3] = outA;
}

template <class ColourAt>
void SpritePainter::Paint(const Sdf& shape, float grow, ColourAt&& colourAt) {
  // Distances are in unit-square units; one pixel is 1 / width of them.
  float pixelsPerUnit = float(std::max(width_, height_));
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      glm::vec2 p((x + 0.5f) / width_, 1.0f - (y + 0.5f) / height_);
      float d = (shape(p) - grow) * pixelsPerUnit;
      // A pixel centred on the edge gets 0.5; half a pixel further in gives 1, half a pixel out
      // gives 0.
      float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
      if (coverage > 0.0f) Blend(x, y, colourAt(p), coverage);
    }
  }
}

void SpritePainter::Fill(const Sdf& shape, Colour colour, float grow) {
  Paint(shape, grow, [&](glm::vec2) { return colour; });
}

void SpritePainter::Fill(const Sdf& shape, const std::function<Colour(glm::vec2)>& colour) {
  Paint(shape, 0.0f, colour);
}

void SpritePainter::Stroke(const Sdf& shape, float width, Colour colour) {
  // The absolute distance is zero on the edge and grows both ways, so a width of 0.04 covers
  // distances from -0.02 to 0.02.
  Sdf band = [&shape, width](glm::vec2 p) { return std::abs(shape(p)) - width * 0.5f; };
  Paint(band, 0.0f, [&](glm::vec2) { return colour; });
}

std::vector<uint8_t> SpritePainter::Take() {
  std::vector<uint8_t> out(pixels_.size());
  for (size_t i = 0; i < pixels_.size(); ++i) {
    out[i] = uint8_t(std::lround(std::clamp(pixels_[i], 0.0f, 1.0f) * 255.0f));
  }
  return out;
}

}  // namespace platform
