#pragma once
// The game's components and data assets, as content files may name them.

#include "platform/content.h"

namespace game {

void RegisterGameTypes(platform::TypeRegistry& types);

}  // namespace game
