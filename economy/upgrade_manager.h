#pragma once
// The three upgrade buttons before play: time, size and speed (the speed button carries the
// power upgrade). Applies each item's current value to the countdown and the hole, and refreshes
// the buttons whenever money or levels change.

#include "economy/upgrade_button_display.h"
#include "game_flow/execution_order.h"
#include "platform/content.h"
#include "platform/scene.h"

namespace game {

class UpgradeManager : public platform::Component {
  SINKHOLE_COMPONENT(UpgradeManager)
 public:
  static constexpr int kExecutionOrder = execution_order::kUpgradeButtons;

  // What a button's value does, by its `state`.
  enum State { kTime = 0, kSize = 1, kSpeed = 2 };

  platform::Weak<UpgradeButtonDisplay> timeButtonDisplay;
  platform::Weak<UpgradeButtonDisplay> sizeButtonDisplay;
  platform::Weak<UpgradeButtonDisplay> speedButtonDisplay;

  static void Fields(platform::FieldList<UpgradeManager>& f);

  // Refreshes the buttons, applies the bought values, and keeps the buttons off the screen of a
  // player who has not finished a level yet.
  void OnEnable() override;

  void UpdateButtons();
  // Applies `value` by `state` (0 seconds added to the countdown, 1 extra size sub-levels of the
  // hole, 2 the hole's power multiplier; anything else nothing), then refreshes the buttons.
  void UpdateValues(int state, float value);
  // Clears the three items' bought levels; the buttons are left as they are.
  void Reset();
};

}  // namespace game
