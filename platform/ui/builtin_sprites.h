#pragma once
// The sprites the engine paints itself (listed in sprites.h), each with the routine that paints
// it when it is first used.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct BuiltinSprite {
  std::string name;
  int size = 0;  // square
  std::function<std::vector<uint8_t>()> paint;
  int border = 0;  // pixels kept unstretched on each side by a sliced image
};

std::vector<BuiltinSprite> BuiltinSprites();

}  // namespace platform
