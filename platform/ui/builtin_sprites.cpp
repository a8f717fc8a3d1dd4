/*
 * Paints the engine's built-in sprites in code and lists them by name, pixel size and paint
 * routine. BuiltinSprites only builds the list; nothing is painted until a caller invokes an
 * entry's paint. The routines share no mutable state, so they can run in any order. Shapes are
 * placed in fractions of the sprite, with 0.5 as the middle, so they do not depend on the pixel
 * size.
 */
#include "platform/ui/builtin_sprites.h"

#include <cmath>

#include "platform/ui/sprite_shapes.h"

namespace platform {
namespace {

using glm::vec2;

constexpr int kIconSize = 128;
const Colour kWhite = Colour::White();

std::vector<uint8_t> JoystickBackground() {
  SpritePainter p(256, 256);
  p.Fill(shape::Circle({0.5f, 0.5f}, 0.48f), Colour{1, 1, 1, 0.22f});
  p.Stroke(shape::Circle({0.5f, 0.5f}, 0.465f), 0.025f, Colour{1, 1, 1, 0.85f});
  // Four arrowheads, a quarter turn apart. side is dir turned by 90 degrees, so for i = 0 the tip
  // is (0.92, 0.5) and the base corners are (0.85, 0.56) and (0.85, 0.44).
  for (int i = 0; i < 4; ++i) {
    float a = glm::radians(90.0f * i);
    vec2 dir(std::cos(a), std::sin(a));
    vec2 side(-dir.y, dir.x);
    vec2 tip = vec2(0.5f) + dir * 0.42f;
    p.Fill(
        shape::Polygon({tip, tip - dir * 0.07f + side * 0.06f, tip - dir * 0.07f - side * 0.06f}),
        Colour{1, 1, 1, 0.7f});
  }
  return p.Take();
}

std::vector<uint8_t> JoystickHandle() {
  SpritePainter p(kIconSize, kIconSize);
  p.Fill(shape::Circle({0.5f, 0.48f}, 0.46f), Colour{0, 0, 0, 0.25f});
  p.Fill(shape::Circle({0.5f, 0.5f}, 0.44f), [](vec2 q) {
    // Shade runs from 0.82 at q.y = 0.06 to 1.0 at 0.94, the two ends of the 0.44 circle; the
    // clamp holds it in that range beyond them.
    float shade = 0.82f + 0.18f * std::clamp((q.y - 0.06f) / 0.88f, 0.0f, 1.0f);
    return Colour{shade, shade, shade, 1.0f};
  });
  p.Stroke(shape::Circle({0.5f, 0.5f}, 0.43f), 0.02f, Colour{0.6f, 0.6f, 0.62f, 1.0f});
  return p.Take();
}

std::vector<uint8_t> Flat(int size, Sdf outline) {
  SpritePainter p(size, size);
  p.Fill(outline, kWhite);
  return p.Take();
}

}  // namespace

std::vector<BuiltinSprite> BuiltinSprites() {
  std::vector<BuiltinSprite> out;
  out.push_back({"white", 4, [] { return std::vector<uint8_t>(4 * 4 * 4, 255); }});
  out.push_back({"circle", kIconSize, [] {
                   return Flat(kIconSize, shape::Circle({0.5f, 0.5f}, 0.5f));
                 }});
  out.push_back({"ring", kIconSize, [] {
                   return Flat(kIconSize, [](vec2 p) {
                     // The distance to the 0.45 circle's edge, less 0.05, is negative between
                     // radius 0.40 and 0.50, so the band reaches exactly to the sprite's sides.
                     return std::abs(sdf::Circle(p, {0.5f, 0.5f}, 0.45f)) - 0.05f;
                   });
                 }});
  out.push_back({"rounded_rect", 64, [] {
                   return Flat(64, shape::Box({0.5f, 0.5f}, {0.5f, 0.5f}, 0.2f));
                 }});
  // Tighter corners than rounded_rect, for large panels such as a dialog card.
  out.push_back({"card", kIconSize, [] {
                   return Flat(kIconSize, shape::Box({0.5f, 0.5f}, {0.5f, 0.5f}, 0.07f));
                 }});
  out.push_back({"star", kIconSize, [] {
                   std::vector<vec2> star;
                   // Points 36 degrees apart alternate between radius 0.48 (even i) and 0.2 (odd
                   // i), giving five tips; the first is at (0.5, 0.95).
                   for (int i = 0; i < 10; ++i) {
                     float a = glm::radians(90.0f + 36.0f * i);
                     float r = i % 2 ? 0.2f : 0.48f;
                     star.push_back({0.5f + r * std::cos(a), 0.47f + r * std::sin(a)});
                   }
                   return Flat(kIconSize, shape::Polygon(star));
                 }});
  out.push_back({"joystick_background", 256, JoystickBackground});
  out.push_back({"joystick_handle", kIconSize, JoystickHandle});
  return out;
}

}  // namespace platform
