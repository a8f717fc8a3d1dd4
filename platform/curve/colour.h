#pragma once
// An RGBA colour with float channels, 0..1 for ordinary colours (greater values are allowed for
// bright lights). A default colour is transparent black, so a field nobody set reads as zero.

#include <glm/glm.hpp>

namespace platform {

struct Colour {
  float r = 0, g = 0, b = 0, a = 0;

  constexpr Colour() = default;
  constexpr Colour(float red, float green, float blue, float alpha = 1.0f)
      : r(red), g(green), b(blue), a(alpha) {}
  explicit constexpr Colour(glm::vec4 v) : r(v.x), g(v.y), b(v.z), a(v.w) {}

  static constexpr Colour White() { return {1, 1, 1, 1}; }
  static constexpr Colour Black() { return {0, 0, 0, 1}; }
  static constexpr Colour Clear() { return {0, 0, 0, 0}; }

  constexpr glm::vec4 ToVec4() const { return {r, g, b, a}; }
  constexpr Colour WithAlpha(float alpha) const { return {r, g, b, alpha}; }

  // Channel by channel, t unclamped.
  static constexpr Colour Lerp(Colour from, Colour to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
            from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
  }

  friend constexpr bool operator==(Colour, Colour) = default;
};

}  // namespace platform
