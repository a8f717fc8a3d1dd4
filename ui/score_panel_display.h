#pragma once
// A panel showing one participant's name and count, its images tinted in the participant's
// colour. Part of the HUD's layout vocabulary; the level's own flow does not drive it.

#include <string>
#include <vector>

#include "platform/content.h"
#include "platform/curve.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace game {

class ScorePanelDisplay : public platform::Component {
  SINKHOLE_COMPONENT(ScorePanelDisplay)
 public:
  std::vector<platform::Weak<platform::Image>> images;
  platform::Weak<platform::Text> countText;
  // Set by Set; empty before it, so the label then starts with " - ".
  std::string name;

  static void Fields(platform::FieldList<ScorePanelDisplay>& f) {
    f.Add("images", &ScorePanelDisplay::images);
    f.Add("countText", &ScorePanelDisplay::countText);
    f.Add("name", &ScorePanelDisplay::name).RunTime();
  }

  void Set(platform::Colour color, std::string playerName);
  // "<name> - <count>".
  void SetCount(int count);
};

}  // namespace game
