#include "hole/gap_pull.h"

#include <algorithm>
#include <cmath>

#include "hole/on_change_position.h"
#include "insects/insect_display.h"
#include "platform/time.h"

namespace game {
namespace {

// How much of a new estimate of the hole's speed is taken per step: physics steps (50 a second)
// and frames (60) alternate unevenly, so one step sees one frame's move and the next two.
constexpr float kVelocitySmoothing = 0.35f;

}  // namespace

void GapPull::OnEnable() {
  _placed = false;
  _holeVelocity = glm::vec3(0.0f);
  // Room for every collider the level holds, so a crowd gathering round the gap never grows the
  // lists during play.
  const size_t colliders = gameObject().scene().FindObjectsOfType<platform::Collider>(true).size();
  if (_hits.capacity() < colliders) _hits.reserve(colliders);
  if (_bodies.capacity() < colliders) _bodies.reserve(colliders);
}

void GapPull::FixedUpdate() {
  const glm::vec3 centre = transform().position();
  const float dt = platform::Time::fixedDeltaTime();
  if (_placed) {
    const glm::vec3 seen = (centre - _lastPosition) / dt;
    _holeVelocity += (seen - _holeVelocity) * kVelocitySmoothing;
  }
  _lastPosition = centre;
  _placed = true;

  const OnChangePosition* gap = cutter.Get();
  const float radius = gap ? gap->GapRadius() : 0.0f;
  if (radius <= 0.0f) return;
  const float deep = depth * std::abs(transform().lossyScale().y);
  // One sphere round the rim: from the hole's middle it reaches the gap's edge at either end.
  const float reach = std::sqrt(radius * radius + std::max(deep, height) * std::max(deep, height));
  // Only falling bodies are pulled: the ground and the hole's own kinematic rim, which fill most
  // of the sphere, are left out of the query rather than tested and thrown away.
  platform::Physics::OverlapSphereNonAlloc(centre, reach, _hits, platform::Physics::kAllLayers,
                                           false, platform::Physics::kDynamicBodies);
  _bodies.clear();
  for (platform::Collider* c : _hits) {
    platform::Rigidbody* body = c->attachedRigidbody();
    if (!body || body->isKinematic() || !body->useGravity()) continue;
    if (std::find(_bodies.begin(), _bodies.end(), body) != _bodies.end()) continue;
    _bodies.push_back(body);
  }
  const glm::vec3 down = glm::vec3(0.0f, -sinkAcceleration * dt, 0.0f);
  for (platform::Rigidbody* body : _bodies) {
    const InsectDisplay* insect = body->gameObject().GetComponent<InsectDisplay>();
    if (!insect || !(insect->isActive || insect->isBonusPickup || insect->isPicked)) continue;
    const glm::vec3 at = body->transform().position();
    if (at.y > centre.y + height || at.y < centre.y - deep) continue;
    const glm::vec2 off(at.x - centre.x, at.z - centre.z);
    if (glm::dot(off, off) > radius * radius) continue;
    glm::vec3 v = body->velocity();
    v.x = _holeVelocity.x - off.x * centring;
    v.z = _holeVelocity.z - off.y * centring;
    body->SetVelocity(v + down);
  }
}

}  // namespace game
