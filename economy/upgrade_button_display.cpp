#include "economy/upgrade_button_display.h"

#include "economy/purchasable_so.h"
#include "economy/upgrade_manager.h"

namespace game {

void UpgradeButtonDisplay::Fields(platform::FieldList<UpgradeButtonDisplay>& f) {
  f.Add("upgradeManager", &UpgradeButtonDisplay::upgradeManager);
  f.Add("state", &UpgradeButtonDisplay::state);
  f.Add("upgradeButton", &UpgradeButtonDisplay::upgradeButton);
  f.Add("upgradeButtonDisabled", &UpgradeButtonDisplay::upgradeButtonDisabled);
  f.Add("priceText", &UpgradeButtonDisplay::priceText);
  f.Add("disabledPriceText", &UpgradeButtonDisplay::disabledPriceText);
  f.Add("levelText", &UpgradeButtonDisplay::levelText);
  f.Add("disabledLevelText", &UpgradeButtonDisplay::disabledLevelText);
  f.Add("purchasableSo", &UpgradeButtonDisplay::purchasableSo);
  f.Add("imagesToAlpha", &UpgradeButtonDisplay::imagesToAlpha);
}

}  // namespace game
