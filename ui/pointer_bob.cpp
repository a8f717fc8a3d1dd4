#include "ui/pointer_bob.h"

#include "platform/tween.h"

namespace game {

void PointerBob::OnEnable() {
  rest_ = transform().localPosition();
  moving_ = true;
  platform::Tweens::LocalMove(transform(), rest_ + offset, halfPeriod)
      .SetEase(platform::Ease::InOutSine)
      .SetLoops(-1, platform::LoopType::Yoyo);
}

void PointerBob::OnDisable() {
  if (!moving_) return;
  moving_ = false;
  platform::TweenManager::Instance().KillTweensOf(transform());
  // Shown again later, it bobs from where it was placed, not from wherever the bob stopped.
  transform().SetLocalPosition(rest_);
}

}  // namespace game
