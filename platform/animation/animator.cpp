#include "platform/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/time.h"

namespace platform {
namespace {
constexpr float kTwoPi = 6.28318530718f;
}

void Animator::SetFloat(std::string_view name, float value) {
  for (auto& [n, v] : floats_) {
    if (n == name) {
      v = value;
      return;
    }
  }
  floats_.emplace_back(std::string(name), value);
}

float Animator::GetFloat(std::string_view name) const {
  for (const auto& [n, v] : floats_) {
    if (n == name) return v;
  }
  return 0.0f;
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
  if (ConsumeTrigger("Walk")) tuckTarget_ = 0.0f;
  if (ConsumeTrigger("Fall")) tuckTarget_ = 1.0f;
  float walk = std::clamp(GetFloat("WalkSpeed"), 0.0f, 2.0f);
  // The stride eases towards the speed so starts and stops do not snap.
  float ease = 1.0f - std::exp(-dt * 10.0f);
  pose_.stride += (std::min(walk, 1.0f) - pose_.stride) * ease;
  pose_.phase = std::fmod(pose_.phase + walk * strideRate * kTwoPi * dt, kTwoPi);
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
