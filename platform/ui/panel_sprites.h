#pragma once
// The HUD's panel shapes: white, outlined, drop-shadowed pills and cards that a colour tints and a
// sliced image stretches without stretching their ends (see sprites.h for the names).

#include <vector>

#include "platform/ui/builtin_sprites.h"

namespace platform {

std::vector<BuiltinSprite> PanelSprites();

}  // namespace platform
