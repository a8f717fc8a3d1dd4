#include "hole/player.h"

#include <algorithm>
#include <cmath>

#include "hole/on_change_position.h"
#include "platform/physics.h"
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
    KeepOnGround();
    co_await platform::NextFrame();
  }
}

float Player::Reach() {
  const OnChangePosition* cutter = onChangePosition.Get();
  const float gap = cutter ? cutter->GapRadius() : 0.0f;
  const float scale = std::abs(transform().lossyScale().x);
  if (_reachPerScale < 0.0f) {
    // The solid parts under the rim (the pit wall) reach a little beyond the gap. Measured once,
    // at the scale of the moment, and scaled with the hole from then on.
    float reach = 0.0f;
    const glm::vec3 centre = transform().position();
    for (platform::Collider* c : gameObject().GetComponentsInChildren<platform::Collider>()) {
      if (c->isTrigger()) continue;
      const platform::Bounds b = c->bounds();
      const glm::vec3 far = glm::max(glm::abs(b.max() - centre), glm::abs(b.min() - centre));
      reach = std::max({reach, far.x, far.z});
    }
    _reachPerScale = scale > 0.0f ? reach / scale : 0.0f;
  }
  return std::max(gap, _reachPerScale * scale);
}

// The hole stays on the ground: its centre within the ground outline's bounds less its reach,
// so the gap never crosses the ground's edge and the pit never carries an insect past it. A hole
// that grows near the edge is pushed back in.
void Player::KeepOnGround() {
  const OnChangePosition* cutter = onChangePosition.Get();
  glm::vec2 low, high;
  if (!cutter || !cutter->GroundBounds(low, high)) return;
  const float reach = Reach();
  const glm::vec3 at = transform().position();
  glm::vec3 kept = at;
  for (int axis : {0, 2}) {
    const int i = axis == 0 ? 0 : 1;
    const float from = low[i] + reach, to = high[i] - reach;
    // A ground narrower than the hole keeps the hole at its middle.
    kept[axis] = from <= to ? std::clamp(at[axis], from, to) : 0.5f * (low[i] + high[i]);
  }
  if (kept == at) return;
  transform().SetPosition(kept);
  // What pressed against the edge is spent; a glide along the edge goes on.
  if (kept.x != at.x) _movement.x = 0.0f;
  if (kept.z != at.z) _movement.z = 0.0f;
}

void Player::SetInput(glm::vec3 movement) {
  _movement = movement;
}

}  // namespace game
