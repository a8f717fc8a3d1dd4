#include "insects/insect_so.h"

#include "game_flow/game_manager.h"
#include "game_flow/save_keys.h"
#include "platform/prefs.h"
#include "platform/ui.h"

namespace game {

void InsectSO::Fields(platform::FieldList<InsectSO>& f) {
  f.Add("levelToUnlock", &InsectSO::levelToUnlock).Min(0);
  f.Add("sprite", &InsectSO::sprite).OneOf("sprite", &platform::Image::SpriteNames);
  f.Add("outlineSprite", &InsectSO::outlineSprite).OneOf("sprite", &platform::Image::SpriteNames);
  f.Add("blackSprite", &InsectSO::blackSprite).OneOf("sprite", &platform::Image::SpriteNames);
  f.Add("color", &InsectSO::color);
  f.Add("fireRate", &InsectSO::fireRate).Min(0);
  f.Add("collectedCount", &InsectSO::collectedCount).RunTime();
  f.Add("itemIndex", &InsectSO::itemIndex);
  f.Add("itemName", &InsectSO::itemName).PreferenceKeyPrefix({save_keys::kIsUnlockedSuffix.data()});
  f.Add("isUnlocked", &InsectSO::isUnlocked);
  f.Add("priceToUnlock", &InsectSO::priceToUnlock).Min(0);
}

bool InsectSO::Unlock() {
  // Spending needs the level's game manager; outside a level scene nothing can be paid.
  GameManager* manager = GameManager::instance.Get();
  if (!manager || !manager->ChangeMoney(false, priceToUnlock)) return false;
  platform::Prefs::SetInt(save_keys::IsUnlockedKey(itemName), 1);
  return true;
}

bool InsectSO::IsUnlocked() {
  if (isUnlocked) {
    // A designer-unlocked type records its key too, but asking must never spend: the price is
    // for a player's unlock, not for reading a type the designer gave away.
    platform::Prefs::SetInt(save_keys::IsUnlockedKey(itemName), 1);
    return true;
  }
  return platform::Prefs::GetInt(save_keys::IsUnlockedKey(itemName)) == 1;
}

}  // namespace game
