// Tutorials: a chain of overlay steps that each wait for a tap on their button, and the fire
// tutorial of the shipped levels when phase two begins.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "fixtures/spine/level_fixture.h"
#include "game_flow/save_keys.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "tests/support/level_session.h"
#include "ui/canvas_manager.h"
#include "ui/tutorial.h"

namespace {

using game::Tutorial;
using platform::GameObject;
using platform::Prefs;
using spine_fixture::TempDir;

// Three steps a -> b -> c, each with its button, mask and pointer, all closed.
struct Chain : ::testing::Test {
  TempDir dir;
  std::unique_ptr<spine_fixture::Session> session;
  Tutorial* steps[3] = {};
  platform::Button* buttons[3] = {};

  void SetUp() override {
    auto build = [this](platform::Scene& s) {
      spine_fixture::BuildLevel(s, {});
      const char* names[] = {"a", "b", "c"};
      for (int i = 0; i < 3; ++i) {
        GameObject& button = s.CreateGameObject(std::string("button_") + names[i]);
        buttons[i] = &button.AddComponent<platform::Button>();
        GameObject& step = s.CreateGameObject(std::string("step_") + names[i]);
        step.SetActive(false);
        steps[i] = &step.AddComponent<Tutorial>();
        steps[i]->tutName = names[i];
        steps[i]->targetButton = buttons[i];
        GameObject& mask = s.CreateGameObject("mask", &step.transform());
        mask.SetActive(false);
        steps[i]->maskObject = &mask.AddComponent<platform::RectTransform>();
        GameObject& pointer = s.CreateGameObject("pointer");
        pointer.SetActive(false);
        steps[i]->objectToShowAtTutorial = &pointer;
      }
      steps[0]->nextTutorial = steps[1];
      steps[1]->nextTutorial = steps[2];
    };
    session = std::make_unique<spine_fixture::Session>(
        std::vector<platform::SceneEntry>{spine_fixture::Boot(), {"level", build}}, 1, dir.path);
    session->Frames(1);
  }
  static bool MaskShown(Tutorial* t) { return t->maskObject.Get()->gameObject().activeSelf(); }
  static bool PointerShown(Tutorial* t) { return t->objectToShowAtTutorial.Get()->activeSelf(); }
  static int Completed(const char* name) {
    return Prefs::GetInt(game::save_keys::TutorialCompletedKey(name));
  }
  void Open(int i) {
    steps[i]->gameObject().SetActive(true);
    session->Frames(1);
  }
};

TEST_F(Chain, OpeningLocksTheNextTwoButtonsAndATapWalksOnStoringEachStep) {
  Open(0);
  EXPECT_TRUE(MaskShown(steps[0]));
  EXPECT_TRUE(PointerShown(steps[0]));
  EXPECT_TRUE(buttons[0]->interactable);
  EXPECT_FALSE(buttons[1]->interactable);
  EXPECT_FALSE(buttons[2]->interactable);

  buttons[0]->onClick.Raise();
  EXPECT_FALSE(MaskShown(steps[0]));
  EXPECT_FALSE(PointerShown(steps[0]));
  EXPECT_EQ(Completed("a"), 1);
  EXPECT_TRUE(steps[1]->gameObject().activeSelf());
  EXPECT_TRUE(MaskShown(steps[1]));
  EXPECT_TRUE(buttons[1]->interactable);
  EXPECT_FALSE(buttons[2]->interactable);
  // The first step's listener is gone: another tap there changes nothing.
  buttons[0]->onClick.Raise();
  EXPECT_TRUE(MaskShown(steps[1]));

  buttons[1]->onClick.Raise();
  // The last step: opening it locks nothing, its tap closes it and stores it.
  EXPECT_TRUE(buttons[2]->interactable);
  EXPECT_TRUE(MaskShown(steps[2]));
  buttons[2]->onClick.Raise();
  EXPECT_FALSE(MaskShown(steps[2]));
  EXPECT_EQ(Completed("c"), 1);
}

TEST_F(Chain, ANextStepWhoseButtonIsOffScreenIsNotOpened) {
  Open(0);
  buttons[1]->gameObject().SetActive(false);
  buttons[0]->onClick.Raise();
  EXPECT_FALSE(steps[1]->gameObject().activeSelf());
  EXPECT_EQ(Completed("a"), 1);
  EXPECT_EQ(Completed("b"), 0);
}

TEST_F(Chain, ACompletedStepStaysClosedWhenEnabledAgain) {
  Prefs::SetInt(game::save_keys::TutorialCompletedKey("a"), 1);
  Open(0);
  EXPECT_FALSE(steps[0]->gameObject().activeSelf());
  EXPECT_FALSE(MaskShown(steps[0]));
  EXPECT_TRUE(buttons[1]->interactable) << "a closed step locks nothing";
}

TEST_F(Chain, ThePointerRidesOnItsButtonAndWaitsWhileTheButtonIsHidden) {
  buttons[0]->gameObject().SetActive(false);
  Open(0);
  EXPECT_FALSE(MaskShown(steps[0]));
  EXPECT_FALSE(PointerShown(steps[0]));
  buttons[0]->gameObject().SetActive(true);
  buttons[0]->transform().SetPosition({300, 200, 0});
  session->Frames(1);
  EXPECT_TRUE(MaskShown(steps[0]));
  ASSERT_TRUE(PointerShown(steps[0]));
  EXPECT_EQ(steps[0]->objectToShowAtTutorial.Get()->transform().position(), glm::vec3(300, 200, 0));
}

// The shipped first level: a fresh player who reaches phase two sees the fire tutorial over the
// first fire button; tapping it stores "fireButtoncompleted", and the next level's phase two
// shows it no more.
TEST(ShippedFireTutorial, ShowsOnceOverTheFirstFireButton) {
  TempDir dir;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    auto session = testing_support::StartLevelSession(1, dir.path);
    ASSERT_TRUE(session);
    session->Frame(platform::Time::kHeadlessFrameTime);
    game::CanvasManager* hud = game::CanvasManager::instance.Get();
    ASSERT_TRUE(hud);
    Tutorial* tutorial = hud->bulletButtonTutorial.Get();
    ASSERT_TRUE(tutorial);
    platform::Button* target = tutorial->targetButton.Get();
    ASSERT_TRUE(target && tutorial->maskObject.Get() && tutorial->objectToShowAtTutorial.Get());
    EXPECT_EQ(tutorial->tutName, "fireButton");

    game::GameManager::instance.Get()->ToGameScreen();
    hud->bulletButtonTutorial.Get()->gameObject().SetActive(true);
    // The fire buttons as phase two shows them for one collected type.
    target->gameObject().SetActive(true);
    target->transform().parent()->gameObject().SetActive(true);
    session->Frame(platform::Time::kHeadlessFrameTime);
    if (run == 0) {
      EXPECT_TRUE(tutorial->isOpen());
      EXPECT_TRUE(tutorial->maskObject.Get()->gameObject().activeInHierarchy());
      EXPECT_TRUE(tutorial->objectToShowAtTutorial.Get()->activeInHierarchy());
      target->onClick.Raise();
      EXPECT_FALSE(tutorial->maskObject.Get()->gameObject().activeSelf());
      EXPECT_EQ(Prefs::GetInt("fireButtoncompleted"), 1);
    } else {
      EXPECT_FALSE(tutorial->isOpen());
      EXPECT_FALSE(tutorial->maskObject.Get()->gameObject().activeSelf());
    }
  }
}

}  // namespace
