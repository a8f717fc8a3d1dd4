#pragma once
// One upgrade button before play: buys the next level of its item and applies the item's value
// (state 0 time, 1 size, 2 speed).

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

  void UpdateButton() {
    // Re-evaluating price and affordability comes with the upgrade buttons' own part of the game.
  }
};

}  // namespace game
