#pragma once
// One step of a tutorial chain: an overlay that waits for a click on its target button.

#include <string>

#include "game_flow/save_keys.h"
#include "platform/content.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace game {

class Tutorial : public platform::Component {
  SINKHOLE_COMPONENT(Tutorial)
 public:
  // Its completion key is this name followed by "completed".
  std::string tutName;
  platform::Weak<platform::Button> targetButton;
  platform::Weak<platform::RectTransform> maskObject;
  platform::Weak<Tutorial> nextTutorial;
  platform::Weak<platform::GameObject> objectToShowAtTutorial;

  static void Fields(platform::FieldList<Tutorial>& f) {
    f.Add("tutName", &Tutorial::tutName)
        .PreferenceKeyPrefix({save_keys::kTutorialCompletedSuffix.data()});
    f.Add("targetButton", &Tutorial::targetButton);
    f.Add("maskObject", &Tutorial::maskObject);
    f.Add("nextTutorial", &Tutorial::nextTutorial);
    f.Add("objectToShowAtTutorial", &Tutorial::objectToShowAtTutorial);
  }
};

}  // namespace game
