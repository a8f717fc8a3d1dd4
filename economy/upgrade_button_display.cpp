/*
 * Draws one upgrade button from the stored level and money, and turns a tap into a purchase. A tap
 * runs the item's own Upgrade first; only if that succeeds does the button animate, pass the new
 * value to UpgradeManager and pulse the hole. Nothing about the level is cached here, so
 * UpdateButton must run again after each change of level or money.
 */
#include "economy/upgrade_button_display.h"

#include <string>

#include "economy/purchasable_so.h"
#include "economy/upgrade_manager.h"
#include "game_flow/game_manager.h"
#include "game_flow/save_keys.h"
#include "hole/player.h"
#include "platform/prefs.h"
#include "platform/tween.h"

namespace game {

namespace {

// Takes the weak reference itself, so a label that is unassigned or already gone is skipped.
void SetText(platform::Weak<platform::Text>& label, const std::string& text) {
  if (platform::Text* t = label.Get()) t->SetText(text);
}

void Show(platform::Weak<platform::Button>& button, bool shown) {
  if (platform::Button* b = button.Get()) b->gameObject().SetActive(shown);
}

}  // namespace

void UpgradeButtonDisplay::Fields(platform::FieldList<UpgradeButtonDisplay>& f) {
  f.Add("upgradeManager", &UpgradeButtonDisplay::upgradeManager);
  f.Add("state", &UpgradeButtonDisplay::state);
  f.Add("upgradeButton", &UpgradeButtonDisplay::upgradeButton);
  f.Add("upgradeButtonDisabled", &UpgradeButtonDisplay::upgradeButtonDisabled);
  f.Add("priceText", &UpgradeButtonDisplay::priceText);
  f.Add("disabledPriceText", &UpgradeButtonDisplay::disabledPriceText);
  f.Add("levelText", &UpgradeButtonDisplay::levelText);
  f.Add("disabledLevelText", &UpgradeButtonDisplay::disabledLevelText);
  f.Add("purchasableSo", &UpgradeButtonDisplay::purchasableSo).Required();
  f.Add("imagesToAlpha", &UpgradeButtonDisplay::imagesToAlpha);
}

void UpgradeButtonDisplay::OnEnable() {
  if (platform::Button* button = upgradeButton.Get()) {
    button->onClick.Add(this, &UpgradeButtonDisplay::Upgrade);
  }
}

void UpgradeButtonDisplay::OnDisable() {
  if (platform::Button* button = upgradeButton.Get()) {
    button->onClick.Remove(this, &UpgradeButtonDisplay::Upgrade);
  }
}

void UpgradeButtonDisplay::UpdateButton() {
  PurchasableSO* item = purchasableSo.Get();
  if (!item) return;
  const int level = item->GetUpgradeLevel();
  const bool maxed = item->IsMaxed();
  const int price = item->PriceAt(level);
  // With prices {10, 20, 30}, level 1 needs 20 money, and exactly 20 is enough. At level 2 the
  // item is maxed and blocked however much money there is, since the last price is never charged.
  const bool blocked = maxed || platform::Prefs::GetInt(save_keys::kMoney) < price;
  Show(upgradeButton, !blocked);
  Show(upgradeButtonDisabled, blocked);
  // Levels are stored from 0 but shown from 1, so an item never upgraded reads "LVL.1".
  const std::string levelLabel = item->itemName + " LVL." + std::to_string(level + 1);
  SetText(levelText, levelLabel);
  SetText(disabledLevelText, levelLabel);
  // For a maxed item this is the uncharged last price, but it goes on the twin hidden above; the
  // visible one says "MAX".
  SetText(priceText, std::to_string(price));
  SetText(disabledPriceText, maxed ? std::string("MAX") : std::to_string(price));
}

void UpgradeButtonDisplay::SetValues() {
  PurchasableSO* item = purchasableSo.Get();
  UpgradeManager* manager = upgradeManager.Get();
  if (!item || !manager) return;
  // UpdateValues also refreshes the buttons through UpgradeManager, so no separate refresh is
  // needed here.
  manager->UpdateValues(state, item->ValueAt(item->GetUpgradeLevel()));
}

void UpgradeButtonDisplay::Upgrade() {
  PurchasableSO* item = purchasableSo.Get();
  // A refused purchase stops here, before any animation, and leaves the applied value as it was.
  if (!item || !item->Upgrade()) return;

  // A quick second tap starts its pop from wherever the first one had got to.
  platform::Transform& t = transform();
  platform::Tweens::KillTweensOf(t);
  // The callback runs 0.2 s later, when this component may be gone; the weak reference then yields
  // null and the return to full size is skipped.
  platform::Weak<UpgradeButtonDisplay> self = this;
  platform::Tweens::Scale(t, glm::vec3(0.85f), 0.2f).OnComplete([self] {
    if (UpgradeButtonDisplay* button = self.Get()) {
      platform::Tweens::Scale(button->transform(), glm::vec3(1.0f), 0.3f)
          .SetEase(platform::Ease::OutBounce);
    }
  });

  if (UpgradeManager* manager = upgradeManager.Get()) {
    // The level is read again because the purchase has just raised it; this is the value of the
    // new level.
    manager->UpdateValues(state, item->ValueAt(item->GetUpgradeLevel()));
    manager->UpdateButtons();
  }
  GameManager* game = GameManager::instance.Get();
  if (Player* hole = game ? game->player.Get() : nullptr) hole->UpgradeEffect(state);
}

void UpgradeButtonDisplay::ChangeInteractable(bool isInteractable) {
  // Both twins change together, so the setting holds whichever of them UpdateButton shows next.
  for (auto* button : {&upgradeButton, &upgradeButtonDisabled}) {
    if (platform::Button* b = button->Get()) b->SetInteractable(isInteractable);
  }
  const float alpha = isInteractable ? 1.0f : kDimmedAlpha;
  for (auto& image : imagesToAlpha) {
    if (platform::Image* i = image.Get()) {
      // Set at once, and no fade still running may carry it elsewhere.
      platform::Tweens::KillTweensOf(*i);
      i->SetAlpha(alpha);
    }
  }
}

}  // namespace game
