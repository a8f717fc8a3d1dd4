#pragma once
// The three upgrade buttons before play: time, size and speed (the speed button carries the
// power upgrade).

#include "economy/upgrade_button_display.h"
#include "game_flow/execution_order.h"
#include "platform/content.h"
#include "platform/scene.h"

namespace game {

class UpgradeManager : public platform::Component {
  SINKHOLE_COMPONENT(UpgradeManager)
 public:
  static constexpr int kExecutionOrder = execution_order::kUpgradeButtons;

  platform::Weak<UpgradeButtonDisplay> timeButtonDisplay;
  platform::Weak<UpgradeButtonDisplay> sizeButtonDisplay;
  platform::Weak<UpgradeButtonDisplay> speedButtonDisplay;

  static void Fields(platform::FieldList<UpgradeManager>& f) {
    f.Add("timeButtonDisplay", &UpgradeManager::timeButtonDisplay);
    f.Add("sizeButtonDisplay", &UpgradeManager::sizeButtonDisplay);
    f.Add("speedButtonDisplay", &UpgradeManager::speedButtonDisplay);
  }

  void UpdateButtons() {
    // Re-evaluating the three buttons against the money comes with the upgrade buttons' own part
    // of the game.
  }
  void Reset() {
    // Clearing the three buttons' bought levels comes with the upgrade buttons' own part of the
    // game.
  }
};

}  // namespace game
