/*
 * Carries out the handle's calls by looking up its record in the tween manager each time. The
 * setters go through Live, which yields null once the tween has ended, so on an old handle they do
 * nothing and still return it for chaining. They only fill in the record, except that From can
 * also write to the target at once.
 */
#include "platform/tween/tween.h"

#include "platform/scene/object.h"
#include "platform/tween/tween_manager.h"

namespace platform {

TweenRecord* Tween::Live() const {
  TweenRecord* r = TweenManager::Instance().Find(*this);
  // An ended record can keep its slot until the manager's next sweep, so finding it is not enough.
  return r && !r->ended ? r : nullptr;
}

bool Tween::IsActive() const {
  return Live() != nullptr;
}

// Undoes Pack: the index is in the low 32 bits, the generation in the high ones.
bool Tween::Done(uint64_t packed) {
  return !Tween(static_cast<uint32_t>(packed), static_cast<uint32_t>(packed >> 32)).IsActive();
}

void Tween::Kill(bool complete) const {
  // The manager's Kill takes a bare slot index; without this check an old handle could end a newer
  // tween in the same slot.
  if (Live()) TweenManager::Instance().Kill(index_, complete);
}

Tween& Tween::SetEase(Ease ease) {
  if (TweenRecord* r = Live()) r->ease = ease;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (TweenRecord* r = Live()) r->delay = seconds > 0 ? seconds : 0;
  return *this;
}

Tween& Tween::SetSpeedBased(bool speedBased) {
  if (TweenRecord* r = Live()) r->speedBased = speedBased;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (TweenRecord* r = Live()) {
    // Any negative count becomes -1, endless, and 0 becomes a single pass.
    r->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    r->loopType = type;
  }
  return *this;
}

Tween& Tween::SetSnapping(bool snapping) {
  if (TweenRecord* r = Live()) r->snapping = snapping;
  return *this;
}

Tween& Tween::SetTarget(const Object& target) {
  if (TweenRecord* r = Live()) r->target = target.id();
  return *this;
}

Tween& Tween::From(float value, bool applyNow) {
  return From(glm::vec4(value), applyNow);
}

Tween& Tween::From(glm::vec2 value, bool applyNow) {
  return From(glm::vec4(value, 0.0f, 0.0f), applyNow);
}

Tween& Tween::From(glm::vec3 value, bool applyNow) {
  return From(glm::vec4(value, 0.0f), applyNow);
}

Tween& Tween::From(glm::vec4 value, bool applyNow) {
  if (TweenRecord* r = Live()) {
    r->start = value;
    // Keeps startup from replacing this value with the target's current one.
    r->hasStart = true;
    if (applyNow) TweenManager::Instance().WriteStart(index_);
  }
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (TweenRecord* r = Live()) r->onComplete = std::move(callback);
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
  if (TweenRecord* r = Live()) r->onUpdate = std::move(callback);
  return *this;
}

float Tween::Duration() const {
  const TweenRecord* r = Live();
  // Before its start a speed-based record still holds the speed in duration; a sequence's duration
  // is a length even then.
  if (!r || (r->speedBased && !r->started && r->kind != TweenKind::Sequence)) return 0.0f;
  return r->duration;
}

}  // namespace platform
