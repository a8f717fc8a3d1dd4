#include "hole/player.h"

#include "platform/time.h"

namespace game {
namespace {
// A movement no longer than this has no direction: the next step moves nothing.
constexpr float kStillMovement = 0.00001f;
}  // namespace

// The step stores the displacement it applied back into _movement. While a finger is down the
// joystick rewrites the vector every frame before this runs (so the frame time, already in the
// vector, enters a second time here); once the finger lifts nothing rewrites it, and each step
// moves by the previous step's displacement x moveSpeed x frame time: the hole glides on and
// fades out geometrically, as long as the size levels keep moveSpeed x frame time below 1.
platform::Routine Player::Control() {
  while (_isGameRunning && _canControl) {
    glm::vec3 m = _movement;
    const float length = glm::length(m);
    if (length > 0.0f) {
      const glm::vec3 direction = length <= kStillMovement ? glm::vec3(0.0f) : m / length;
      m = direction * length * moveSpeed * platform::Time::deltaTime();
      _movement = m;
      // The glide's last step is exactly zero; writing the unchanged position would still mark
      // the hole as moved and cost the cutter a rebuild while the hole stands still.
      if (m != glm::vec3(0.0f)) transform().SetPosition(transform().position() + m);
    }
    co_await platform::NextFrame();
  }
}

void Player::SetInput(glm::vec3 movement) {
  _movement = movement;
}

}  // namespace game
