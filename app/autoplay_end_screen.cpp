#include "app/autoplay_end_screen.h"

#include "app/autoplay_tap.h"
#include "game_flow/game_manager.h"
#include "platform/ui.h"
#include "ui/canvas_button_binding.h"
#include "ui/canvas_manager.h"
#include "ui/coin_explotion.h"

namespace app {
namespace {

using Action = game::CanvasButtonBinding::Action;

// The unlocked insect pops in 0.5 s after the screen opens and bounces for 0.8 s; the weapon
// gauge fills in 1 s. A person waits for each before the next tap.
constexpr double kLookAtScreen = 1.5;
constexpr double kWatchRewards = 1.3;
// A tap that changed nothing is tried again after this.
constexpr double kTapAgainAfter = 1.0;

bool BurstStarted() {
  game::CoinExplotion* burst = game::CoinExplotion::Instance.Get();
  return burst && burst->started();
}

}  // namespace

void AutoplayEndScreen::Reset() {
  *this = AutoplayEndScreen();
}

game::CanvasManager* AutoplayEndScreen::Screen() {
  game::CanvasManager* canvas = game::CanvasManager::instance.Get();
  if (!canvas) return nullptr;
  platform::GameObject* panel = canvas->endGamePanel.Get();
  return panel && panel->activeInHierarchy() ? canvas : nullptr;
}

std::optional<glm::vec2> AutoplayEndScreen::TapPoint(int action) {
  game::CanvasManager* canvas = game::CanvasManager::instance.Get();
  if (!canvas) return std::nullopt;
  for (game::CanvasButtonBinding* binding :
       canvas->gameObject().scene().FindObjectsOfType<game::CanvasButtonBinding>()) {
    if (static_cast<int>(binding->action) != action || !binding->isActiveAndEnabled()) continue;
    platform::Button* button = binding->GetComponent<platform::Button>();
    if (auto centre = button ? ReachableCentre(*button) : std::nullopt) return centre;
  }
  return std::nullopt;
}

void AutoplayEndScreen::Tap(platform::InputState& input, glm::vec2 at, double now) {
  tap_.Press(input, at);
  nextTap_ = now + kTapAgainAfter;
}

bool AutoplayEndScreen::Feed(platform::InputState& input, double now) {
  game::GameManager* manager = game::GameManager::instance.Get();
  if (tap_.Lift(input)) return true;
  // A level without a coin burst pays at the tap itself.
  if (step_ == Step::Claim && (BurstStarted() || (manager && manager->money != moneyBefore_))) {
    step_ = Step::Claimed;
  }
  if (step_ == Step::Claimed && !paid_ && manager) {
    // The money rises once, when the first coin reaches the counter.
    game::CoinExplotion* burst = game::CoinExplotion::Instance.Get();
    if (manager->money != moneyBefore_ || (burst && burst->claimMoney)) {
      paid_ = true;
      coinsPaid_ = manager->money - moneyBefore_;
      moneyAfter_ = manager->money;
    }
  }
  if (!Screen()) return false;
  if (!seen_) {
    seen_ = true;
    nextTap_ = now + kLookAtScreen;
    if (manager) moneyBefore_ = manager->money;
  }
  if (step_ == Step::Claimed || now < nextTap_) return true;
  if (step_ == Step::Looking) {
    step_ = Step::Claim;
    // Only the win screen has other rewards to ask for; a loss shows them at once.
    if (auto at = TapPoint(static_cast<int>(Action::ShowOtherRewardUi))) {
      Tap(input, *at, now);
      nextTap_ = now + kWatchRewards;
      return true;
    }
  }
  if (auto at = TapPoint(static_cast<int>(Action::ClaimRewardAndLoadNextLevel))) {
    Tap(input, *at, now);
  }
  return true;
}

}  // namespace app
