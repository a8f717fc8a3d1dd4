#pragma once
// The weapon inventory panel's manager; a singleton of the level scene that claims its slot and
// otherwise does nothing yet.

#include <string>
#include <vector>

#include "platform/content.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace game {

class InventoryManager : public platform::Component {
  SINKHOLE_COMPONENT(InventoryManager)
 public:
  static inline platform::SingletonSlot<InventoryManager> instance;

  std::vector<platform::Weak<platform::GameObject>> weapons;
  // Sprite names.
  std::vector<std::string> weaponSprites;
  int currentIndex = 0;
  int usingIndex = 0;
  platform::Weak<platform::Button> nextButton;
  platform::Weak<platform::Button> previousButton;
  platform::Weak<platform::Text> purchasePriceText;
  platform::Weak<platform::Button> purchaseButton;
  platform::Weak<platform::Button> useButton;

  static void Fields(platform::FieldList<InventoryManager>& f) {
    f.Add("weapons", &InventoryManager::weapons);
    f.Add("weaponSprites", &InventoryManager::weaponSprites);
    f.Add("currentIndex", &InventoryManager::currentIndex);
    f.Add("currentWeapon", &InventoryManager::currentWeapon);
    f.Add("usingIndex", &InventoryManager::usingIndex);
    f.Add("isChanging", &InventoryManager::isChanging);
    f.Add("nextButton", &InventoryManager::nextButton);
    f.Add("previousButton", &InventoryManager::previousButton);
    f.Add("purchasePriceText", &InventoryManager::purchasePriceText);
    f.Add("purchaseButton", &InventoryManager::purchaseButton);
    f.Add("useButton", &InventoryManager::useButton);
  }

  void Awake() override { instance.Claim(*this); }
  // The weapon panel is laid out but not yet for sale: choosing, buying and using do nothing.
  void OnEnable() override {}
  void Start() override {}
  void UseSelected() {}
  void PurchaseSelected() {}
  void ChangeWeapon(bool isNextPressed) { (void)isNextPressed; }

 private:
  platform::Weak<platform::GameObject> currentWeapon;
  bool isChanging = false;
};

}  // namespace game
