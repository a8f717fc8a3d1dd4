#include "hole/player.h"

namespace game {

platform::Routine Player::Control() { co_return; }

void Player::SetInput(glm::vec3 movement) { _movement = movement; }

}  // namespace game
