/*
 * Paints the speaker icons from signed distance functions. Speaker collects the body, the cone and
 * either two waves or a cross, joins them into one shape and fills it twice. Registration only
 * hands over the painting functions, one for each state of the sound.
 */
#include "ui/speaker_sprites.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui.h"

namespace game {
namespace {

using glm::vec2;
using platform::Colour;
using platform::Sdf;
namespace sdf = platform::sdf;
namespace shape = platform::shape;

constexpr int kIconSize = 128;

std::vector<uint8_t> Speaker(bool soundOn) {
  std::vector<Sdf> parts;
  parts.push_back(shape::Box({0.25f, 0.5f}, {0.09f, 0.11f}, 0.02f));
  parts.push_back(shape::Polygon({{0.27f, 0.39f}, {0.5f, 0.2f}, {0.5f, 0.8f}, {0.27f, 0.61f}}));
  if (soundOn) {
    // Two arcs opening to the right: bands round the cone's mouth, cut to a 100-degree wedge.
    for (float r : {0.17f, 0.3f}) {
      parts.push_back([r](vec2 p) {
        const vec2 c(0.5f, 0.5f);
        // Negative inside a ring 0.07 thick: for r = 0.3 it reaches from 0.265 to 0.335 from the
        // centre.
        const float band = std::abs(sdf::Circle(p, c, r)) - 0.035f;
        const vec2 d = p - c;
        // Negative within 50 degrees of straight right: d = (0.3, 0) gives about -0.23, d = (0,
        // 0.3) about 0.19.
        const float wedge =
            std::abs(d.y) * std::cos(glm::radians(50.0f)) - d.x * std::sin(glm::radians(50.0f));
        // The larger of two distances keeps only what lies inside both; the minimum below joins
        // the parts instead.
        return std::max(band, wedge);
      });
    }
  } else {
    const vec2 c(0.74f, 0.5f);
    parts.push_back(shape::Capsule(c + vec2(-0.11f), c + vec2(0.11f), 0.04f));
    parts.push_back(shape::Capsule(c + vec2(-0.11f, 0.11f), c + vec2(0.11f, -0.11f), 0.04f));
  }
  const Sdf all = [parts](vec2 p) {
    float m = 1e9f;
    for (const Sdf& s : parts) m = std::min(m, s(p));
    return m;
  };
  platform::SpritePainter painter(kIconSize, kIconSize);
  // The dark shape goes first, so the white painted over it leaves just its rim showing.
  painter.Fill(all, Colour{0.10f, 0.08f, 0.07f, 1.0f}, 0.03f);
  painter.Fill(all, Colour::White());
  return painter.Take();
}

}  // namespace

void RegisterSpeakerSprites() {
  using platform::Sprites;
  Sprites::RegisterPainted("icon_sound_on", kIconSize, kIconSize, [] { return Speaker(true); });
  Sprites::RegisterPainted("icon_sound_off", kIconSize, kIconSize, [] { return Speaker(false); });
}

}  // namespace game
