#include "economy/purchasable_so.h"

#include "game_flow/save_keys.h"
#include "platform/prefs.h"

namespace game {

void PurchasableSO::Fields(platform::FieldList<PurchasableSO>& f) {
  f.Add("itemName", &PurchasableSO::itemName)
      .PreferenceKeyPrefix(
          {save_keys::kUpgradeLevelSuffix.data(), save_keys::kIsUnlockedSuffix.data()});
  f.Add("isUnlocked", &PurchasableSO::isUnlocked);
  f.Add("priceToUnlock", &PurchasableSO::priceToUnlock);
  f.Add("pricesToUpgradeByLevel", &PurchasableSO::pricesToUpgradeByLevel);
  f.Add("valuesByLevel", &PurchasableSO::valuesByLevel);
}

void PurchasableSO::ResetUpgradeLevel() {
  platform::Prefs::SetInt(save_keys::UpgradeLevelKey(itemName), 0);
}

}  // namespace game
