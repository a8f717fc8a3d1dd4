#pragma once
// The fire buttons of phase two: one per insect type the hole holds (every type of the game
// manager's list but the last), in a grid whose shape follows the number of buttons.

#include <vector>

#include <glm/glm.hpp>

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
  // Buttons show each type's outlined sprite rather than its plain one.
  bool useOutlinedSprite = false;
  // Cell size by the number of buttons shown (entry 0 for none).
  std::vector<glm::vec2> cellSizeByButtonCount;

  static void Fields(platform::FieldList<InteractButtonsGroupDisplay>& f);

  // Shows the group, hands each type with insects in the hole a button from the front (icon and
  // count), hides the rest and sizes the grid: one row or column up to 5 buttons, 2 for 6 or 7,
  // 3 from 8.
  void LoadButtons();
};

}  // namespace game
