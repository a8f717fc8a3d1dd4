/*
 * Connects the three upgrade buttons to what they improve: the countdown and the hole, both
 * reached through GameManager. Enabling it redraws the buttons and has each one send its item's
 * current value back through UpdateValues. UpdateValues ends in UpdateButtons, which only redraws
 * and never applies a value, so the two cannot call each other in a loop.
 */
#include "economy/upgrade_manager.h"

#include "economy/purchasable_so.h"
#include "game_flow/game_manager.h"
#include "game_flow/save_keys.h"
#include "game_flow/timer.h"
#include "hole/player.h"
#include "platform/prefs.h"

namespace game {

void UpgradeManager::Fields(platform::FieldList<UpgradeManager>& f) {
  f.Add("timeButtonDisplay", &UpgradeManager::timeButtonDisplay);
  f.Add("sizeButtonDisplay", &UpgradeManager::sizeButtonDisplay);
  f.Add("speedButtonDisplay", &UpgradeManager::speedButtonDisplay);
}

void UpgradeManager::OnEnable() {
  UpdateButtons();
  for (auto* slot : {&timeButtonDisplay, &sizeButtonDisplay, &speedButtonDisplay}) {
    if (UpgradeButtonDisplay* button = slot->Get()) button->SetValues();
  }
  // A new player meets the buttons after the first level; the values still apply (level 0).
  if (platform::Prefs::GetInt(save_keys::kFirstGamePlayed) == 0) {
    for (auto* slot : {&timeButtonDisplay, &sizeButtonDisplay, &speedButtonDisplay}) {
      if (UpgradeButtonDisplay* button = slot->Get()) button->gameObject().SetActive(false);
    }
  }
}

void UpgradeManager::UpdateButtons() {
  for (auto* slot : {&timeButtonDisplay, &sizeButtonDisplay, &speedButtonDisplay}) {
    if (UpgradeButtonDisplay* button = slot->Get()) button->UpdateButton();
  }
}

void UpgradeManager::UpdateValues(int state, float value) {
  GameManager* manager = GameManager::instance.Get();
  // Without a manager, or with its timer or player missing, the value is dropped but the buttons
  // are still refreshed.
  Player* hole = manager ? manager->player.Get() : nullptr;
  switch (state) {
    case kTime: {
      Timer* timer = manager ? manager->timer.Get() : nullptr;
      if (timer) timer->AddTime(value);
      break;
    }
    case kSize:
      if (hole) hole->SizeUpgrade(value);
      break;
    case kSpeed:
      if (hole) hole->PowerUpgrade(value);
      break;
    default:
      break;
  }
  UpdateButtons();
}

void UpgradeManager::Reset() {
  for (auto* slot : {&timeButtonDisplay, &sizeButtonDisplay, &speedButtonDisplay}) {
    UpgradeButtonDisplay* button = slot->Get();
    if (PurchasableSO* item = button ? button->purchasableSo.Get() : nullptr) {
      // Only the stored level goes back to 0; a value already given to the countdown or the hole
      // stays in effect.
      item->ResetUpgradeLevel();
    }
  }
}

}  // namespace game
