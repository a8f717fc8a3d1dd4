#include "physics_effects/magnet.h"

#include <algorithm>
#include <cmath>

#include "physics_effects/interactable_item.h"

namespace game {
namespace {

constexpr float kSamePoint = 0.00001f;

}  // namespace

void Magnet::OnEnable() {
  platform::DebugGuides::Add(this, &Magnet::DrawGuides);
}

void Magnet::OnDisable() {
  platform::DebugGuides::Remove(this, &Magnet::DrawGuides);
}

void Magnet::Start() {
  // Room for every collider the level holds, so a crowd gathering round the hole never grows the
  // query's results during play.
  const size_t colliders = gameObject().scene().FindObjectsOfType<platform::Collider>(true).size();
  if (_hits->capacity() < colliders) _hits->reserve(colliders);
}

void Magnet::FixedUpdate() {
  if (!enable || useColliderAsTrigger) return;
  // With no one listening, nothing the loop does changes which colliders count, so the query
  // asks that first and spares the exact tests of the ground and of the hole's rim. Listeners
  // may change the scene, so then every collider is asked after the query; destroys wait for
  // the end of the frame, so every collider of the query outlives this loop.
  const bool quiet = onAffect.count() == 0;
  const auto qualifies = [this](const platform::Collider& c, const platform::Rigidbody* body) {
    return Qualifies(c, body);
  };
  platform::Physics::OverlapSphereNonAlloc(
      transform().position(), outerRadius, *_hits, platform::Physics::kAllLayers, true,
      platform::Physics::kAnyBody,
      quiet ? platform::ColliderFilter(qualifies) : platform::ColliderFilter());
  for (platform::Collider* c : *_hits) {
    if (quiet || Qualifies(*c, c->attachedRigidbody())) attractOrRepel(*c);
  }
}

void Magnet::OnTriggerStay(platform::Collider& other) {
  if (useColliderAsTrigger && Qualifies(other, other.attachedRigidbody())) attractOrRepel(other);
}

bool Magnet::Qualifies(const platform::Collider& collider, const platform::Rigidbody* body) const {
  const platform::GameObject& o = collider.gameObject();
  // The physics knows the body a collider moves with, the nearest up from the collider's own
  // object: a collider on a child of a body (an insect's shape) is not on its body's object.
  // Only a collider the physics holds on no body (the ground) has its components looked through.
  if (body) {
    if (&body->gameObject() != &o) return false;
  } else if (!o.GetComponent<platform::Rigidbody>()) {
    return false;
  }
  return !onlyAffectInteractableItems || o.GetComponent<InteractableItem>() != nullptr;
}

void Magnet::attractOrRepel(platform::Collider& col) {
  const glm::vec3 toMagnet = transform().position() - col.gameObject().transform().position();
  const float d = glm::length(toMagnet);
  const glm::vec3 u = d > kSamePoint ? toMagnet / d : glm::vec3(0.0f);

  bool push = true;
  float k = 1.0f;
  if (useColliderAsTrigger) {
    if (realismMode) {
      platform::Collider* own = GetComponent<platform::Collider>();
      const glm::vec3 size = own ? own->bounds().size() : glm::vec3(0.0f);
      const float s = std::max({size.x, size.y, size.z});
      // Without a shape of its own the field has no scale to measure by; it holds still.
      k = s > 0.0f ? std::abs(d - s) / s : 0.0f;
    }
  } else if (d <= innerRadius) {
    push = false;
  } else if (realismMode) {
    k = outerRadius > 0.0f ? std::abs(d - (outerRadius + 2.0f * innerRadius)) / outerRadius : 0.0f;
  }

  if (push && d > kSamePoint) {
    const glm::vec3 force = (attract ? k : -k) * magnetForce * u;
    if (platform::Rigidbody* body = col.gameObject().GetComponent<platform::Rigidbody>()) {
      body->AddForce(force, platform::ForceMode::Force);
    }
  }
  onAffect.Raise(&col);
}

void Magnet::DrawGuides(platform::DebugGuides& guides) {
  if (!enable || useColliderAsTrigger) return;
  const glm::vec3 at = transform().position();
  guides.WireSphere(at, outerRadius, kOuterGuideColour);
  guides.WireSphere(at, innerRadius, kInnerGuideColour);
  guides.Icon(at, kOuterGuideColour);
}

}  // namespace game
