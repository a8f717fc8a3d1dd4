#include "platform/ui/builtin_sprites.h"

#include <cmath>

#include "platform/ui/sprite_painter.h"

namespace platform {
namespace {

using glm::vec2;

constexpr int kIconSize = 128;
const Colour kInk{0.10f, 0.08f, 0.07f, 1.0f};  // outlines
const Colour kWhite = Colour::White();

// One coloured part of a drawing.
struct Layer {
  Sdf shape;
  Colour colour;
};
using Drawing = std::vector<Layer>;

Sdf Union(const Drawing& d) {
  return [&d](vec2 p) {
    float m = 1e9f;
    for (const Layer& l : d) m = std::min(m, l.shape(p));
    return m;
  };
}

Sdf CircleAt(vec2 c, float r) {
  return [=](vec2 p) { return sdf::Circle(p, c, r); };
}
Sdf EllipseAt(vec2 c, vec2 r, float angle = 0.0f) {
  return [=](vec2 p) { return sdf::Ellipse(p, c, r, angle); };
}
Sdf CapsuleAt(vec2 a, vec2 b, float r) {
  return [=](vec2 p) { return sdf::Capsule(p, a, b, r); };
}
Sdf BoxAt(vec2 c, vec2 half, float round = 0.0f) {
  return [=](vec2 p) { return sdf::Box(p, c, half, round); };
}
Sdf PolygonOf(std::vector<vec2> points) {
  return [pts = std::move(points)](vec2 p) { return sdf::Polygon(p, pts); };
}
Sdf Intersect(Sdf a, Sdf b) {
  return [=](vec2 p) { return std::max(a(p), b(p)); };
}
// A jointed limb: two capsules through a knee.
void Limb(Drawing& d, vec2 a, vec2 knee, vec2 foot, float r, Colour c) {
  d.push_back({CapsuleAt(a, knee, r), c});
  d.push_back({CapsuleAt(knee, foot, r * 0.85f), c});
}
// The same limb on both sides of the centre line x = 0.5.
void Limbs(Drawing& d, vec2 a, vec2 knee, vec2 foot, float r, Colour c) {
  for (float s : {-1.0f, 1.0f}) {
    auto m = [s](vec2 v) { return vec2(0.5f + s * (v.x - 0.5f), v.y); };
    Limb(d, m(a), m(knee), m(foot), r, c);
  }
}

enum class Variant { Plain, Outline, Black };

std::vector<uint8_t> PaintDrawing(const Drawing& d, Variant v) {
  SpritePainter painter(kIconSize, kIconSize);
  Sdf silhouette = Union(d);
  switch (v) {
    case Variant::Black:
      painter.Fill(silhouette, Colour{0.04f, 0.04f, 0.05f, 1.0f});
      return painter.Take();
    case Variant::Outline:
      painter.Fill(silhouette, kWhite, 0.045f);
      [[fallthrough]];
    case Variant::Plain:
      painter.Fill(silhouette, kInk, 0.018f);
      for (const Layer& l : d) painter.Fill(l.shape, l.colour);
      return painter.Take();
  }
  return painter.Take();
}

// --- Insects, seen from above, head up -------------------------------------------------------

Drawing Ant() {
  Colour body{0.32f, 0.18f, 0.10f, 1.0f};
  Colour leg{0.22f, 0.12f, 0.07f, 1.0f};
  Drawing d;
  Limbs(d, {0.5f, 0.62f}, {0.34f, 0.72f}, {0.27f, 0.84f}, 0.013f, leg);
  Limbs(d, {0.5f, 0.58f}, {0.31f, 0.57f}, {0.2f, 0.5f}, 0.013f, leg);
  Limbs(d, {0.5f, 0.55f}, {0.34f, 0.43f}, {0.25f, 0.24f}, 0.013f, leg);
  Limbs(d, {0.47f, 0.8f}, {0.41f, 0.89f}, {0.33f, 0.92f}, 0.01f, leg);
  d.push_back({EllipseAt({0.5f, 0.3f}, {0.12f, 0.17f}), body});
  d.push_back({CircleAt({0.5f, 0.49f}, 0.035f), body});
  d.push_back({EllipseAt({0.5f, 0.6f}, {0.055f, 0.085f}), body});
  d.push_back({CircleAt({0.5f, 0.76f}, 0.075f), body});
  d.push_back({EllipseAt({0.46f, 0.35f}, {0.03f, 0.07f}), Colour{0.5f, 0.32f, 0.2f, 1.0f}});
  return d;
}

Drawing Ladybug() {
  Colour black{0.08f, 0.07f, 0.07f, 1.0f};
  Drawing d;
  Limbs(d, {0.5f, 0.58f}, {0.7f, 0.66f}, {0.8f, 0.72f}, 0.014f, black);
  Limbs(d, {0.5f, 0.46f}, {0.74f, 0.46f}, {0.84f, 0.42f}, 0.014f, black);
  Limbs(d, {0.5f, 0.34f}, {0.7f, 0.26f}, {0.78f, 0.18f}, 0.014f, black);
  d.push_back({EllipseAt({0.5f, 0.74f}, {0.16f, 0.1f}), black});
  d.push_back({CircleAt({0.5f, 0.44f}, 0.3f), Colour{0.88f, 0.13f, 0.1f, 1.0f}});
  d.push_back({CapsuleAt({0.5f, 0.73f}, {0.5f, 0.15f}, 0.008f), black});
  for (vec2 c : {vec2{0.37f, 0.56f}, vec2{0.63f, 0.56f}, vec2{0.34f, 0.37f}, vec2{0.66f, 0.37f},
                 vec2{0.42f, 0.23f}, vec2{0.58f, 0.23f}}) {
    d.push_back({CircleAt(c, 0.052f), black});
  }
  d.push_back({CircleAt({0.43f, 0.79f}, 0.025f), kWhite});
  d.push_back({CircleAt({0.57f, 0.79f}, 0.025f), kWhite});
  return d;
}

Drawing Beetle() {
  Colour shell{0.16f, 0.56f, 0.27f, 1.0f};
  Colour dark{0.09f, 0.32f, 0.15f, 1.0f};
  Drawing d;
  Limbs(d, {0.5f, 0.62f}, {0.68f, 0.7f}, {0.76f, 0.8f}, 0.014f, dark);
  Limbs(d, {0.5f, 0.5f}, {0.74f, 0.5f}, {0.84f, 0.44f}, 0.014f, dark);
  Limbs(d, {0.5f, 0.38f}, {0.72f, 0.3f}, {0.8f, 0.16f}, 0.014f, dark);
  Limbs(d, {0.48f, 0.86f}, {0.43f, 0.91f}, {0.45f, 0.95f}, 0.012f, dark);
  d.push_back({CircleAt({0.5f, 0.8f}, 0.08f), dark});
  d.push_back({EllipseAt({0.5f, 0.67f}, {0.15f, 0.08f}), dark});
  d.push_back({EllipseAt({0.5f, 0.38f}, {0.19f, 0.26f}), shell});
  d.push_back({CapsuleAt({0.5f, 0.62f}, {0.5f, 0.13f}, 0.007f), dark});
  d.push_back({EllipseAt({0.42f, 0.44f}, {0.035f, 0.12f}), Colour{0.45f, 0.8f, 0.5f, 1.0f}});
  return d;
}

Drawing Spider() {
  Colour body{0.22f, 0.16f, 0.24f, 1.0f};
  Colour leg{0.16f, 0.11f, 0.18f, 1.0f};
  Drawing d;
  Limbs(d, {0.5f, 0.64f}, {0.66f, 0.8f}, {0.74f, 0.94f}, 0.012f, leg);
  Limbs(d, {0.5f, 0.62f}, {0.74f, 0.7f}, {0.9f, 0.74f}, 0.012f, leg);
  Limbs(d, {0.5f, 0.6f}, {0.75f, 0.56f}, {0.9f, 0.44f}, 0.012f, leg);
  Limbs(d, {0.5f, 0.58f}, {0.7f, 0.44f}, {0.78f, 0.24f}, 0.012f, leg);
  d.push_back({CircleAt({0.5f, 0.35f}, 0.17f), body});
  d.push_back({CircleAt({0.5f, 0.62f}, 0.1f), body});
  d.push_back({CircleAt({0.46f, 0.68f}, 0.02f), Colour{0.9f, 0.2f, 0.2f, 1.0f}});
  d.push_back({CircleAt({0.54f, 0.68f}, 0.02f), Colour{0.9f, 0.2f, 0.2f, 1.0f}});
  d.push_back({EllipseAt({0.5f, 0.36f}, {0.05f, 0.08f}), Colour{0.55f, 0.2f, 0.3f, 1.0f}});
  return d;
}

Drawing Bee() {
  Colour yellow{0.98f, 0.8f, 0.15f, 1.0f};
  Colour black{0.08f, 0.07f, 0.06f, 1.0f};
  Drawing d;
  d.push_back({EllipseAt({0.33f, 0.6f}, {0.15f, 0.08f}, 25.0f), Colour{0.8f, 0.92f, 1.0f, 1.0f}});
  d.push_back({EllipseAt({0.67f, 0.6f}, {0.15f, 0.08f}, -25.0f), Colour{0.8f, 0.92f, 1.0f, 1.0f}});
  d.push_back({PolygonOf({{0.47f, 0.2f}, {0.53f, 0.2f}, {0.5f, 0.1f}}), black});
  Sdf body = EllipseAt({0.5f, 0.42f}, {0.16f, 0.24f});
  d.push_back({body, yellow});
  for (float y : {0.5f, 0.37f, 0.25f}) {
    d.push_back({Intersect(body, BoxAt({0.5f, y}, {0.2f, 0.03f})), black});
  }
  d.push_back({CircleAt({0.5f, 0.71f}, 0.08f), black});
  Limbs(d, {0.48f, 0.77f}, {0.44f, 0.86f}, {0.38f, 0.9f}, 0.01f, black);
  return d;
}

Drawing Caterpillar() {
  Colour a{0.46f, 0.76f, 0.2f, 1.0f};
  Colour b{0.34f, 0.64f, 0.14f, 1.0f};
  Drawing d;
  for (int i = 0; i < 6; ++i) {
    float y = 0.17f + i * 0.1f;
    float x = 0.5f + 0.05f * std::sin(i * 1.3f);
    d.push_back({CircleAt({x - 0.1f, y}, 0.022f), Colour{0.2f, 0.35f, 0.1f, 1.0f}});
    d.push_back({CircleAt({x + 0.1f, y}, 0.022f), Colour{0.2f, 0.35f, 0.1f, 1.0f}});
    d.push_back({CircleAt({x, y}, 0.09f), i % 2 ? a : b});
  }
  d.push_back({CircleAt({0.5f, 0.8f}, 0.1f), Colour{0.95f, 0.55f, 0.2f, 1.0f}});
  d.push_back({CircleAt({0.46f, 0.83f}, 0.022f), kInk});
  d.push_back({CircleAt({0.54f, 0.83f}, 0.022f), kInk});
  return d;
}

Drawing Cockroach() {
  Colour body{0.45f, 0.25f, 0.12f, 1.0f};
  Colour leg{0.3f, 0.16f, 0.08f, 1.0f};
  Drawing d;
  Limbs(d, {0.48f, 0.76f}, {0.36f, 0.86f}, {0.16f, 0.96f}, 0.008f, leg);
  Limbs(d, {0.5f, 0.6f}, {0.68f, 0.66f}, {0.8f, 0.76f}, 0.012f, leg);
  Limbs(d, {0.5f, 0.5f}, {0.72f, 0.46f}, {0.86f, 0.4f}, 0.012f, leg);
  Limbs(d, {0.5f, 0.4f}, {0.7f, 0.26f}, {0.8f, 0.08f}, 0.012f, leg);
  d.push_back({EllipseAt({0.5f, 0.42f}, {0.16f, 0.3f}), body});
  d.push_back({CapsuleAt({0.5f, 0.62f}, {0.5f, 0.14f}, 0.006f), leg});
  d.push_back({EllipseAt({0.5f, 0.69f}, {0.13f, 0.07f}), Colour{0.62f, 0.42f, 0.22f, 1.0f}});
  d.push_back({CircleAt({0.5f, 0.77f}, 0.05f), leg});
  return d;
}

Drawing Snake() {
  Colour green{0.32f, 0.7f, 0.3f, 1.0f};
  Colour dark{0.2f, 0.48f, 0.2f, 1.0f};
  Drawing d;
  const int n = 14;
  for (int i = 0; i < n; ++i) {
    float t = float(i) / (n - 1);
    vec2 c(0.5f + 0.2f * std::sin(t * 6.0f), 0.14f + 0.62f * t);
    d.push_back({CircleAt(c, 0.045f + 0.03f * t), i % 3 == 0 ? dark : green});
  }
  vec2 head(0.5f + 0.2f * std::sin(6.0f), 0.8f);
  d.push_back({EllipseAt(head, {0.09f, 0.08f}), green});
  d.push_back({CircleAt(head + vec2(-0.035f, 0.025f), 0.018f), kInk});
  d.push_back({CircleAt(head + vec2(0.035f, 0.025f), 0.018f), kInk});
  return d;
}

// --- Other pictures --------------------------------------------------------------------------

std::vector<uint8_t> Coin() {
  SpritePainter p(kIconSize, kIconSize);
  p.Fill(CircleAt({0.5f, 0.5f}, 0.46f), Colour{0.8f, 0.52f, 0.08f, 1.0f});
  p.Fill(CircleAt({0.5f, 0.52f}, 0.42f), Colour{0.98f, 0.78f, 0.2f, 1.0f});
  p.Fill(CircleAt({0.5f, 0.52f}, 0.3f), Colour{0.9f, 0.64f, 0.12f, 1.0f});
  p.Fill(CircleAt({0.5f, 0.53f}, 0.27f), Colour{1.0f, 0.86f, 0.35f, 1.0f});
  std::vector<vec2> star;
  for (int i = 0; i < 10; ++i) {
    float a = glm::radians(90.0f + 36.0f * i);
    float r = i % 2 ? 0.07f : 0.17f;
    star.push_back({0.5f + r * std::cos(a), 0.53f + r * std::sin(a)});
  }
  p.Fill(PolygonOf(star), Colour{0.88f, 0.6f, 0.1f, 1.0f});
  p.Fill(EllipseAt({0.34f, 0.7f}, {0.08f, 0.04f}, 40.0f), Colour{1, 1, 1, 0.55f});
  return p.Take();
}

std::vector<uint8_t> Hand() {
  Drawing d;
  Colour glove{1.0f, 0.97f, 0.93f, 1.0f};
  Colour shade{0.86f, 0.82f, 0.78f, 1.0f};
  d.push_back({BoxAt({0.58f, 0.14f}, {0.15f, 0.06f}, 0.02f), Colour{0.35f, 0.55f, 0.95f, 1.0f}});
  d.push_back({BoxAt({0.56f, 0.37f}, {0.17f, 0.16f}, 0.07f), glove});
  d.push_back({CapsuleAt({0.42f, 0.45f}, {0.42f, 0.86f}, 0.062f), glove});
  d.push_back({CapsuleAt({0.53f, 0.46f}, {0.54f, 0.58f}, 0.058f), glove});
  d.push_back({CapsuleAt({0.64f, 0.45f}, {0.65f, 0.55f}, 0.056f), glove});
  d.push_back({CapsuleAt({0.73f, 0.42f}, {0.74f, 0.5f}, 0.052f), glove});
  d.push_back({CapsuleAt({0.4f, 0.33f}, {0.27f, 0.47f}, 0.056f), glove});
  d.push_back({CapsuleAt({0.48f, 0.5f}, {0.48f, 0.56f}, 0.004f), shade});
  d.push_back({CapsuleAt({0.59f, 0.5f}, {0.59f, 0.54f}, 0.004f), shade});
  d.push_back({CapsuleAt({0.69f, 0.48f}, {0.69f, 0.51f}, 0.004f), shade});
  SpritePainter p(kIconSize, kIconSize);
  Sdf silhouette = Union(d);
  p.Fill(silhouette, kInk, 0.022f);
  for (const Layer& l : d) p.Fill(l.shape, l.colour);
  return p.Take();
}

// White icons with a dark edge, so a button's colour can tint them and they read on any
// background.
std::vector<uint8_t> OutlinedWhite(const Drawing& d) {
  SpritePainter p(kIconSize, kIconSize);
  p.Fill(Union(d), kInk, 0.03f);
  for (const Layer& l : d) p.Fill(l.shape, l.colour);
  return p.Take();
}

std::vector<uint8_t> IconTime() {
  Drawing d;
  vec2 c(0.5f, 0.45f);
  d.push_back({[=](vec2 p) { return std::abs(sdf::Circle(p, c, 0.31f)) - 0.04f; }, kWhite});
  d.push_back({BoxAt({0.5f, 0.86f}, {0.08f, 0.035f}, 0.015f), kWhite});
  d.push_back({CapsuleAt({0.5f, 0.76f}, {0.5f, 0.84f}, 0.025f), kWhite});
  d.push_back({CapsuleAt({0.72f, 0.72f}, {0.77f, 0.77f}, 0.025f), kWhite});
  d.push_back({CapsuleAt(c, {0.5f, 0.66f}, 0.025f), kWhite});
  d.push_back({CapsuleAt(c, {0.63f, 0.4f}, 0.025f), kWhite});
  return OutlinedWhite(d);
}

std::vector<uint8_t> IconSize() {
  Drawing d;
  d.push_back({CircleAt({0.5f, 0.5f}, 0.15f), kWhite});
  for (int i = 0; i < 4; ++i) {
    float a = glm::radians(45.0f + 90.0f * i);
    vec2 dir(std::cos(a), std::sin(a));
    vec2 side(-dir.y, dir.x);
    vec2 base = vec2(0.5f) + dir * 0.22f;
    vec2 tip = vec2(0.5f) + dir * 0.42f;
    d.push_back({CapsuleAt(base, tip - dir * 0.06f, 0.03f), kWhite});
    d.push_back(
        {PolygonOf({tip, tip - dir * 0.12f + side * 0.08f, tip - dir * 0.12f - side * 0.08f}),
         kWhite});
  }
  return OutlinedWhite(d);
}

std::vector<uint8_t> IconSpeed() {
  Drawing d;
  d.push_back({PolygonOf({{0.6f, 0.92f},
                          {0.24f, 0.46f},
                          {0.46f, 0.46f},
                          {0.36f, 0.08f},
                          {0.76f, 0.56f},
                          {0.54f, 0.56f},
                          {0.66f, 0.92f}}),
               kWhite});
  return OutlinedWhite(d);
}

std::vector<uint8_t> JoystickBackground() {
  SpritePainter p(256, 256);
  p.Fill(CircleAt({0.5f, 0.5f}, 0.48f), Colour{1, 1, 1, 0.22f});
  p.Stroke(CircleAt({0.5f, 0.5f}, 0.465f), 0.025f, Colour{1, 1, 1, 0.85f});
  for (int i = 0; i < 4; ++i) {
    float a = glm::radians(90.0f * i);
    vec2 dir(std::cos(a), std::sin(a));
    vec2 side(-dir.y, dir.x);
    vec2 tip = vec2(0.5f) + dir * 0.42f;
    p.Fill(PolygonOf({tip, tip - dir * 0.07f + side * 0.06f, tip - dir * 0.07f - side * 0.06f}),
           Colour{1, 1, 1, 0.7f});
  }
  return p.Take();
}

std::vector<uint8_t> JoystickHandle() {
  SpritePainter p(kIconSize, kIconSize);
  p.Fill(CircleAt({0.5f, 0.48f}, 0.46f), Colour{0, 0, 0, 0.25f});
  p.Fill(CircleAt({0.5f, 0.5f}, 0.44f), [](vec2 q) {
    float shade = 0.82f + 0.18f * std::clamp((q.y - 0.06f) / 0.88f, 0.0f, 1.0f);
    return Colour{shade, shade, shade, 1.0f};
  });
  p.Stroke(CircleAt({0.5f, 0.5f}, 0.43f), 0.02f, Colour{0.6f, 0.6f, 0.62f, 1.0f});
  return p.Take();
}

std::vector<uint8_t> Flat(int size, Sdf shape) {
  SpritePainter p(size, size);
  p.Fill(shape, kWhite);
  return p.Take();
}

}  // namespace

std::vector<BuiltinSprite> BuiltinSprites() {
  std::vector<BuiltinSprite> out;
  out.push_back({"white", 4, [] { return std::vector<uint8_t>(4 * 4 * 4, 255); }});
  out.push_back({"circle", kIconSize, [] {
                   return Flat(kIconSize, CircleAt({0.5f, 0.5f}, 0.5f));
                 }});
  out.push_back({"ring", kIconSize, [] {
                   return Flat(kIconSize, [](vec2 p) {
                     return std::abs(sdf::Circle(p, {0.5f, 0.5f}, 0.45f)) - 0.05f;
                   });
                 }});
  out.push_back({"rounded_rect", 64, [] {
                   return Flat(64, BoxAt({0.5f, 0.5f}, {0.5f, 0.5f}, 0.2f));
                 }});
  // Tighter corners than rounded_rect, for large panels such as a dialog card.
  out.push_back({"card", kIconSize, [] {
                   return Flat(kIconSize, BoxAt({0.5f, 0.5f}, {0.5f, 0.5f}, 0.07f));
                 }});
  out.push_back({"star", kIconSize, [] {
                   std::vector<vec2> star;
                   for (int i = 0; i < 10; ++i) {
                     float a = glm::radians(90.0f + 36.0f * i);
                     float r = i % 2 ? 0.2f : 0.48f;
                     star.push_back({0.5f + r * std::cos(a), 0.47f + r * std::sin(a)});
                   }
                   return Flat(kIconSize, PolygonOf(star));
                 }});
  out.push_back({"coin", kIconSize, Coin});
  out.push_back({"hand", kIconSize, Hand});
  out.push_back({"icon_time", kIconSize, IconTime});
  out.push_back({"icon_size", kIconSize, IconSize});
  out.push_back({"icon_speed", kIconSize, IconSpeed});
  out.push_back({"joystick_background", 256, JoystickBackground});
  out.push_back({"joystick_handle", kIconSize, JoystickHandle});

  struct Kind {
    const char* name;
    Drawing (*draw)();
  };
  const Kind kinds[] = {
      {"ant", Ant}, {"ladybug", Ladybug},         {"beetle", Beetle},       {"spider", Spider},
      {"bee", Bee}, {"caterpillar", Caterpillar}, {"cockroach", Cockroach}, {"snake", Snake}};
  for (const Kind& k : kinds) {
    std::string base = std::string("insect_") + k.name;
    auto draw = k.draw;
    out.push_back({base, kIconSize, [draw] { return PaintDrawing(draw(), Variant::Plain); }});
    out.push_back(
        {base + "_outline", kIconSize, [draw] { return PaintDrawing(draw(), Variant::Outline); }});
    out.push_back(
        {base + "_black", kIconSize, [draw] { return PaintDrawing(draw(), Variant::Black); }});
  }
  return out;
}

}  // namespace platform
