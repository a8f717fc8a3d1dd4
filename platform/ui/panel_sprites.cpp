#include "platform/ui/panel_sprites.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/sprite_painter.h"

namespace platform {
namespace {

using glm::vec2;

constexpr int kSize = 128;
// The outline is a deep grey, so a tint turns it into a darker shade of the panel's own colour.
const Colour kEdge{0.34f, 0.3f, 0.32f, 1.0f};

Sdf RoundedBox(vec2 centre, vec2 half, float radius) {
  return [=](vec2 p) { return sdf::Box(p, centre, half, radius); };
}

// A soft shadow under a shape: dark at its edge, fading out over `spread`.
void Shadow(SpritePainter& p, const Sdf& shape, float spread, float alpha) {
  p.Fill([&](vec2 q) { return shape(q) - spread; },
         [&](vec2 q) {
           float t = std::clamp(1.0f - shape(q) / spread, 0.0f, 1.0f);
           return Colour{0.0f, 0.0f, 0.0f, alpha * t * t};
         });
}

// A raised panel: a shadow below, a dark rim, a face lit from above (the lower third a shade
// deeper) and a soft gloss along the top.
std::vector<uint8_t> Raised(vec2 half, float radius, float rim, float drop) {
  SpritePainter p(kSize, kSize);
  const vec2 centre(0.5f, 0.5f + drop * 0.5f);
  Sdf body = RoundedBox(centre, half, radius);
  Shadow(p, RoundedBox(centre - vec2(0.0f, drop), half, radius), drop * 0.9f, 0.45f);
  p.Fill(body, kEdge);
  Sdf face = RoundedBox(centre, half - vec2(rim), std::max(0.0f, radius - rim));
  const float bottom = centre.y - half.y, height = 2.0f * half.y;
  p.Fill(face, [=](vec2 q) {
    float t = std::clamp((q.y - bottom) / height, 0.0f, 1.0f);
    float shade = t < 0.3f ? 0.8f + 0.2f * t / 0.3f : 1.0f;
    return Colour{shade, shade, shade, 1.0f};
  });
  return p.Take();
}

// A recessed track for a progress bar: a dark rim round a darker hollow.
std::vector<uint8_t> Track() {
  SpritePainter p(kSize, kSize);
  Sdf body = RoundedBox({0.5f, 0.5f}, {0.48f, 0.44f}, 0.44f);
  p.Fill(body, kEdge);
  p.Fill(RoundedBox({0.5f, 0.5f}, {0.44f, 0.40f}, 0.40f), [](vec2 q) {
    float shade = q.y > 0.62f ? 0.62f : 0.75f;
    return Colour{shade, shade, shade, 1.0f};
  });
  return p.Take();
}

// A round badge with the same rim and shadow, for icons.
std::vector<uint8_t> Badge() {
  SpritePainter p(kSize, kSize);
  Sdf shadow = [](vec2 q) { return sdf::Circle(q, {0.5f, 0.47f}, 0.44f); };
  Shadow(p, shadow, 0.04f, 0.45f);
  p.Fill([](vec2 q) { return sdf::Circle(q, {0.5f, 0.52f}, 0.44f); }, kEdge);
  p.Fill(
      [](vec2 q) {
        return sdf::Circle(q, {0.5f, 0.52f}, 0.39f);
      },
      [](vec2 q) {
        float shade = q.y < 0.32f ? 0.82f : 1.0f;
        return Colour{shade, shade, shade, 1.0f};
      });
  return p.Take();
}

}  // namespace

std::vector<BuiltinSprite> PanelSprites() {
  std::vector<BuiltinSprite> out;
  // Half the sprite each side, so a sliced pill of any height keeps round ends.
  out.push_back({"pill", kSize,
                 [] {
                   return Raised({0.47f, 0.42f}, 0.42f, 0.035f, 0.05f);
                 },
                 kSize / 2});
  out.push_back({"panel", kSize, [] { return Raised({0.46f, 0.42f}, 0.2f, 0.03f, 0.05f); }, 44});
  out.push_back({"track", kSize, Track, kSize / 2});
  out.push_back({"badge", kSize, Badge});
  return out;
}

}  // namespace platform
