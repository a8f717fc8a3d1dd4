#pragma once
// One step of a tutorial chain: an overlay that waits for a click on its target button. A
// step whose completion is already stored stays closed when enabled again, so a player who has
// done the chain is not shown it in every later level.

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

  void OnEnable() override;
  // The pointer object rides on the target button, which a layout may place anywhere.
  void LateUpdate() override;
  // Makes the next step's target button non-interactable, when there is a next step.
  void DisableButtons();
  // Ends the step: the mask and the pointer go, the completion is stored and the next step
  // opens when its button is on screen.
  void StopTutorialButtonClicked();
  bool isOpen() const { return open_; }

 private:
  bool open_ = false;
};

}  // namespace game
