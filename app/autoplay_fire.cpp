#include "app/autoplay_fire.h"

#include "game_flow/game_manager.h"
#include "game_flow/level_display.h"
#include "insects/insect_so.h"
#include "phase_two/interact_button_display.h"
#include "phase_two/interact_buttons_group_display.h"
#include "platform/ui.h"

namespace app {
namespace {

// A person looks at the new buttons for a moment before pressing one, and takes a moment to move
// the thumb from an empty button to the next.
constexpr double kLookAtButtons = 0.6;
constexpr double kMoveToNextButton = 0.2;

}  // namespace

void AutoplayFire::Reset() {
  held_.Reset();
  fingerDown_ = false;
  lastCount_ = 0;
  fired_ = 0;
  done_ = false;
  shownAt_ = -1.0;
  nextPress_ = 0.0;
}

game::InteractButtonsGroupDisplay* AutoplayFire::Group() const {
  game::LevelDisplay* level = game::LevelDisplay::instance.Get();
  if (!level) return nullptr;
  return level->interactButtonsGroupDisplay.Get();
}

int AutoplayFire::CountOf(const game::InteractButtonDisplay& button) {
  const game::InsectSO* type = button.insectSo.Get();
  return type ? type->collectedCount : 0;
}

game::InteractButtonDisplay* AutoplayFire::NextButton(
    const game::InteractButtonsGroupDisplay& group) const {
  // The strongest insects first: they are the slowest, and what lands after the last shot
  // has only the hole's fail-check wait to reach the food.
  const game::GameManager* manager = game::GameManager::instance.Get();
  game::InteractButtonDisplay* best = nullptr;
  float bestPower = 0.0f;
  for (const auto& weak : group.fireButtons) {
    game::InteractButtonDisplay* button = weak.Get();
    if (!button || !button->gameObject().activeInHierarchy()) continue;
    if (CountOf(*button) <= 0) continue;
    const float power = manager ? manager->GetPower(button->insectSo.Get()).w : 0.0f;
    if (!best || power > bestPower) {
      best = button;
      bestPower = power;
    }
  }
  return best;
}

void AutoplayFire::Feed(platform::InputState& input, double now) {
  game::InteractButtonsGroupDisplay* group = Group();
  if (!group || !group->gameObject().activeInHierarchy()) {
    Release(input);
    return;
  }
  if (shownAt_ < 0.0) {
    shownAt_ = now;
    nextPress_ = now + kLookAtButtons;
  }
  if (fingerDown_) {
    game::InteractButtonDisplay* button = held_.Get();
    const int count = button ? CountOf(*button) : 0;
    if (count < lastCount_) fired_ += lastCount_ - count;
    lastCount_ = count;
    if (count > 0 && button->gameObject().activeInHierarchy()) return;  // keep holding
    Release(input);
    nextPress_ = now + kMoveToNextButton;
    return;
  }
  if (now < nextPress_) return;
  game::InteractButtonDisplay* button = NextButton(*group);
  if (!button) {
    done_ = true;
    return;
  }
  auto box = platform::UiSystem::Instance().BoxOf(button->gameObject());
  if (!box) return;
  held_ = button;
  lastCount_ = CountOf(*button);
  at_ = box->Centre();
  input.PointerDown(at_);
  fingerDown_ = true;
}

void AutoplayFire::Release(platform::InputState& input) {
  if (!fingerDown_) return;
  input.PointerUp(at_);
  fingerDown_ = false;
  held_.Reset();
}

}  // namespace app
