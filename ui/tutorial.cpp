/*
 * Runs one step of a chain. OnEnable either closes a step already stored as completed or opens it
 * and listens for the click on its target button. While open_ is set, LateUpdate keeps the mask
 * and the pointer matched to that button. The click ends the step, stores the completion and may
 * activate the next step's object, whose own OnEnable then opens it.
 */
#include "ui/tutorial.h"

#include "platform/prefs.h"

namespace game {

namespace {

platform::Button* TargetOf(Tutorial* step) {
  return step ? step->targetButton.Get() : nullptr;
}

}  // namespace

void Tutorial::OnEnable() {
  if (platform::Prefs::GetInt(save_keys::TutorialCompletedKey(tutName)) != 0) {
    gameObject().SetActive(false);
    return;
  }
  Tutorial* next = nextTutorial.Get();
  if (platform::GameObject* pointer = objectToShowAtTutorial.Get()) {
    pointer->SetActive(true);
    if (next) {
      // The next step's button and, through DisableButtons, the one after it are locked, so they
      // cannot be clicked out of turn. This is done only for a step that has a pointer object.
      if (platform::Button* button = TargetOf(next)) button->SetInteractable(false);
      next->DisableButtons();
    }
  }
  if (platform::RectTransform* mask = maskObject.Get()) mask->gameObject().SetActive(true);
  if (platform::Button* button = targetButton.Get()) {
    // Enabled again while still open: one listener, not two.
    button->onClick.Remove(this, &Tutorial::StopTutorialButtonClicked);
    button->onClick.Add(this, &Tutorial::StopTutorialButtonClicked);
  }
  open_ = true;
  // Run once at once, so the pointer is placed without waiting for the next update.
  LateUpdate();
}

void Tutorial::LateUpdate() {
  if (!open_) return;
  platform::Button* button = targetButton.Get();
  if (!button) return;
  // The buttons are laid out (and shown or not) after the step opens: the overlay waits while its
  // button is off screen, so it never points at an empty place.
  const bool onScreen = button->isActiveAndEnabled();
  if (platform::RectTransform* mask = maskObject.Get()) {
    if (mask->gameObject().activeSelf() != onScreen) mask->gameObject().SetActive(onScreen);
  }
  platform::GameObject* pointer = objectToShowAtTutorial.Get();
  if (!pointer) return;
  if (pointer->activeSelf() != onScreen) pointer->SetActive(onScreen);
  const glm::vec3 at = button->transform().position();
  if (onScreen && pointer->transform().position() != at) pointer->transform().SetPosition(at);
}

// Called by the step before this one, so the button locked here is two steps on from the one being
// opened.
void Tutorial::DisableButtons() {
  if (platform::Button* button = TargetOf(nextTutorial.Get())) button->SetInteractable(false);
}

void Tutorial::StopTutorialButtonClicked() {
  // Cleared first, because LateUpdate would otherwise show the mask and the pointer again.
  open_ = false;
  if (platform::RectTransform* mask = maskObject.Get()) mask->gameObject().SetActive(false);
  Tutorial* next = nextTutorial.Get();
  platform::Button* nextButton = TargetOf(next);
  if (next && nextButton && nextButton->isActiveAndEnabled()) {
    next->gameObject().SetActive(true);
    nextButton->SetInteractable(true);
  }
  // When an open next step shares this pointer, it is hidden here and that step's LateUpdate shows
  // it again.
  if (platform::GameObject* pointer = objectToShowAtTutorial.Get()) pointer->SetActive(false);
  platform::Prefs::SetInt(save_keys::TutorialCompletedKey(tutName), 1);
  if (platform::Button* button = targetButton.Get()) {
    button->onClick.Remove(this, &Tutorial::StopTutorialButtonClicked);
  }
}

}  // namespace game
