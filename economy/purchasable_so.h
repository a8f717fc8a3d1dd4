#pragma once
// A purchasable upgrade: prices and values by upgrade level, the bought level and an unlocked
// mark kept in the preference store under the item's name.

#include <string>
#include <vector>

#include "platform/content.h"

namespace game {

class PurchasableSO : public platform::DataAsset {
  SINKHOLE_DATA_ASSET(PurchasableSO)
 public:
  // Shown on its button; prefix of its preference keys, so non-empty and unique.
  std::string itemName;
  bool isUnlocked = false;
  int priceToUnlock = 0;
  // Entry L: the price of going from level L to L + 1.
  std::vector<int> pricesToUpgradeByLevel;
  // Entry L: the item's value while its level is L.
  std::vector<float> valuesByLevel;

  static void Fields(platform::FieldList<PurchasableSO>& f);

  // Back to nothing bought.
  void ResetUpgradeLevel();
};

}  // namespace game
