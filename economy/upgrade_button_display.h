#pragma once
// One upgrade button before play: shows its item's level and the price of the next one, stands
// in for a disabled twin when that level cannot be bought (too little money, or maxed), and buys
// it when tapped. `state` says what the item's value does: 0 time, 1 size, 2 speed.

#include <vector>

#include "game_flow/execution_order.h"
#include "platform/content.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace game {

class PurchasableSO;
class UpgradeManager;

class UpgradeButtonDisplay : public platform::Component {
  SINKHOLE_COMPONENT(UpgradeButtonDisplay)
 public:
  static constexpr int kExecutionOrder = execution_order::kUpgradeButtons;
  // Alpha of the dimmed images while the buttons take no taps.
  static constexpr float kDimmedAlpha = 0.4f;

  platform::Weak<UpgradeManager> upgradeManager;
  int state = 0;
  platform::Weak<platform::Button> upgradeButton;
  platform::Weak<platform::Button> upgradeButtonDisabled;
  platform::Weak<platform::Text> priceText;
  platform::Weak<platform::Text> disabledPriceText;
  platform::Weak<platform::Text> levelText;
  platform::Weak<platform::Text> disabledLevelText;
  platform::Weak<PurchasableSO> purchasableSo;
  std::vector<platform::Weak<platform::Image>> imagesToAlpha;

  static void Fields(platform::FieldList<UpgradeButtonDisplay>& f);

  // The purchase listens to the active button while this is enabled. It is added once per enable
  // and taken off again on disable, so a button enabled twice still buys once per tap.
  void OnEnable() override;
  void OnDisable() override;

  // Which twin shows, with "NAME LVL.n" and the price (or "MAX"), from the stored level and
  // money.
  void UpdateButton();
  // Applies the item's value at its current level.
  void SetValues();
  // The tap: buys the next level, pops the button, applies the new value and pulses the hole.
  void Upgrade();
  void ChangeInteractable(bool isInteractable);
};

}  // namespace game
