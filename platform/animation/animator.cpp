#include "platform/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/time.h"

namespace platform {
namespace {
constexpr float kTwoPi = 6.28318530718f;
constexpr std::string_view kWalkSpeed = "WalkSpeed";

// fmod(phase, 2 pi), without the division where a walk's phase always is: below two turns the
// remainder is the phase less one turn, a subtraction that is exact there.
float WrapPhase(float phase) {
  if (phase >= 0.0f && phase < kTwoPi) return phase;
  if (phase >= kTwoPi && phase < 2.0f * kTwoPi) return phase - kTwoPi;
  return std::fmod(phase, kTwoPi);
}
}  // namespace

int Animator::FindFloat(std::string_view name) const {
  for (size_t i = 0; i < floats_.size(); ++i) {
    if (floats_[i].first == name) return static_cast<int>(i);
  }
  return -1;
}

void Animator::SetFloat(std::string_view name, float value) {
  if (name == kWalkSpeed) {
    walkSpeed_ = value;
    return;
  }
  if (int slot = FindFloat(name); slot >= 0) {
    floats_[static_cast<size_t>(slot)].second = value;
    return;
  }
  floats_.emplace_back(std::string(name), value);
}

float Animator::GetFloat(std::string_view name) const {
  if (name == kWalkSpeed) return walkSpeed_;
  const int slot = FindFloat(name);
  return slot >= 0 ? floats_[static_cast<size_t>(slot)].second : 0.0f;
}

void Animator::Awake() {
  // Room for the triggers a walk sets ("Walk", "Fall" and a few the game may leave set), made at
  // load so the first walk in play does not allocate.
  triggers_.reserve(4);
}

void Animator::SetTrigger(std::string_view name) {
  if (!GetTrigger(name)) triggers_.emplace_back(name);
}

void Animator::ResetTrigger(std::string_view name) {
  std::erase_if(triggers_, [name](const std::string& t) { return t == name; });
}

bool Animator::GetTrigger(std::string_view name) const {
  return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
}

bool Animator::ConsumeTrigger(std::string_view name) {
  auto it = std::find(triggers_.begin(), triggers_.end(), name);
  if (it == triggers_.end()) return false;
  triggers_.erase(it);
  return true;
}

void Animator::Advance(float dt) {
  dt *= speed;
  // "Walk" then "Fall": both set in one frame leave the body falling.
  if (!triggers_.empty()) {
    if (ConsumeTrigger("Walk")) tuckTarget_ = 0.0f;
    if (ConsumeTrigger("Fall")) tuckTarget_ = 1.0f;
  }
  float walk = std::clamp(walkSpeed_, 0.0f, 2.0f);
  // The stride eases towards the speed so starts and stops do not snap.
  if (dt != easeDt_) {
    easeDt_ = dt;
    ease_ = 1.0f - std::exp(-dt * 10.0f);
  }
  const float ease = ease_;
  pose_.stride += (std::min(walk, 1.0f) - pose_.stride) * ease;
  pose_.phase = WrapPhase(pose_.phase + walk * strideRate * kTwoPi * dt);
  float step = tuckTime > 0 ? dt / tuckTime : 1.0f;
  if (pose_.tuck < tuckTarget_) pose_.tuck = std::min(tuckTarget_, pose_.tuck + step);
  if (pose_.tuck > tuckTarget_) pose_.tuck = std::max(tuckTarget_, pose_.tuck - step);
}

void Animator::LateUpdate() {
  Advance(Time::deltaTime());
}

void Animator::Fields(FieldList<Animator>& f) {
  f.Add("strideRate", &Animator::strideRate);
  f.Add("tuckTime", &Animator::tuckTime);
  f.Add("speed", &Animator::speed);
}

}  // namespace platform
