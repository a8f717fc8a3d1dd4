/*
 * Paints the HUD's coin, pointing hand and three button icons in code, from distance shapes laid
 * out in a unit square with y upwards. The coin is filled straight into its painter, each shape
 * over the one before. The hand and the icons first collect their shapes as layers, so that one
 * dark outline can be laid under all of them together. RegisterHudSprites then ties each painting
 * function to a sprite name.
 */
#include "ui/hud_sprites.h"

#include <cmath>

#include "platform/ui.h"

namespace game {
namespace {

using glm::vec2;
using platform::Colour;
using platform::PaintLayers;
using platform::Sdf;
using platform::Silhouette;
using platform::SpriteDrawing;
using platform::SpritePainter;
namespace sdf = platform::sdf;
namespace shape = platform::shape;

// Shared by the painters and their registration, so the size registered is the size painted. The
// shapes are given in fractions and follow a change here.
constexpr int kIconSize = 128;
const Colour kInk{0.10f, 0.08f, 0.07f, 1.0f};  // outlines
const Colour kWhite = Colour::White();

std::vector<uint8_t> Coin() {
  SpritePainter p(kIconSize, kIconSize);
  p.Fill(shape::Circle({0.5f, 0.5f}, 0.46f), Colour{0.8f, 0.52f, 0.08f, 1.0f});
  // Each smaller disc leaves a ring of the last one showing, so the order matters. The raised
  // centre makes the rim thicker below, 0.06 against 0.02 at the top, which gives the coin its
  // depth.
  p.Fill(shape::Circle({0.5f, 0.52f}, 0.42f), Colour{0.98f, 0.78f, 0.2f, 1.0f});
  p.Fill(shape::Circle({0.5f, 0.52f}, 0.3f), Colour{0.9f, 0.64f, 0.12f, 1.0f});
  p.Fill(shape::Circle({0.5f, 0.53f}, 0.27f), Colour{1.0f, 0.86f, 0.35f, 1.0f});
  std::vector<vec2> star;
  for (int i = 0; i < 10; ++i) {
    // Ten corners 36 degrees apart, alternating between the outer radius 0.17 and the inner 0.07,
    // make a five-pointed star. Starting at 90 degrees puts a tip straight up, at (0.5, 0.70).
    float a = glm::radians(90.0f + 36.0f * i);
    float r = i % 2 ? 0.07f : 0.17f;
    star.push_back({0.5f + r * std::cos(a), 0.53f + r * std::sin(a)});
  }
  p.Fill(shape::Polygon(star), Colour{0.88f, 0.6f, 0.1f, 1.0f});
  p.Fill(shape::Ellipse({0.34f, 0.7f}, {0.08f, 0.04f}, 40.0f), Colour{1, 1, 1, 0.55f});
  return p.Take();
}

std::vector<uint8_t> Hand() {
  SpriteDrawing d;
  Colour glove{1.0f, 0.97f, 0.93f, 1.0f};
  Colour shade{0.86f, 0.82f, 0.78f, 1.0f};
  d.push_back(
      {shape::Box({0.58f, 0.14f}, {0.15f, 0.06f}, 0.02f), Colour{0.35f, 0.55f, 0.95f, 1.0f}});
  d.push_back({shape::Box({0.56f, 0.37f}, {0.17f, 0.16f}, 0.07f), glove});
  d.push_back({shape::Capsule({0.42f, 0.45f}, {0.42f, 0.86f}, 0.062f), glove});
  d.push_back({shape::Capsule({0.53f, 0.46f}, {0.54f, 0.58f}, 0.058f), glove});
  d.push_back({shape::Capsule({0.64f, 0.45f}, {0.65f, 0.55f}, 0.056f), glove});
  d.push_back({shape::Capsule({0.73f, 0.42f}, {0.74f, 0.5f}, 0.052f), glove});
  d.push_back({shape::Capsule({0.4f, 0.33f}, {0.27f, 0.47f}, 0.056f), glove});
  // Fingers of one colour would run together, so thin shaded lines part them: x 0.48 lies between
  // the fingers at 0.42 and 0.53. They come after the glove shapes, which would cover them.
  d.push_back({shape::Capsule({0.48f, 0.5f}, {0.48f, 0.56f}, 0.004f), shade});
  d.push_back({shape::Capsule({0.59f, 0.5f}, {0.59f, 0.54f}, 0.004f), shade});
  d.push_back({shape::Capsule({0.69f, 0.48f}, {0.69f, 0.51f}, 0.004f), shade});
  SpritePainter p(kIconSize, kIconSize);
  Sdf silhouette = Silhouette(d);
  // The ink goes down first, under the merged shape of all layers, so only its margin stays
  // visible and no outline runs between the fingers.
  p.Fill(silhouette, kInk, 0.022f);
  PaintLayers(p, d);
  return p.Take();
}

// White icons with a dark edge, so a button's colour can tint them and they read on any
// background.
std::vector<uint8_t> OutlinedWhite(const SpriteDrawing& d) {
  SpritePainter p(kIconSize, kIconSize);
  p.Fill(Silhouette(d), kInk, 0.03f);
  PaintLayers(p, d);
  return p.Take();
}

std::vector<uint8_t> IconTime() {
  SpriteDrawing d;
  vec2 c(0.5f, 0.45f);
  // Taking the absolute distance to the circle and subtracting 0.04 leaves a band from radius 0.27
  // to 0.35. At the centre the result is 0.31 - 0.04 = 0.27, positive and so outside, which keeps
  // the dial hollow for the clock's hands.
  d.push_back({[=](vec2 p) { return std::abs(sdf::Circle(p, c, 0.31f)) - 0.04f; }, kWhite});
  d.push_back({shape::Box({0.5f, 0.86f}, {0.08f, 0.035f}, 0.015f), kWhite});
  d.push_back({shape::Capsule({0.5f, 0.76f}, {0.5f, 0.84f}, 0.025f), kWhite});
  d.push_back({shape::Capsule({0.72f, 0.72f}, {0.77f, 0.77f}, 0.025f), kWhite});
  d.push_back({shape::Capsule(c, {0.5f, 0.66f}, 0.025f), kWhite});
  d.push_back({shape::Capsule(c, {0.63f, 0.4f}, 0.025f), kWhite});
  return OutlinedWhite(d);
}

std::vector<uint8_t> IconSize() {
  SpriteDrawing d;
  d.push_back({shape::Circle({0.5f, 0.5f}, 0.15f), kWhite});
  for (int i = 0; i < 4; ++i) {
    float a = glm::radians(45.0f + 90.0f * i);
    vec2 dir(std::cos(a), std::sin(a));
    vec2 side(-dir.y, dir.x);
    vec2 base = vec2(0.5f) + dir * 0.22f;
    vec2 tip = vec2(0.5f) + dir * 0.42f;
    // The shaft stops 0.06 short of the tip, so its round end stays hidden within the arrowhead,
    // which is 0.12 long, and the point stays sharp.
    d.push_back({shape::Capsule(base, tip - dir * 0.06f, 0.03f), kWhite});
    d.push_back(
        {shape::Polygon({tip, tip - dir * 0.12f + side * 0.08f, tip - dir * 0.12f - side * 0.08f}),
         kWhite});
  }
  return OutlinedWhite(d);
}

std::vector<uint8_t> IconSpeed() {
  SpriteDrawing d;
  // The corners run in order round the bolt, with notches at (0.46, 0.46) and (0.54, 0.56);
  // swapping two would make the outline cross itself.
  d.push_back({shape::Polygon({{0.6f, 0.92f},
                               {0.24f, 0.46f},
                               {0.46f, 0.46f},
                               {0.36f, 0.08f},
                               {0.76f, 0.56f},
                               {0.54f, 0.56f},
                               {0.66f, 0.92f}}),
               kWhite});
  return OutlinedWhite(d);
}

}  // namespace

void RegisterHudSprites() {
  using platform::Sprites;
  // Hands over the function itself, not its pixels, so nothing is painted at this point.
  Sprites::RegisterPainted("coin", kIconSize, kIconSize, Coin);
  Sprites::RegisterPainted("hand", kIconSize, kIconSize, Hand);
  Sprites::RegisterPainted("icon_time", kIconSize, kIconSize, IconTime);
  Sprites::RegisterPainted("icon_size", kIconSize, kIconSize, IconSize);
  Sprites::RegisterPainted("icon_speed", kIconSize, kIconSize, IconSpeed);
}

}  // namespace game
