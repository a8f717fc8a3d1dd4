/*
 * Listens to the button on its own object while enabled and turns each click into one call on the
 * current CanvasManager, chosen by the action field.
 */
#include "ui/canvas_button_binding.h"

#include "ui/canvas_manager.h"

namespace game {

void CanvasButtonBinding::Fields(platform::FieldList<CanvasButtonBinding>& f) {
  // A new Action needs a name here as well as a case in Clicked.
  f.Add("action", &CanvasButtonBinding::action,
        {{"StartTheGame", Action::StartTheGame},
         {"ResetLevel", Action::ResetLevel},
         {"ShowOtherRewardUi", Action::ShowOtherRewardUi},
         {"ClaimRewardAndLoadNextLevel", Action::ClaimRewardAndLoadNextLevel},
         {"LevelFailedUi", Action::LevelFailedUi}});
}

void CanvasButtonBinding::OnEnable() {
  if (auto* button = GetComponent<platform::Button>()) {
    button->onClick.Add(this, &CanvasButtonBinding::Clicked);
  }
}

// Undoes OnEnable, so disabling and enabling again does not leave a second subscription that would
// run the action twice per click.
void CanvasButtonBinding::OnDisable() {
  if (auto* button = GetComponent<platform::Button>()) {
    button->onClick.Remove(this, &CanvasButtonBinding::Clicked);
  }
}

void CanvasButtonBinding::Clicked() {
  // Looked up on each click rather than kept, so a click while no manager is registered does
  // nothing.
  CanvasManager* canvas = CanvasManager::instance.Get();
  if (!canvas) return;
  switch (action) {
    case Action::StartTheGame:
      canvas->StartTheGame();
      break;
    case Action::ResetLevel:
      canvas->ResetLevel();
      break;
    case Action::ShowOtherRewardUi:
      canvas->ShowOtherRewardUi();
      break;
    case Action::ClaimRewardAndLoadNextLevel:
      canvas->ClaimRewardAndLoadNextLevel();
      break;
    case Action::LevelFailedUi:
      canvas->LevelFailedUi();
      break;
  }
}

}  // namespace game
