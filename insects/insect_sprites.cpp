/*
 * Builds each icon as a list of coloured shapes and registers a painter for it under three names.
 * Coordinates are fractions of the icon, with y growing towards the head, so a drawing does not
 * depend on the pixel size. List order is paint order: limbs and wings come first so the body
 * hides their inner ends, and markings and eyes come last. A registered painter runs its drawing
 * function afresh and passes the list to PaintDrawing, which adds the borders or reduces it to one
 * dark shape.
 */
#include "insects/insect_sprites.h"

#include <cmath>
#include <string>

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
namespace shape = platform::shape;

// Used both for the registered size and for the painter's canvas, which have to agree. Changing it
// alters the sharpness of the icons, not their layout.
constexpr int kIconSize = 128;
const Colour kInk{0.10f, 0.08f, 0.07f, 1.0f};  // outlines
const Colour kWhite = Colour::White();

// A jointed limb: two capsules through a knee.
void Limb(SpriteDrawing& d, vec2 a, vec2 knee, vec2 foot, float r, Colour c) {
  // Both capsules end at the knee, so the joint is rounded without a shape of its own; the lower
  // one is slightly thinner.
  d.push_back({shape::Capsule(a, knee, r), c});
  d.push_back({shape::Capsule(knee, foot, r * 0.85f), c});
}
// The same limb on both sides of the centre line x = 0.5.
void Limbs(SpriteDrawing& d, vec2 a, vec2 knee, vec2 foot, float r, Colour c) {
  for (float s : {-1.0f, 1.0f}) {
    // With s = 1 the point stays where it is, with s = -1 its x becomes 1 - x: 0.34 turns into
    // 0.66. Callers may therefore give either side, and a start at x = 0.5 is shared by both
    // limbs.
    auto m = [s](vec2 v) { return vec2(0.5f + s * (v.x - 0.5f), v.y); };
    Limb(d, m(a), m(knee), m(foot), r, c);
  }
}

enum class Variant { Plain, Outline, Black };

// The borders are filled from the silhouette of the whole drawing, so they run around the insect
// as one shape and not around each part. The black variant needs no layers, since the part colours
// would not show.
std::vector<uint8_t> PaintDrawing(const SpriteDrawing& d, Variant v) {
  SpritePainter painter(kIconSize, kIconSize);
  Sdf silhouette = Silhouette(d);
  switch (v) {
    case Variant::Black:
      painter.Fill(silhouette, Colour{0.04f, 0.04f, 0.05f, 1.0f});
      return painter.Take();
    case Variant::Outline:
      painter.Fill(silhouette, kWhite, 0.045f);
      // The white goes down first and the narrower ink border covers its inner part, leaving a
      // white ring 0.045 - 0.018 = 0.027 wide, about 3.5 of the 128 pixels.
      [[fallthrough]];
    case Variant::Plain:
      painter.Fill(silhouette, kInk, 0.018f);
      PaintLayers(painter, d);
      return painter.Take();
  }
  return painter.Take();
}

// --- Insects, seen from above, head up -------------------------------------------------------

SpriteDrawing Ant() {
  Colour body{0.32f, 0.18f, 0.10f, 1.0f};
  Colour leg{0.22f, 0.12f, 0.07f, 1.0f};
  SpriteDrawing d;
  Limbs(d, {0.5f, 0.62f}, {0.34f, 0.72f}, {0.27f, 0.84f}, 0.013f, leg);
  Limbs(d, {0.5f, 0.58f}, {0.31f, 0.57f}, {0.2f, 0.5f}, 0.013f, leg);
  Limbs(d, {0.5f, 0.55f}, {0.34f, 0.43f}, {0.25f, 0.24f}, 0.013f, leg);
  Limbs(d, {0.47f, 0.8f}, {0.41f, 0.89f}, {0.33f, 0.92f}, 0.01f, leg);
  d.push_back({shape::Ellipse({0.5f, 0.3f}, {0.12f, 0.17f}), body});
  d.push_back({shape::Circle({0.5f, 0.49f}, 0.035f), body});
  d.push_back({shape::Ellipse({0.5f, 0.6f}, {0.055f, 0.085f}), body});
  d.push_back({shape::Circle({0.5f, 0.76f}, 0.075f), body});
  // A lighter patch left of the centre line, added after the abdomen so that it reads as a shine
  // on it.
  d.push_back({shape::Ellipse({0.46f, 0.35f}, {0.03f, 0.07f}), Colour{0.5f, 0.32f, 0.2f, 1.0f}});
  return d;
}

SpriteDrawing Ladybug() {
  Colour black{0.08f, 0.07f, 0.07f, 1.0f};
  SpriteDrawing d;
  Limbs(d, {0.5f, 0.58f}, {0.7f, 0.66f}, {0.8f, 0.72f}, 0.014f, black);
  Limbs(d, {0.5f, 0.46f}, {0.74f, 0.46f}, {0.84f, 0.42f}, 0.014f, black);
  Limbs(d, {0.5f, 0.34f}, {0.7f, 0.26f}, {0.78f, 0.18f}, 0.014f, black);
  d.push_back({shape::Ellipse({0.5f, 0.74f}, {0.16f, 0.1f}), black});
  // The shell comes after the head and overlaps it: the shell reaches up to y = 0.74, while the
  // head starts at 0.64.
  d.push_back({shape::Circle({0.5f, 0.44f}, 0.3f), Colour{0.88f, 0.13f, 0.1f, 1.0f}});
  d.push_back({shape::Capsule({0.5f, 0.73f}, {0.5f, 0.15f}, 0.008f), black});
  for (vec2 c : {vec2{0.37f, 0.56f}, vec2{0.63f, 0.56f}, vec2{0.34f, 0.37f}, vec2{0.66f, 0.37f},
                 vec2{0.42f, 0.23f}, vec2{0.58f, 0.23f}}) {
    d.push_back({shape::Circle(c, 0.052f), black});
  }
  d.push_back({shape::Circle({0.43f, 0.79f}, 0.025f), kWhite});
  d.push_back({shape::Circle({0.57f, 0.79f}, 0.025f), kWhite});
  return d;
}

SpriteDrawing Beetle() {
  Colour shell{0.16f, 0.56f, 0.27f, 1.0f};
  Colour dark{0.09f, 0.32f, 0.15f, 1.0f};
  SpriteDrawing d;
  Limbs(d, {0.5f, 0.62f}, {0.68f, 0.7f}, {0.76f, 0.8f}, 0.014f, dark);
  Limbs(d, {0.5f, 0.5f}, {0.74f, 0.5f}, {0.84f, 0.44f}, 0.014f, dark);
  Limbs(d, {0.5f, 0.38f}, {0.72f, 0.3f}, {0.8f, 0.16f}, 0.014f, dark);
  Limbs(d, {0.48f, 0.86f}, {0.43f, 0.91f}, {0.45f, 0.95f}, 0.012f, dark);
  d.push_back({shape::Circle({0.5f, 0.8f}, 0.08f), dark});
  d.push_back({shape::Ellipse({0.5f, 0.67f}, {0.15f, 0.08f}), dark});
  d.push_back({shape::Ellipse({0.5f, 0.38f}, {0.19f, 0.26f}), shell});
  d.push_back({shape::Capsule({0.5f, 0.62f}, {0.5f, 0.13f}, 0.007f), dark});
  d.push_back({shape::Ellipse({0.42f, 0.44f}, {0.035f, 0.12f}), Colour{0.45f, 0.8f, 0.5f, 1.0f}});
  return d;
}

SpriteDrawing Spider() {
  Colour body{0.22f, 0.16f, 0.24f, 1.0f};
  Colour leg{0.16f, 0.11f, 0.18f, 1.0f};
  SpriteDrawing d;
  // Four calls make eight legs, since each one draws a mirrored pair.
  Limbs(d, {0.5f, 0.64f}, {0.66f, 0.8f}, {0.74f, 0.94f}, 0.012f, leg);
  Limbs(d, {0.5f, 0.62f}, {0.74f, 0.7f}, {0.9f, 0.74f}, 0.012f, leg);
  Limbs(d, {0.5f, 0.6f}, {0.75f, 0.56f}, {0.9f, 0.44f}, 0.012f, leg);
  Limbs(d, {0.5f, 0.58f}, {0.7f, 0.44f}, {0.78f, 0.24f}, 0.012f, leg);
  d.push_back({shape::Circle({0.5f, 0.35f}, 0.17f), body});
  d.push_back({shape::Circle({0.5f, 0.62f}, 0.1f), body});
  d.push_back({shape::Circle({0.46f, 0.68f}, 0.02f), Colour{0.9f, 0.2f, 0.2f, 1.0f}});
  d.push_back({shape::Circle({0.54f, 0.68f}, 0.02f), Colour{0.9f, 0.2f, 0.2f, 1.0f}});
  d.push_back({shape::Ellipse({0.5f, 0.36f}, {0.05f, 0.08f}), Colour{0.55f, 0.2f, 0.3f, 1.0f}});
  return d;
}

SpriteDrawing Bee() {
  Colour yellow{0.98f, 0.8f, 0.15f, 1.0f};
  Colour black{0.08f, 0.07f, 0.06f, 1.0f};
  SpriteDrawing d;
  d.push_back(
      {shape::Ellipse({0.33f, 0.6f}, {0.15f, 0.08f}, 25.0f), Colour{0.8f, 0.92f, 1.0f, 1.0f}});
  d.push_back(
      {shape::Ellipse({0.67f, 0.6f}, {0.15f, 0.08f}, -25.0f), Colour{0.8f, 0.92f, 1.0f, 1.0f}});
  d.push_back({shape::Polygon({{0.47f, 0.2f}, {0.53f, 0.2f}, {0.5f, 0.1f}}), black});
  // Kept in a variable because the same outline is filled in yellow and then used to cut the
  // stripes.
  Sdf body = shape::Ellipse({0.5f, 0.42f}, {0.16f, 0.24f});
  d.push_back({body, yellow});
  for (float y : {0.5f, 0.37f, 0.25f}) {
    // The intersection keeps each stripe inside the curved edge of the body, whatever its height,
    // so the stripes cannot change the silhouette.
    d.push_back({shape::Intersect(body, shape::Box({0.5f, y}, {0.2f, 0.03f})), black});
  }
  d.push_back({shape::Circle({0.5f, 0.71f}, 0.08f), black});
  Limbs(d, {0.48f, 0.77f}, {0.44f, 0.86f}, {0.38f, 0.9f}, 0.01f, black);
  return d;
}

SpriteDrawing Caterpillar() {
  Colour a{0.46f, 0.76f, 0.2f, 1.0f};
  Colour b{0.34f, 0.64f, 0.14f, 1.0f};
  SpriteDrawing d;
  for (int i = 0; i < 6; ++i) {
    float y = 0.17f + i * 0.1f;
    // The sine shifts segments sideways by at most 0.05. Centres are 0.1 apart in y and the radius
    // is 0.09, so neighbours still overlap and the body has no gaps.
    float x = 0.5f + 0.05f * std::sin(i * 1.3f);
    // The feet reach 0.122 from the segment's centre, so only their outer part shows once the
    // segment is painted over them.
    d.push_back({shape::Circle({x - 0.1f, y}, 0.022f), Colour{0.2f, 0.35f, 0.1f, 1.0f}});
    d.push_back({shape::Circle({x + 0.1f, y}, 0.022f), Colour{0.2f, 0.35f, 0.1f, 1.0f}});
    d.push_back({shape::Circle({x, y}, 0.09f), i % 2 ? a : b});
  }
  d.push_back({shape::Circle({0.5f, 0.8f}, 0.1f), Colour{0.95f, 0.55f, 0.2f, 1.0f}});
  d.push_back({shape::Circle({0.46f, 0.83f}, 0.022f), kInk});
  d.push_back({shape::Circle({0.54f, 0.83f}, 0.022f), kInk});
  return d;
}

SpriteDrawing Cockroach() {
  Colour body{0.45f, 0.25f, 0.12f, 1.0f};
  Colour leg{0.3f, 0.16f, 0.08f, 1.0f};
  SpriteDrawing d;
  Limbs(d, {0.48f, 0.76f}, {0.36f, 0.86f}, {0.16f, 0.96f}, 0.008f, leg);
  Limbs(d, {0.5f, 0.6f}, {0.68f, 0.66f}, {0.8f, 0.76f}, 0.012f, leg);
  Limbs(d, {0.5f, 0.5f}, {0.72f, 0.46f}, {0.86f, 0.4f}, 0.012f, leg);
  Limbs(d, {0.5f, 0.4f}, {0.7f, 0.26f}, {0.8f, 0.08f}, 0.012f, leg);
  d.push_back({shape::Ellipse({0.5f, 0.42f}, {0.16f, 0.3f}), body});
  d.push_back({shape::Capsule({0.5f, 0.62f}, {0.5f, 0.14f}, 0.006f), leg});
  d.push_back({shape::Ellipse({0.5f, 0.69f}, {0.13f, 0.07f}), Colour{0.62f, 0.42f, 0.22f, 1.0f}});
  d.push_back({shape::Circle({0.5f, 0.77f}, 0.05f), leg});
  return d;
}

SpriteDrawing Snake() {
  Colour green{0.32f, 0.7f, 0.3f, 1.0f};
  Colour dark{0.2f, 0.48f, 0.2f, 1.0f};
  SpriteDrawing d;
  const int n = 14;
  for (int i = 0; i < n; ++i) {
    // Dividing by n - 1 makes t run from exactly 0 at the tail to 1 at the neck, where the radius
    // has grown from 0.045 to 0.075.
    float t = float(i) / (n - 1);
    vec2 c(0.5f + 0.2f * std::sin(t * 6.0f), 0.14f + 0.62f * t);
    d.push_back({shape::Circle(c, 0.045f + 0.03f * t), i % 3 == 0 ? dark : green});
  }
  // Repeats the body's sideways formula at t = 1, which puts the head straight above the last
  // circle. A change to the curve in the loop has to be made here too.
  vec2 head(0.5f + 0.2f * std::sin(6.0f), 0.8f);
  d.push_back({shape::Ellipse(head, {0.09f, 0.08f}), green});
  d.push_back({shape::Circle(head + vec2(-0.035f, 0.025f), 0.018f), kInk});
  d.push_back({shape::Circle(head + vec2(0.035f, 0.025f), 0.018f), kInk});
  return d;
}

}  // namespace

void RegisterInsectSprites() {
  struct Kind {
    const char* name;
    SpriteDrawing (*draw)();
  };
  const Kind kinds[] = {
      {"ant", Ant}, {"ladybug", Ladybug},         {"beetle", Beetle},       {"spider", Spider},
      {"bee", Bee}, {"caterpillar", Caterpillar}, {"cockroach", Cockroach}, {"snake", Snake}};
  for (const Kind& k : kinds) {
    std::string base = std::string("insect_") + k.name;
    // The painter callback captures this copy and the variant by value because it can run after
    // this function has returned, when the table and the loop variable are gone.
    auto draw = k.draw;
    auto add = [&](const char* suffix, Variant v) {
      platform::Sprites::RegisterPainted(base + suffix, kIconSize, kIconSize,
                                         [draw, v] { return PaintDrawing(draw(), v); });
    };
    add("", Variant::Plain);
    add("_outline", Variant::Outline);
    add("_black", Variant::Black);
  }
}

}  // namespace game
