#pragma once
// An insect type: a designer record shared by every insect of that kind and by the game
// manager's list of types. It says from which size level of the hole its insects can be
// collected, how its fire button looks and how fast it fires, and it counts how many of its
// insects the hole holds. It also carries an unlock price and a persisted unlocked flag.

#include <string>

#include "platform/content.h"
#include "platform/curve.h"

namespace game {

class InsectSO : public platform::DataAsset {
  SINKHOLE_DATA_ASSET(InsectSO)
 public:
  // Lowest size level of the hole from which insects of this type are offered for pickup.
  int levelToUnlock = 0;
  // Sprite names: the icon on the fire button and the HUD, its outlined variant, a third one.
  std::string sprite;
  std::string outlineSprite;
  std::string blackSprite;
  // The type's colour on the HUD: its "+power" texts at the hole. Transparent keeps the text's own.
  platform::Colour color = platform::Colour(0.0f, 0.0f, 0.0f, 0.0f);
  // Cool-down of the type's fire button, seconds.
  float fireRate = 0.0f;
  // Insects of this type inside the hole right now. Lives in the shared record, so it survives
  // a scene load until the game manager resets it; never persisted.
  int collectedCount = 0;
  // The type's number (the animation's "InsectID"); index 0 never shows the pickable effect.
  int itemIndex = 0;
  // Prefix of the type's unlock key.
  std::string itemName;

  static void Fields(platform::FieldList<InsectSO>& f);

  void IncreaseCount() { ++collectedCount; }
  void DecreaseCount() {
    if (collectedCount > 0) --collectedCount;
  }
  void ResetCount() { collectedCount = 0; }

  // Unlocked when the designer says so (the key is then recorded, free of charge), or when the
  // stored flag is exactly 1. Never spends money.
  bool IsUnlocked();
  // Pays the price through the game manager and records the flag; false when the money does not
  // cover it. Each successful call pays again.
  bool Unlock();

  // Designer-only values, open to tests and tools that build records in code.
  void SetDesignerUnlock(bool unlocked, int price) {
    isUnlocked = unlocked;
    priceToUnlock = price;
  }

 private:
  bool isUnlocked = false;
  int priceToUnlock = 0;
};

}  // namespace game
