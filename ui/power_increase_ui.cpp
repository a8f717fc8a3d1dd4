#include "ui/power_increase_ui.h"

#include "platform/tween.h"
#include "ui/fixed_number.h"

namespace game {

void PowerIncreaseUi::SetPowerText(glm::vec3 position, float power) {
  (void)position;
  platform::Transform& t = transform();
  // Every text shows at the same place: a newer one takes over from those still showing, which
  // would otherwise print over it.
  if (platform::Transform* parent = t.parent()) {
    for (int i = 0; i < parent->childCount(); ++i) {
      platform::GameObject& other = parent->GetChild(i)->gameObject();
      if (&other == &gameObject() || !other.activeSelf()) continue;
      if (!other.GetComponent<PowerIncreaseUi>()) continue;
      platform::Tweens::KillTweensOf(other.transform());
      other.SetActive(false);
    }
  }
  // A copy taken back early (after ResetAll) may still have its last show's tweens running.
  platform::Tweens::KillTweensOf(t);
  // Just above the middle of the screen, where the hole is, and below the band of the size-up
  // pop-up and the half-time cue, which may show at the same moment.
  t.SetLocalPosition(glm::vec3(0.0f, 20.0f, 0.0f));
  if (platform::Text* label = powerText.Get()) {
    // Written in place: a pickup reuses the label's storage.
    label->text.assign(1, '+');
    AppendTwoDecimals(label->text, power);
  }
  StartSequence(Scale());
}

platform::Routine PowerIncreaseUi::Scale() {
  platform::Transform& t = transform();
  platform::Tweens::MoveY(t, t.position().y + 100.0f, 0.5f);
  // Zero first, so that a reused copy pops in from nothing.
  t.SetLocalScale(glm::vec3(0.0f));
  co_await platform::Tweens::Scale(t, glm::vec3(1.0f), 0.5f).SetEase(platform::Ease::OutElastic);
  co_await platform::Tweens::Scale(t, glm::vec3(0.0f), 0.2f);
  gameObject().SetActive(false);
}

}  // namespace game
