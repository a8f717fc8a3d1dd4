/*
 * Tints the panel's images and stores a name; the label shows a new name only from the next
 * SetCount.
 */
#include "ui/score_panel_display.h"

#include <utility>

namespace game {

void ScorePanelDisplay::Set(platform::Colour color, std::string playerName) {
  name = std::move(playerName);
  for (auto& image : images) {
    if (platform::Image* i = image.Get()) i->SetColour(color);
  }
}

void ScorePanelDisplay::SetCount(int count) {
  if (platform::Text* label = countText.Get()) {
    label->SetText(name + " - " + std::to_string(count));
  }
}

}  // namespace game
