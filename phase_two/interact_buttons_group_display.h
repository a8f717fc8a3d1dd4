#pragma once
// The fire buttons of phase two, one per collected insect type, in a grid.

#include <glm/glm.hpp>
#include <vector>

#include "phase_two/interact_button_display.h"
#include "platform/content.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace game {

class InteractButtonsGroupDisplay : public platform::Component {
  SINKHOLE_COMPONENT(InteractButtonsGroupDisplay)
 public:
  // In grid order; buttons are taken from the front.
  std::vector<platform::Weak<InteractButtonDisplay>> fireButtons;
  platform::Weak<platform::GridLayout> gridLayoutGroup;
  bool useOutlinedSprite = false;
  // Cell size by the number of buttons shown so far (entry 0 for none).
  std::vector<glm::vec2> cellSizeByButtonCount;

  static void Fields(platform::FieldList<InteractButtonsGroupDisplay>& f) {
    f.Add("fireButtons", &InteractButtonsGroupDisplay::fireButtons);
    f.Add("gridLayoutGroup", &InteractButtonsGroupDisplay::gridLayoutGroup);
    f.Add("useOutlinedSprite", &InteractButtonsGroupDisplay::useOutlinedSprite);
    f.Add("cellSizeByButtonCount", &InteractButtonsGroupDisplay::cellSizeByButtonCount);
  }

  void LoadButtons() {
    // Showing one button per collected type comes with the fire buttons' own part of the game.
  }
};

}  // namespace game
