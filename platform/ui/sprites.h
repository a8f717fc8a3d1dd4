#pragma once
// The named sprites of the UI: images an Image names by string. The project draws its own: the
// built-in set below is painted procedurally on first use (no art files), and a game may add
// more with Register.
//
// Built-in names:
//   white, circle, ring, rounded_rect, card, star    flat white shapes, for tinting
//   coin                                             a gold coin
//   hand                                             a pointing hand for tutorials
//   icon_time, icon_size, icon_speed                 upgrade-button icons (white, outlined)
//   joystick_background, joystick_handle             the on-screen joystick
//   insect_<kind>, insect_<kind>_outline, insect_<kind>_black
//       insect icons seen from above, in three variants (plain, white sticker outline,
//       black silhouette), for kind = ant, ladybug, beetle, spider, bee, caterpillar,
//       cockroach, snake
//
// Pixels are RGBA, 4 bytes each, not premultiplied, rows from the top.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/ui_draw_list.h"

namespace platform {

struct SpriteData {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  uint32_t version = 0;  // grows when the pixels are replaced
};

class Sprites {
 public:
  // Adds a sprite or replaces the pixels of one with the same name (keeping its id). Pixels of
  // the wrong size for width x height are refused: a log line, and kNoSprite.
  static SpriteId Register(std::string_view name, int width, int height, std::vector<uint8_t> rgba);
  // kNoSprite for an unknown name.
  static SpriteId Find(std::string_view name);
  // The sprite with its pixels (a built-in is painted here the first time); null when unknown.
  static const SpriteData* Get(SpriteId id);
  static const SpriteData* Get(std::string_view name) { return Get(Find(name)); }
  // Every name, in id order.
  static std::vector<std::string> Names();
};

}  // namespace platform
