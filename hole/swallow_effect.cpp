/*
 * Scales the object up and back with two chained tweens around the scale noted in Awake, which
 * must therefore run before Play.
 */
#include "hole/swallow_effect.h"

#include "platform/tween.h"

namespace game {

namespace Tweens = platform::Tweens;

void SwallowEffect::Fields(platform::FieldList<SwallowEffect>& f) {
  f.Add("pulseScale", &SwallowEffect::pulseScale);
  f.Add("pulseDuration", &SwallowEffect::pulseDuration);
  f.Add("puff", &SwallowEffect::puff);
}

void SwallowEffect::Awake() {
  rest_ = transform().localScale();
}

void SwallowEffect::Play() {
  platform::Transform& t = transform();
  // Killed before the reset, or a running tween would go on writing over the rest scale.
  Tweens::KillTweensOf(t);
  t.SetLocalScale(rest_);
  const float half = pulseDuration * 0.5f;
  // Held weakly because the component may be gone when the first half ends; the way back is then
  // skipped.
  platform::Weak<SwallowEffect> self = this;
  Tweens::Scale(t, rest_ * pulseScale, half)
      .SetEase(platform::Ease::OutQuad)
      .OnComplete([self, half] {
        if (SwallowEffect* effect = self.Get()) {
          Tweens::Scale(effect->transform(), effect->rest_, half).SetEase(platform::Ease::InQuad);
        }
      });
  if (platform::ParticleSystem* p = puff.Get()) p->Play();
}

}  // namespace game
