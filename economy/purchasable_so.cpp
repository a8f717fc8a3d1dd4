/*
 * Keeps an item's bought level and unlocked mark in the preference store, keyed by itemName, while
 * prices and values come from the asset's own lists. Purchases go through GameManager::ChangeMoney
 * and write to the store only after it has accepted the payment.
 */
#include "economy/purchasable_so.h"

#include <algorithm>

#include "game_flow/game_manager.h"
#include "game_flow/save_keys.h"
#include "platform/prefs.h"

namespace game {

using platform::Prefs;

void PurchasableSO::Fields(platform::FieldList<PurchasableSO>& f) {
  f.Add("itemName", &PurchasableSO::itemName)
      .PreferenceKeyPrefix(
          {save_keys::kUpgradeLevelSuffix.data(), save_keys::kIsUnlockedSuffix.data()});
  f.Add("isUnlocked", &PurchasableSO::isUnlocked);
  // A negative price would pay the player for the purchase.
  f.Add("priceToUnlock", &PurchasableSO::priceToUnlock).Min(0);
  f.Add("pricesToUpgradeByLevel", &PurchasableSO::pricesToUpgradeByLevel).Required().Min(0);
  f.Add("valuesByLevel", &PurchasableSO::valuesByLevel).Required();
}

int PurchasableSO::highestLevel() const {
  // The cast comes before the subtraction, so an empty list gives -1, raised to 0, rather than a
  // wrapped unsigned size. Three prices give highest level 2.
  return std::max(0, static_cast<int>(pricesToUpgradeByLevel.size()) - 1);
}

int PurchasableSO::GetUpgradeLevel() const {
  // std::clamp needs a low bound no greater than the high one, which the floor of 0 in
  // highestLevel() guarantees.
  return std::clamp(Prefs::GetInt(save_keys::UpgradeLevelKey(itemName)), 0, highestLevel());
}

int PurchasableSO::PriceAt(int level) const {
  if (level < 0 || level >= static_cast<int>(pricesToUpgradeByLevel.size())) return 0;
  return pricesToUpgradeByLevel[static_cast<size_t>(level)];
}

float PurchasableSO::ValueAt(int level) const {
  if (valuesByLevel.empty()) return 0.0f;
  const int last = static_cast<int>(valuesByLevel.size()) - 1;
  // With values {1, 1.5}, level 4 reads 1.5 and level -1 reads 1.
  return valuesByLevel[static_cast<size_t>(std::clamp(level, 0, last))];
}

bool PurchasableSO::Upgrade() {
  const int level = GetUpgradeLevel();
  // The button hides itself at the highest level; a stray call must not charge the last price.
  if (level >= highestLevel()) return false;
  GameManager* manager = GameManager::instance.Get();
  // ChangeMoney refreshes the buttons while the old level is still stored, so the caller has to
  // refresh them again after this returns.
  if (!manager || !manager->ChangeMoney(false, PriceAt(level))) return false;
  Prefs::SetInt(save_keys::UpgradeLevelKey(itemName), GetUpgradeLevel() + 1);
  return true;
}

void PurchasableSO::ResetUpgradeLevel() {
  Prefs::SetInt(save_keys::UpgradeLevelKey(itemName), 0);
}

bool PurchasableSO::Unlock() {
  GameManager* manager = GameManager::instance.Get();
  if (!manager || !manager->ChangeMoney(false, priceToUnlock)) return false;
  Prefs::SetInt(save_keys::IsUnlockedKey(itemName), 1);
  return true;
}

bool PurchasableSO::IsUnlocked() {
  if (isUnlocked) {
    Unlock();
    return true;
  }
  return Prefs::GetInt(save_keys::IsUnlockedKey(itemName)) == 1;
}

}  // namespace game
