#include "game_flow/game_types.h"

namespace game {

void RegisterGameTypes(platform::TypeRegistry& types) { (void)types; }

}  // namespace game
