// Tutorials: a chain of overlay steps that each wait for a tap on their button, and the fire
// tutorial of the shipped levels when phase two begins.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "economy/purchasable_so.h"
#include "economy/upgrade_button_display.h"
#include "economy/upgrade_manager.h"
#include "fixtures/spine/level_fixture.h"
#include "game_flow/save_keys.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "tests/support/build_order.h"
#include "tests/support/level_session.h"
#include "ui/canvas_manager.h"
#include "ui/tutorial.h"
#include "ui/upgrade_button_tutorial.h"

namespace {

using game::Tutorial;
using platform::GameObject;
using platform::Prefs;
using spine_fixture::TempDir;

// Three steps a -> b -> c, each with its button, mask and pointer, all closed.
struct Chain : ::testing::Test {
  // Declared before the session, so it is destroyed after it: the session is given this
  // directory's path.
  TempDir dir;
  std::unique_ptr<spine_fixture::Session> session;
  // The scene owns the steps and buttons; these pointers are filled in while the level is built
  // and are good only as long as the session keeps that scene.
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
        // Inactive before the component is added, so no step opens by itself; Open() or the step
        // before it turns it on.
        step.SetActive(false);
        steps[i] = &step.AddComponent<Tutorial>();
        steps[i]->tutName = names[i];
        steps[i]->targetButton = buttons[i];
        GameObject& mask = s.CreateGameObject("mask", &step.transform());
        mask.SetActive(false);
        steps[i]->maskObject = &mask.AddComponent<platform::RectTransform>();
        // The pointer is a root object, unlike the mask, so turning the step off does not hide it.
        // The tutorial has to switch it itself.
        GameObject& pointer = s.CreateGameObject("pointer");
        pointer.SetActive(false);
        steps[i]->objectToShowAtTutorial = &pointer;
      }
      // The third step gets no successor, which makes it the end of the chain.
      steps[0]->nextTutorial = steps[1];
      steps[1]->nextTutorial = steps[2];
    };
    session = std::make_unique<spine_fixture::Session>(
        std::vector<platform::SceneEntry>{spine_fixture::Boot(), {"level", build}}, 1, dir.path);
    session->Frames(1);
  }
  // Reads the mask's own flag, not its state in the hierarchy, so a false result means the mask
  // itself was switched off and not merely hidden with its step.
  static bool MaskShown(Tutorial* t) { return t->maskObject.Get()->gameObject().activeSelf(); }
  static bool PointerShown(Tutorial* t) { return t->objectToShowAtTutorial.Get()->activeSelf(); }
  // Uses the game's own key helper. A step that was never stored reads as 0.
  static int Completed(const char* name) {
    return Prefs::GetInt(game::save_keys::TutorialCompletedKey(name));
  }
  // The frame after the activation gives the step its chance to open, or to close again if it is
  // already stored.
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
  // Opening locks the buttons of both later steps, not just the next one, so a player cannot skip
  // ahead to c.
  EXPECT_FALSE(buttons[1]->interactable);
  EXPECT_FALSE(buttons[2]->interactable);

  buttons[0]->onClick.Raise();
  EXPECT_FALSE(MaskShown(steps[0]));
  EXPECT_FALSE(PointerShown(steps[0]));
  EXPECT_EQ(Completed("a"), 1);
  // No frame runs between the tap and these checks: closing a, storing it and opening b all happen
  // within the click event.
  EXPECT_TRUE(steps[1]->gameObject().activeSelf());
  EXPECT_TRUE(MaskShown(steps[1]));
  // Opening b frees its own button and keeps c locked, so at each step the button being waited for
  // can be used.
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
  // A mask over a button that is not on screen would wait for a tap that cannot come. The tap on a
  // still counts, and b stays unstored, so it is not taken for seen.
  EXPECT_FALSE(steps[1]->gameObject().activeSelf());
  EXPECT_EQ(Completed("a"), 1);
  EXPECT_EQ(Completed("b"), 0);
}

TEST_F(Chain, ACompletedStepStaysClosedWhenEnabledAgain) {
  // Stored before the step is first enabled, as an earlier play session would have left it.
  Prefs::SetInt(game::save_keys::TutorialCompletedKey("a"), 1);
  Open(0);
  // Open() has just switched the object on, so a false flag here shows that the step switched
  // itself off again.
  EXPECT_FALSE(steps[0]->gameObject().activeSelf());
  EXPECT_FALSE(MaskShown(steps[0]));
  EXPECT_TRUE(buttons[1]->interactable) << "a closed step locks nothing";
}

TEST_F(Chain, ThePointerRidesOnItsButtonAndWaitsWhileTheButtonIsHidden) {
  // Hidden before the step is enabled, so the step starts out waiting: it is active but shows
  // neither mask nor pointer.
  buttons[0]->gameObject().SetActive(false);
  Open(0);
  EXPECT_FALSE(MaskShown(steps[0]));
  EXPECT_FALSE(PointerShown(steps[0]));
  buttons[0]->gameObject().SetActive(true);
  buttons[0]->transform().SetPosition({300, 200, 0});
  // One frame is enough for the waiting step to notice the button, open, and put its pointer at
  // the button's new position.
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
  // Both runs use the same directory, so what the first stores is there for the second. Each
  // session ends with its pass through the loop.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    auto session =
        testing_support::StartLevelSession(testing_support::BuildIndexOf("garden"), dir.path);
    ASSERT_TRUE(session);
    session->Frame(platform::Time::kHeadlessFrameTime);
    game::CanvasManager* hud = game::CanvasManager::instance.Get();
    ASSERT_TRUE(hud);
    Tutorial* tutorial = hud->bulletButtonTutorial.Get();
    ASSERT_TRUE(tutorial);
    platform::Button* target = tutorial->targetButton.Get();
    // The checks below dereference all three, so a missing link in the shipped scene stops the
    // test here.
    ASSERT_TRUE(target && tutorial->maskObject.Get() && tutorial->objectToShowAtTutorial.Get());
    EXPECT_EQ(tutorial->tutName, "fireButton");

    game::GameManager::instance.Get()->ToGameScreen();
    hud->bulletButtonTutorial.Get()->gameObject().SetActive(true);
    // The fire buttons as phase two shows them for one collected type.
    target->gameObject().SetActive(true);
    // An object is active in the hierarchy only if its ancestors are too, so the button's parent
    // has to be switched on along with the button.
    target->transform().parent()->gameObject().SetActive(true);
    session->Frame(platform::Time::kHeadlessFrameTime);
    if (run == 0) {
      EXPECT_TRUE(tutorial->isOpen());
      EXPECT_TRUE(tutorial->maskObject.Get()->gameObject().activeInHierarchy());
      EXPECT_TRUE(tutorial->objectToShowAtTutorial.Get()->activeInHierarchy());
      target->onClick.Raise();
      EXPECT_FALSE(tutorial->maskObject.Get()->gameObject().activeSelf());
      // The key is written out instead of built with the helper, so a change to how keys are
      // formed, which would lose stored progress, fails here.
      EXPECT_EQ(Prefs::GetInt("fireButtoncompleted"), 1);
    } else {
      // The tutorial was enabled by hand just as in the first run; the stored flag alone keeps it
      // closed.
      EXPECT_FALSE(tutorial->isOpen());
      EXPECT_FALSE(tutorial->maskObject.Get()->gameObject().activeSelf());
    }
  }
}

}  // namespace

namespace {

using game::UpgradeButtonDisplay;
using game::UpgradeButtonTutorial;

// One upgrade button as the tests see it: its display and its two faces, buy for when the player
// can pay and twin for when not. The scene owns all three.
struct Face {
  UpgradeButtonDisplay* display = nullptr;
  platform::Button* buy = nullptr;
  platform::Button* twin = nullptr;
};

// The start screen: three upgrade buttons with payable and unpayable faces (prices 10, 20, 30
// for each), and the tutorial over them.
struct UpgradeTutorial : ::testing::Test {
  TempDir dir;
  // The displays in the scene hold plain pointers to these items, so they are declared before the
  // session and outlive it.
  std::unique_ptr<game::PurchasableSO> items[3];
  Face faces[3];
  UpgradeButtonTutorial* tutorial = nullptr;
  GameObject *grey = nullptr, *hands[3] = {}, *hidden = nullptr;
  std::unique_ptr<spine_fixture::Session> session;

  // Builds a fresh level with the given money and stored flags and runs one frame. It may be
  // called again within a test; the pointers in the fixture then refer to the new scene.
  void Start(int money, int firstGamePlayed, int completed = 0) {
    // The assignment below constructs the new session before it would destroy the old one, so the
    // old one is ended here first. This also keeps the old scene from pointing at items that the
    // builder replaces.
    session.reset();
    // The arguments are captured by value because the builder is stored in the session's scene
    // list and can outlive this call.
    auto build = [=, this](platform::Scene& s) {
      // The stored values are in place before the first frame. The completed flag is written even
      // when it is 0, so a repeated Start() overrides whatever an earlier one left in the same
      // directory.
      Prefs::SetInt(game::save_keys::kMoney, money);
      Prefs::SetInt(game::save_keys::kFirstGamePlayed, firstGamePlayed);
      Prefs::SetInt("upgradecompleted", completed);
      spine_fixture::LevelPlan plan;
      const char* names[] = {"Time", "Size", "Power"};
      for (int i = 0; i < 3; ++i) {
        items[i] = std::make_unique<game::PurchasableSO>();
        items[i]->itemName = names[i];
        items[i]->isUnlocked = true;
        // Indexed by the level already reached: the first purchase of an item costs 10 and the
        // second 20. The money checks in the tests depend on this.
        items[i]->pricesToUpgradeByLevel = {10, 20, 30};
        items[i]->valuesByLevel = {0, 1, 2};
        plan.upgrades.push_back(items[i].get());
        Prefs::SetInt(std::string(names[i]) + "level", 0);
      }
      spine_fixture::BuildLevel(s, plan);
      auto& panel = s.CreateGameObject("upgrades");
      auto& manager = panel.AddComponent<game::UpgradeManager>();
      for (int i = 0; i < 3; ++i) {
        auto& root = s.CreateGameObject("button", &panel.transform());
        Face& f = faces[i];
        f.display = &root.AddComponent<UpgradeButtonDisplay>();
        f.display->upgradeManager = &manager;
        f.display->state = i;
        f.display->purchasableSo = items[i].get();
        f.buy = &s.CreateGameObject("active", &root.transform()).AddComponent<platform::Button>();
        f.twin = &s.CreateGameObject("twin", &root.transform()).AddComponent<platform::Button>();
        f.display->upgradeButton = f.buy;
        f.display->upgradeButtonDisabled = f.twin;
        hands[i] = &s.CreateGameObject("hand");
        hands[i]->SetActive(false);
      }
      manager.timeButtonDisplay = faces[0].display;
      manager.sizeButtonDisplay = faces[1].display;
      manager.speedButtonDisplay = faces[2].display;
      // The lookup needs the game manager to exist already, so it has to come after BuildLevel.
      s.FindObjectOfType<game::GameManager>()->upgradeManager = &manager;
      grey = &s.CreateGameObject("grey");
      // The grey background starts off and the start object on, so a running tutorial shows by
      // flipping both.
      grey->SetActive(false);
      hidden = &s.CreateGameObject("start");
      tutorial = &s.CreateGameObject("tutorial").AddComponent<UpgradeButtonTutorial>();
      tutorial->tutName = "upgrade";
      tutorial->firstUpgradeButtonDisplay = faces[0].display;
      tutorial->secondUpgradeButtonDisplay = faces[1].display;
      tutorial->thirdUpgradeButtonDisplay = faces[2].display;
      tutorial->greyBackground = grey;
      tutorial->handFirst = hands[0];
      tutorial->handSecond = hands[1];
      tutorial->handThird = hands[2];
      tutorial->toHideObject = hidden;
    };
    session = std::make_unique<spine_fixture::Session>(
        std::vector<platform::SceneEntry>{spine_fixture::Boot(), {"level", build}}, 1, dir.path);
    session->Frames(1);
  }
  // Both faces must agree. If only the visible one were locked, a change in money that swaps the
  // faces would offer a usable button in the middle of the tutorial.
  void ExpectUsable(bool a, bool b, bool c) {
    const bool want[] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(faces[i].buy->interactable, want[i]) << i;
      EXPECT_EQ(faces[i].twin->interactable, want[i]) << i;
    }
  }
  void ExpectHands(bool a, bool b, bool c) {
    EXPECT_EQ(hands[0]->activeSelf(), a);
    EXPECT_EQ(hands[1]->activeSelf(), b);
    EXPECT_EQ(hands[2]->activeSelf(), c);
  }
  int money() { return game::GameManager::instance.Get()->money; }
};

TEST_F(UpgradeTutorial, StartsOnlyAfterTheFirstLevelAndUntilItIsCompleted) {
  struct Case {
    int firstGamePlayed, completed;
    bool runs;
  };
  for (const Case& c : {Case{0, 0, false}, Case{1, 0, true}, Case{1, 1, false}}) {
    // Packs the two flags into one number for the trace: 0, 10 and 11 for the three cases.
    SCOPED_TRACE(c.firstGamePlayed * 10 + c.completed);
    Start(100, c.firstGamePlayed, c.completed);
    EXPECT_EQ(tutorial->isRunning(), c.runs);
    EXPECT_EQ(grey->activeSelf(), c.runs);
    EXPECT_EQ(hidden->activeSelf(), !c.runs);
    ExpectHands(c.runs, false, false);
    // The first button is usable either way, since a running tutorial waits for it; the other two
    // are usable only when it does not run.
    ExpectUsable(true, !c.runs, !c.runs);
  }
}

TEST_F(UpgradeTutorial, ThreeTapsBuyWalkTheHandsAndCompleteItForGood) {
  Start(100, 1);
  faces[0].buy->onClick.Raise();
  EXPECT_EQ(money(), 90) << "the tap is a purchase too";
  ExpectUsable(false, true, false);
  ExpectHands(false, true, false);
  faces[1].buy->onClick.Raise();
  ExpectUsable(false, false, true);
  ExpectHands(false, false, true);
  faces[2].buy->onClick.Raise();
  // Three first purchases at 10 each: 100 - 30 = 70.
  EXPECT_EQ(money(), 70);
  ExpectUsable(true, true, true);
  ExpectHands(false, false, false);
  EXPECT_FALSE(grey->activeSelf());
  EXPECT_TRUE(hidden->activeSelf());
  EXPECT_EQ(Prefs::GetInt("upgradecompleted"), 1);

  // From now on a tap only buys.
  faces[0].buy->onClick.Raise();
  // The first item is now at level 1, where the price is 20, so 70 becomes 50.
  EXPECT_EQ(money(), 50);
  ExpectUsable(true, true, true);
  ExpectHands(false, false, false);
  // Reloaded, the tutorial stays away.
  Start(100, 1, Prefs::GetInt("upgradecompleted"));
  // Start() writes its third argument to the stored flag, so the value left by the taps is handed
  // through; passing 0 would bring the tutorial back.
  EXPECT_FALSE(tutorial->isRunning());
}

// Too little money for the first upgrade: its unpayable twin shows, and a tap on it moves the
// tutorial on, so the player is not shut out of the other two.
TEST_F(UpgradeTutorial, APlayerWhoCannotPayIsNotLockedOut) {
  Start(5, 1);
  // With 5 against a price of 10 the payable face must be hidden; otherwise the taps on the twin
  // below would prove nothing.
  ASSERT_FALSE(faces[0].buy->gameObject().activeSelf());
  faces[0].twin->onClick.Raise();
  // The twin's tap sells nothing, yet it hands the tutorial on to the second button like a
  // purchase does.
  EXPECT_EQ(money(), 5);
  ExpectUsable(false, true, false);
  faces[1].twin->onClick.Raise();
  faces[2].twin->onClick.Raise();
  ExpectUsable(true, true, true);
  EXPECT_EQ(Prefs::GetInt("upgradecompleted"), 1);
}

}  // namespace

namespace {

// The shipped start screen after the first level: the hand on the first upgrade button, three
// taps through the buttons' faces, and a reload that shows it no more.
TEST(ShippedUpgradeTutorial, RunsOnceOnTheStartScreenAfterTheFirstLevel) {
  TempDir dir;
  auto session =
      testing_support::StartLevelSession(testing_support::BuildIndexOf("kitchen"), dir.path);
  ASSERT_TRUE(session);
  // The first session is opened only so that this flag can be stored in the directory. The
  // tutorial is looked for in the sessions started below, which find the flag from their
  // beginning.
  Prefs::SetInt(game::save_keys::kFirstGamePlayed, 1);
  session.reset();
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    session =
        testing_support::StartLevelSession(testing_support::BuildIndexOf("kitchen"), dir.path);
    ASSERT_TRUE(session);
    session->Frame(platform::Time::kHeadlessFrameTime);
    auto* tutorial = platform::SceneManager::Instance()
                         .activeScene()
                         ->FindObjectOfType<game::UpgradeButtonTutorial>();
    ASSERT_TRUE(tutorial);
    // The first run finds the flag for the first level but no completion; the second finds both.
    EXPECT_EQ(tutorial->isRunning(), run == 0);
    if (run == 1) break;
    EXPECT_TRUE(tutorial->greyBackground.Get()->activeSelf());
    EXPECT_TRUE(tutorial->handFirst.Get()->activeSelf());
    // Taps in the tutorial's own order. The visible face is looked up for each display in turn,
    // because the taps before it may have spent the money it needs.
    for (auto* display :
         {tutorial->firstUpgradeButtonDisplay.Get(), tutorial->secondUpgradeButtonDisplay.Get(),
          tutorial->thirdUpgradeButtonDisplay.Get()}) {
      ASSERT_TRUE(display);
      // Whichever face shows takes the tap.
      platform::Button* face = display->upgradeButton.Get()->gameObject().activeSelf()
                                   ? display->upgradeButton.Get()
                                   : display->upgradeButtonDisabled.Get();
      face->onClick.Raise();
    }
    EXPECT_FALSE(tutorial->isRunning());
    EXPECT_FALSE(tutorial->greyBackground.Get()->activeSelf());
    EXPECT_EQ(Prefs::GetInt("upgradeButtonscompleted"), 1);
    // Ended before the next pass starts its session, since the assignment there would otherwise
    // create the new one while this one still lives.
    session.reset();
  }
}

}  // namespace
