#pragma once
// The hole's answer to each swallow: the object it sits on (the rim) swells by `pulseScale` and
// settles back over `pulseDuration` seconds, and a small puff of soil jumps out of the gap. Only
// what is drawn moves: the gap and its colliders keep their size, so the pulse never changes
// what the hole takes.

#include <glm/glm.hpp>

#include "platform/content.h"
#include "platform/particles.h"
#include "platform/scene.h"

namespace game {

class SwallowEffect : public platform::Component {
  SINKHOLE_COMPONENT(SwallowEffect)
 public:
  float pulseScale = 1.08f;
  float pulseDuration = 0.15f;
  platform::Weak<platform::ParticleSystem> puff;

  static void Fields(platform::FieldList<SwallowEffect>& f);

  void Awake() override;
  // A swallow in the middle of a pulse starts it again from rest, so a streak reads as a
  // quick run of gulps rather than a hole that keeps growing.
  void Play();

 private:
  glm::vec3 rest_{1.0f};
};

}  // namespace game
