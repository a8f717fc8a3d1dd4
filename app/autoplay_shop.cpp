/*
 * Steps the shopping one call at a time: Shop presses a button, lifts it on the next call, and
 * once the pause is over compares the money with what it was before the press. A button whose tap
 * left the money undiminished joins the refused list, which Choose skips until Reset. The choice
 * is made afresh from current prices and money each time, so the same button can be tapped several
 * times in a row.
 */
#include "app/autoplay_shop.h"

#include <algorithm>
#include <optional>

#include "app/autoplay_tap.h"
#include "economy/purchasable_so.h"
#include "economy/upgrade_button_display.h"
#include "economy/upgrade_manager.h"
#include "game_flow/game_manager.h"
#include "platform/ui.h"

namespace app {
namespace {

// A person looks at what a purchase did before the next tap.
constexpr double kBetweenTaps = 0.35;

// Where a tap on the active face of `display` lands, when the tap would reach it.
std::optional<glm::vec2> TapPoint(const game::UpgradeButtonDisplay& display) {
  platform::Button* button = display.upgradeButton.Get();
  return button ? ReachableCentre(*button) : std::nullopt;
}

// An empty slot, or a display without an item, counts as level 0.
int LevelOf(const platform::Weak<game::UpgradeButtonDisplay>& slot) {
  const game::UpgradeButtonDisplay* display = slot.Get();
  const game::PurchasableSO* item = display ? display->purchasableSo.Get() : nullptr;
  return item ? item->GetUpgradeLevel() : 0;
}

}  // namespace

std::optional<UpgradePolicy> ParseUpgradePolicy(std::string_view word) {
  if (word == "none") return UpgradePolicy::None;
  if (word == "cheapest") return UpgradePolicy::Cheapest;
  return std::nullopt;
}

UpgradeLevels LevelsInForce(const game::GameManager& manager) {
  UpgradeLevels levels;
  if (const game::UpgradeManager* buttons = manager.upgradeManager.Get()) {
    levels.time = LevelOf(buttons->timeButtonDisplay);
    levels.size = LevelOf(buttons->sizeButtonDisplay);
    levels.power = LevelOf(buttons->speedButtonDisplay);
  }
  return levels;
}

void AutoplayShop::Reset() {
  tap_ = {};
  nextTap_ = 0;
  tapped_.Reset();
  refused_.clear();
}

bool AutoplayShop::Shop(game::GameManager& manager, platform::InputState& input, double now) {
  // The lift comes before every other check, so a press is released on the very next call whatever
  // else has changed.
  if (tap_.Lift(input)) {
    nextTap_ = now + kBetweenTaps;
    return true;
  }
  if (policy_ == UpgradePolicy::None) return false;
  if (now < nextTap_) return true;
  if (game::UpgradeButtonDisplay* last = tapped_.Get()) {
    // With 100 before the press, 100 now refuses the button, while 60 keeps it in the running.
    if (manager.money >= moneyBefore_) refused_.push_back(last->id());
    tapped_.Reset();
  }
  game::UpgradeButtonDisplay* next = Choose(manager);
  if (!next) return false;
  // Choose has just found a tap point for this button in the same call, so the optional holds a
  // value.
  tap_.Press(input, *TapPoint(*next));
  tapped_ = next;
  moneyBefore_ = manager.money;
  return true;
}

game::UpgradeButtonDisplay* AutoplayShop::Choose(game::GameManager& manager) {
  game::UpgradeManager* buttons = manager.upgradeManager.Get();
  if (!buttons) return nullptr;
  game::UpgradeButtonDisplay* best = nullptr;
  int bestPrice = 0;
  for (auto* slot :
       {&buttons->timeButtonDisplay, &buttons->sizeButtonDisplay, &buttons->speedButtonDisplay}) {
    game::UpgradeButtonDisplay* display = slot->Get();
    if (!display || !display->isActiveAndEnabled()) continue;
    if (std::find(refused_.begin(), refused_.end(), display->id()) != refused_.end()) continue;
    const game::PurchasableSO* item = display->purchasableSo.Get();
    if (!item || item->IsMaxed()) continue;
    const int price = item->PriceAt(item->GetUpgradeLevel());
    if (price > manager.money || !TapPoint(*display)) continue;
    // Strictly less, so the earlier slot keeps a tie: prices 50, 50, 60 pick the first, 50, 50, 40
    // the third.
    if (!best || price < bestPrice) {
      best = display;
      bestPrice = price;
    }
  }
  return best;
}

}  // namespace app
