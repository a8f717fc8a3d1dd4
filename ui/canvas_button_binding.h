#pragma once
// Wires a button of the layout to one of the HUD's screen actions (the start button to
// StartTheGame, a restart button to ResetLevel, ...). Put it on the button's object; the click
// goes to the level's registered CanvasManager.

#include "platform/content.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace game {

class CanvasButtonBinding : public platform::Component {
  SINKHOLE_COMPONENT(CanvasButtonBinding)
 public:
  enum class Action {
    StartTheGame,
    ResetLevel,
    ShowOtherRewardUi,
    ClaimRewardAndLoadNextLevel,
    LevelFailedUi
  };

  Action action = Action::StartTheGame;

  static void Fields(platform::FieldList<CanvasButtonBinding>& f);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Clicked();
};

}  // namespace game
