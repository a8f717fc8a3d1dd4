/*
 * Leads the player through three upgrade buttons in a fixed order. OnEnable checks the saved
 * flags, attaches a click handler to each display, and unlocks the first one with its hand
 * showing. Each of the first two clicks moves the lock and the hand on to the next display; the
 * third unlocks them all, stores the completion and detaches the handlers.
 */
#include "ui/upgrade_button_tutorial.h"

#include "economy/upgrade_button_display.h"
#include "platform/prefs.h"
#include "platform/ui.h"

namespace game {

namespace {

// A handle that leads to no object is skipped, so a layout may leave out a hand or the background.
void Show(platform::Weak<platform::GameObject>& object, bool shown) {
  if (platform::GameObject* o = object.Get()) o->SetActive(shown);
}

using Step = void (UpgradeButtonTutorial::*)();

// Both faces of a display: the payable one buys as well, the twin only moves the tutorial on.
void Attach(UpgradeButtonTutorial* self, UpgradeButtonDisplay* display, Step step, bool on) {
  if (!display) return;
  for (platform::Weak<platform::Button>* face :
       {&display->upgradeButton, &display->upgradeButtonDisabled}) {
    platform::Button* button = face->Get();
    if (!button) continue;
    // Removing first keeps a single listener when the step is attached twice, and makes a call
    // with `on` false a plain detach.
    button->onClick.Remove(self, step);
    if (on) button->onClick.Add(self, step);
  }
}

}  // namespace

void UpgradeButtonTutorial::Fields(platform::FieldList<UpgradeButtonTutorial>& f) {
  f.Add("tutName", &UpgradeButtonTutorial::tutName)
      .PreferenceKeyPrefix({save_keys::kTutorialCompletedSuffix.data()});
  f.Add("firstUpgradeButtonDisplay", &UpgradeButtonTutorial::firstUpgradeButtonDisplay);
  f.Add("secondUpgradeButtonDisplay", &UpgradeButtonTutorial::secondUpgradeButtonDisplay);
  f.Add("thirdUpgradeButtonDisplay", &UpgradeButtonTutorial::thirdUpgradeButtonDisplay);
  f.Add("greyBackground", &UpgradeButtonTutorial::greyBackground);
  f.Add("handFirst", &UpgradeButtonTutorial::handFirst);
  f.Add("handSecond", &UpgradeButtonTutorial::handSecond);
  f.Add("handThird", &UpgradeButtonTutorial::handThird);
  f.Add("toHideObject", &UpgradeButtonTutorial::toHideObject);
}

void UpgradeButtonTutorial::OnEnable() {
  // Enabled again midway, the tutorial stays at the step it had reached instead of going back to
  // the first.
  if (running_) return;
  // The flag must be exactly 1, while for the completion key any value but 0 counts as done.
  if (platform::Prefs::GetInt(save_keys::kFirstGamePlayed) != 1) return;
  if (platform::Prefs::GetInt(save_keys::TutorialCompletedKey(tutName)) != 0) return;
  Show(toHideObject, false);
  Show(greyBackground, true);
  Listen(true);
  Interactable(true, false, false);
  Show(handFirst, true);
  running_ = true;
}

void UpgradeButtonTutorial::FirstClicked() {
  Interactable(false, true, false);
  Show(handFirst, false);
  Show(handSecond, true);
}

void UpgradeButtonTutorial::SecondClicked() {
  Interactable(false, false, true);
  // The first hand is hidden again here, so the right one is left showing whichever was visible
  // before.
  Show(handFirst, false);
  Show(handSecond, false);
  Show(handThird, true);
}

void UpgradeButtonTutorial::ThirdClicked() {
  Interactable(true, true, true);
  Show(handFirst, false);
  Show(handSecond, false);
  Show(handThird, false);
  Show(greyBackground, false);
  // Stored only at the last click, so a tutorial broken off earlier is not marked as done.
  platform::Prefs::SetInt(save_keys::TutorialCompletedKey(tutName), 1);
  Show(toHideObject, true);
  Listen(false);
  running_ = false;
}

void UpgradeButtonTutorial::Listen(bool on) {
  Attach(this, firstUpgradeButtonDisplay.Get(), &UpgradeButtonTutorial::FirstClicked, on);
  Attach(this, secondUpgradeButtonDisplay.Get(), &UpgradeButtonTutorial::SecondClicked, on);
  Attach(this, thirdUpgradeButtonDisplay.Get(), &UpgradeButtonTutorial::ThirdClicked, on);
}

// The click handlers do not check which step is current: their order rests on this leaving one
// display interactable until the third click.
void UpgradeButtonTutorial::Interactable(bool first, bool second, bool third) {
  if (UpgradeButtonDisplay* d = firstUpgradeButtonDisplay.Get()) d->ChangeInteractable(first);
  if (UpgradeButtonDisplay* d = secondUpgradeButtonDisplay.Get()) d->ChangeInteractable(second);
  if (UpgradeButtonDisplay* d = thirdUpgradeButtonDisplay.Get()) d->ChangeInteractable(third);
}

}  // namespace game
