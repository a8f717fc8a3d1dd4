#pragma once
// The named sprites of the UI: images an Image names by string. The project draws its own: the
// built-in set below is painted procedurally on first use (no art files), and a program adds the
// pictures of its own things with Register or RegisterPainted, before content is checked or
// loaded (content names are checked against the list).
//
// Built-in names:
//   white, circle, ring, rounded_rect, card, star    flat white shapes, for tinting
//   pill, panel, track, badge                        white HUD panels with a rim and a drop
//                                                    shadow, for tinting; pill, panel and
//                                                    track have borders for sliced images
//   joystick_background, joystick_handle             the on-screen joystick
//
// Pixels are RGBA, 4 bytes each, not premultiplied, rows from the top.

#include <cstdint>
#include <functional>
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
  int border = 0;        // pixels a sliced image keeps unstretched on each side
};

class Sprites {
 public:
  // Adds a sprite or replaces the pixels of one with the same name (keeping its id). Pixels of
  // the wrong size for width x height are refused: a log line, and kNoSprite.
  static SpriteId Register(std::string_view name, int width, int height, std::vector<uint8_t> rgba);
  // The same, with pixels that `paint` makes when the sprite is first wanted (most of a game's
  // pictures are never drawn in a headless run). Pixels of the wrong size then leave it empty,
  // with a log line.
  static SpriteId RegisterPainted(std::string_view name, int width, int height,
                                  std::function<std::vector<uint8_t>()> paint);
  // kNoSprite for an unknown name.
  static SpriteId Find(std::string_view name);
  // The sprite with its pixels (a built-in is painted here the first time); null when unknown.
  static const SpriteData* Get(SpriteId id);
  static const SpriteData* Get(std::string_view name) { return Get(Find(name)); }
  // Every name, in id order.
  static std::vector<std::string> Names();
};

}  // namespace platform
