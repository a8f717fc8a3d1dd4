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
  // Entry L: the price of going from level L to L + 1. With N entries the highest level is
  // N - 1, so the last entry is never charged.
  std::vector<int> pricesToUpgradeByLevel;
  // Entry L: the item's value while its level is L.
  std::vector<float> valuesByLevel;

  static void Fields(platform::FieldList<PurchasableSO>& f);

  // The bought level, 0 when nothing was bought. A stored value outside 0..highestLevel() (saved
  // data from a longer price list, or a damaged store) reads as the nearest level there is, so
  // no price or value is ever read past its list.
  int GetUpgradeLevel() const;
  int highestLevel() const;
  bool IsMaxed() const { return GetUpgradeLevel() >= highestLevel(); }
  // The price of the step up from `level`; 0 outside the list.
  int PriceAt(int level) const;
  // The value at `level`; past the end of a short value list the last value holds.
  float ValueAt(int level) const;

  // Pays the next level and stores it; false, with nothing charged or written, when the money
  // does not cover it or the item is already at its highest level.
  bool Upgrade();
  // Back to nothing bought.
  void ResetUpgradeLevel();
  // Pays the unlock price and marks the item unlocked; every successful call pays again.
  bool Unlock();
  // The designer flag counts as unlocked (recording the mark on the way); otherwise the stored
  // mark must be exactly 1.
  bool IsUnlocked();
};

}  // namespace game
