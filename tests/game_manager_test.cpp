// The game manager and the boot scene: money, the power table, level end, the cycle of level
// scenes, the debug keys, and what a level scene does from creation to its first frame.

#include <gtest/gtest.h>

#include "fixtures/spine/level_fixture.h"
#include "game_flow/event_manager.h"
#include "game_flow/save_keys.h"
#include "platform/analytics.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/time.h"

namespace {

using game::GameManager;
using game::InsectSO;
using game::LevelDisplay;
using platform::Key;
using platform::Prefs;
using spine_fixture::Level;
using spine_fixture::LevelPlan;
using spine_fixture::Session;
using spine_fixture::TempDir;

// The cycle arithmetic, separated from scene loading.
TEST(LevelCycleTest, BootSceneOpensOneStepAheadOfTheStoredLevel) {
  struct Case {
    int levelsWon, sceneCount, expected;
  };
  // Index 0 is the boot scene, so levels occupy 1 to sceneCount - 1. The expected values follow
  // (levelsWon + 1) % (sceneCount - 1) + 1: three wins with five scenes give 4 % 4 + 1 = 1, and -1
  // gives 0 % 4 + 1 = 1. With two scenes the answer is 1 whatever the wins.
  for (Case c : {Case{0, 5, 2},
                 {1, 5, 3},
                 {2, 5, 4},
                 {3, 5, 1},
                 {4, 5, 2},
                 {0, 2, 1},
                 {7, 2, 1},
                 {0, 3, 2},
                 {1, 3, 1},
                 {-1, 5, 1}}) {
    EXPECT_EQ(game::SceneLoader::LevelSceneFor(c.levelsWon, c.sceneCount), c.expected)
        << "L=" << c.levelsWon << " S=" << c.sceneCount;
  }
}

TEST(LevelCycleTest, NextLevelWalksOneToSMinusOneAndWraps) {
  struct Case {
    int current, sceneCount, expected;
  };
  // The last level wraps to 1, not to the boot scene at 0: with five scenes, 4 % 4 + 1 = 1.
  for (Case c : {Case{1, 5, 2}, {3, 5, 4}, {4, 5, 1}, {1, 2, 1}, {1, 3, 2}, {2, 3, 1}}) {
    EXPECT_EQ(GameManager::NextLevelScene(c.current, c.sceneCount), c.expected)
        << "c=" << c.current << " S=" << c.sceneCount;
  }
}

TEST(LevelCycleTest, ARestartReopensTheSceneTheLastWinWouldHaveLoaded) {
  // Playing from the boot scene's choice and winning: next scene == boot choice for L + 1.
  for (int s : {2, 3, 5}) {
    int scene = game::SceneLoader::LevelSceneFor(0, s);
    // Nine wins go round the longest cycle here, four levels, more than twice, so the wrap is
    // crossed repeatedly. With five scenes the walk is 2, 3, 4, 1, 2 and so on.
    for (int won = 1; won <= 9; ++won) {
      scene = GameManager::NextLevelScene(scene, s);
      EXPECT_EQ(scene, game::SceneLoader::LevelSceneFor(won, s)) << "S=" << s << " won=" << won;
    }
  }
}

struct GameManagerTest : ::testing::Test {
  // Sessions made by Start share this folder, which is how a test leaves stored values for a later
  // session to read.
  TempDir dir;
  // The plans hold raw pointers to these assets. The fixture owns them, so they outlive the
  // sessions, and a collectedCount set before a session starts is still there when the level is
  // created.
  std::unique_ptr<InsectSO> ant = std::make_unique<InsectSO>();
  std::unique_ptr<InsectSO> beetle = std::make_unique<InsectSO>();
  std::unique_ptr<InsectSO> absent = std::make_unique<InsectSO>();
  std::unique_ptr<game::PurchasableSO> timeItem = std::make_unique<game::PurchasableSO>();
  std::unique_ptr<game::PurchasableSO> sizeItem = std::make_unique<game::PurchasableSO>();

  void SetUp() override {
    ant->itemName = "Ant";
    beetle->itemName = "Beetle";
    // The item name is the front part of the stored upgrade key: "Time" gives "Timelevel" and
    // "Size" gives "Sizelevel", the keys the tests below read and write.
    timeItem->itemName = "Time";
    sizeItem->itemName = "Size";
  }

  LevelPlan Plan() {
    LevelPlan plan;
    plan.insects = {{ant.get(), 3}, {beetle.get(), 1}};
    plan.scales = {{ant.get(), {1, 1, 1, 2}}, {beetle.get(), {2, 2, 2, 5}}};
    // The third type is listed here but has no count and no row in scales, which makes it the
    // missing type for the GetPower test.
    plan.insectTypes = {ant.get(), beetle.get(), absent.get()};
    plan.upgrades = {timeItem.get(), sizeItem.get()};
    return plan;
  }

  // Boot scene plus `levels` level scenes, started at `first`.
  std::unique_ptr<Session> Start(int levels = 3, int first = 1) {
    // The boot scene takes index 0, so level i sits at index i and the scene count S is levels +
    // 1.
    std::vector<platform::SceneEntry> build{spine_fixture::Boot()};
    for (int i = 1; i <= levels; ++i) {
      // The lambda captures the fixture, so a session must not outlive it.
      build.push_back(Level("level" + std::to_string(i), [this] { return Plan(); }));
    }
    return std::make_unique<Session>(std::move(build), first, dir.path);
  }

  // Looks the manager up on each call because a scene load replaces it. A reference kept across a
  // load would point at the old one. A level scene must be open, as the instance is dereferenced
  // unchecked.
  GameManager& gm() { return *GameManager::instance.Get(); }
};

TEST_F(GameManagerTest, CreationSettingsEnableResetAndFirstFrameLabels) {
  ant->collectedCount = 4;
  beetle->collectedCount = 1;
  Prefs::Use(nullptr);
  platform::Time::SetTargetFrameRate(-1);
  {
    // Stored values from an earlier run.
    auto pre = Start(1);
    Prefs::SetInt("level", 6);
    Prefs::SetInt("money", 120);
  }
  // The earlier session already reset the counts during its own creation, so a nonzero value is
  // put back for this one to clear. Multi-touch is switched on again for the same reason.
  ant->collectedCount = 4;
  platform::Input::SetMultiTouchEnabled(true);
  auto s = Start(1);
  // No frame has run yet: the settings and the count reset belong to creation, while the labels
  // are read only after the first frame.
  EXPECT_EQ(platform::Time::targetFrameRate(), 60);
  EXPECT_FALSE(platform::Input::multiTouchEnabled());
  EXPECT_EQ(ant->collectedCount, 0);
  EXPECT_EQ(beetle->collectedCount, 0);
  s->Frames(1);
  auto* canvas = game::CanvasManager::instance.Get();
  ASSERT_TRUE(canvas);
  // The label shows the stored number of wins plus one, so 6 reads as level 7.
  EXPECT_EQ(canvas->levelText->text, "7");
  EXPECT_EQ(canvas->moneyText->text, "120");
  EXPECT_EQ(gm().money, 120);
}

TEST_F(GameManagerTest, ASecondGameManagerDestroysItsOwnObjectButStillMakesTheSettings) {
  auto s = Start(1);
  GameManager* first = GameManager::instance.Get();
  // Moves the rate away from the 60 set by the first manager, so that finding 60 again shows the
  // duplicate set it too.
  platform::Time::SetTargetFrameRate(30);
  auto& dup = s->scene().CreateGameObject("duplicate");
  dup.AddComponent<GameManager>();
  // The mark is there as soon as AddComponent returns, without a frame in between.
  EXPECT_TRUE(dup.destroyed());
  EXPECT_EQ(GameManager::instance.Get(), first);
  EXPECT_EQ(platform::Time::targetFrameRate(), 60);
}

TEST_F(GameManagerTest, ChangeMoneyAcceptsOrRefusesAndStores) {
  struct Case {
    int held;
    bool isAdding;
    int amount;
    bool accepted;
    int after;
  };
  auto s = Start(1);
  s->Frames(1);
  // The boundary is spending exactly what is held: 50 of 50 is accepted and leaves 0, 51 is
  // refused. Adding 0 counts as accepted and still writes the store and the label.
  for (Case c : {Case{50, true, 25, true, 75},
                 {50, false, 50, true, 0},
                 {50, false, 20, true, 30},
                 {50, false, 51, false, 50},
                 {0, false, 1, false, 0},
                 {0, true, 0, true, 0}}) {
    // Set directly, not through ChangeMoney, so neither the store nor the label follows.
    gm().money = c.held;
    Prefs::SetInt("money", -1);  // marks "not written"
    // A marker like the -1 above: a refused change must leave the label alone as well.
    game::CanvasManager::instance->moneyText->SetText("untouched");
    EXPECT_EQ(gm().ChangeMoney(c.isAdding, c.amount), c.accepted) << c.held << " " << c.amount;
    EXPECT_EQ(gm().money, c.after);
    EXPECT_EQ(Prefs::GetInt("money"), c.accepted ? c.after : -1);
    EXPECT_EQ(game::CanvasManager::instance->moneyText->text,
              c.accepted ? std::to_string(c.after) : "untouched");
  }
}

TEST_F(GameManagerTest, GetPowerReadsTheLevelTableAndIsZeroForAMissingType) {
  auto s = Start(1);
  // This is the beetle's row from Plan().
  EXPECT_EQ(gm().GetPower(beetle.get()), glm::vec4(2, 2, 2, 5));
  EXPECT_EQ(gm().GetPower(absent.get()), glm::vec4(0.0f));
  EXPECT_EQ(gm().GetPower(nullptr), glm::vec4(0.0f));
}

TEST_F(GameManagerTest, LevelCompleteLogsRaisesTheStoredLevelOnAWinAndResetsUpgrades) {
  auto s = Start(1);
  s->Frames(1);
  Prefs::SetInt("Timelevel", 3);
  Prefs::SetInt("Sizelevel", 2);
  // Capturing starts after the first frame, so lines logged while the level was starting are not
  // in the comparison.
  platform::LogCapture log;

  gm().LevelComplete(true);
  EXPECT_EQ(Prefs::GetInt("level"), 1);
  EXPECT_EQ(Prefs::GetInt("Timelevel"), 0);
  EXPECT_EQ(Prefs::GetInt("Sizelevel"), 0);
  EXPECT_TRUE(gm().isLevelCompleted());
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"LevelCompleted:True"}));
}

TEST_F(GameManagerTest, ALossKeepsTheLevelAndTheUpgrades) {
  auto s = Start(1);
  s->Frames(1);
  Prefs::SetInt("Timelevel", 3);
  platform::LogCapture log;
  gm().LevelComplete(false);
  EXPECT_EQ(Prefs::GetInt("level"), 0);
  // A win would have set this to 0; after a loss the player retries with the upgrades already
  // bought.
  EXPECT_EQ(Prefs::GetInt("Timelevel"), 3);
  EXPECT_FALSE(gm().isLevelCompleted());
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"LevelCompleted:False"}));
}

// A second end in the same level (the food eaten as the fail check runs, K pressed twice) would
// pay again and count another win or attempt: only the first one counts.
TEST_F(GameManagerTest, ALevelEndsOnceAndLaterEndsAreIgnored) {
  struct Case {
    bool first, second;
  };
  for (Case c : {Case{true, true}, {true, false}, {false, true}, {false, false}}) {
    SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
    // Each case gets its own folder, since a win or attempt stored by the previous case would
    // shift the expected counts. Start() always uses the fixture's folder, so the session is built
    // directly.
    TempDir fresh;
    Session s({spine_fixture::Boot(), Level("level1", [this] { return Plan(); })}, 1, fresh.path);
    s.Frames(1);
    Prefs::SetInt("Timelevel", 3);
    platform::LogCapture log;
    platform::AnalyticsCapture analytics;
    gm().LevelComplete(c.first);
    // A first win has just reset this to 0. Setting it to 3 again exposes a second win that gets
    // through, because it would clear the value once more.
    Prefs::SetInt("Timelevel", 3);
    gm().LevelComplete(c.second);
    EXPECT_EQ(Prefs::GetInt("level"), c.first ? 1 : 0);
    EXPECT_EQ(Prefs::GetInt("Timelevel"), 3);
    // A second loss that was counted would make this 2, and a loss counted after a win would make
    // it 1.
    EXPECT_EQ(Prefs::GetInt("Attempt"), c.first ? 0 : 1);
    EXPECT_EQ(gm().isLevelCompleted(), c.first);
    EXPECT_EQ(log.lines().size(), 1u);
    ASSERT_EQ(analytics.events().size(), 1u);
    EXPECT_EQ(analytics.events()[0].name, c.first ? "level_completed" : "level_failed");
  }
}

TEST_F(GameManagerTest, LoadNextLevelAfterALossReloadsAndAfterAWinStepsAndWraps) {
  auto s = Start(3, 3);  // S = 4, starting in the last level scene
  s->Frames(1);
  gm().LoadNextLevel();  // not won: same scene again, as a fresh load
  // The load waits for the next frame, so this is still the old manager's id. Comparing it
  // afterwards tells a real reload from a scene that simply stayed open, as the index is 3 either
  // way.
  platform::ObjectId before = gm().id();
  s->Frames(1);
  EXPECT_EQ(s->sceneIndex(), 3);
  EXPECT_NE(gm().id(), before);

  gm().LevelComplete(true);
  gm().LoadNextLevel();
  s->Frames(1);
  // With S = 4 the last level is 3, and the step from it wraps: 3 % 3 + 1 = 1.
  EXPECT_EQ(s->sceneIndex(), 1);
  // The flag belongs to the manager of the finished level; the new scene's manager starts without
  // it.
  EXPECT_FALSE(gm().isLevelCompleted());

  gm().LoadSameLevel();
  s->Frames(1);
  EXPECT_EQ(s->sceneIndex(), 1);
}

TEST_F(GameManagerTest, WithOneLevelSceneEveryPathOpensIndexOne) {
  auto s = Start(1, 0);  // S = 2, from the boot scene
  // The first frame ends with the boot scene loading index 1, and the second is the level scene's
  // own first frame.
  s->Frames(2);
  EXPECT_EQ(s->sceneIndex(), 1);
  gm().LevelComplete(true);
  gm().LoadNextLevel();
  s->Frames(1);
  EXPECT_EQ(s->sceneIndex(), 1);
}

TEST_F(GameManagerTest, BootSceneOpensTheSceneForTheStoredLevel) {
  {
    // This session exists only to store the level. It is closed before the next one starts, which
    // then finds the value: (3 + 1) % 4 + 1 = 1.
    auto pre = Start(4);
    Prefs::SetInt("level", 3);
  }
  auto s = Start(4, 0);  // S = 5: L = 3 opens index 1
  EXPECT_EQ(s->sceneIndex(), 0);
  s->Frames(1);  // the load happens at the end of the boot scene's first frame
  EXPECT_EQ(s->sceneIndex(), 1);
}

TEST_F(GameManagerTest, DebugKeysActEveryFrameInTheirOrder) {
  auto s = Start(1);
  s->Frames(1);
  platform::LogCapture log;
  s->Press(Key::M, 3);
  s->Frames(1);
  EXPECT_EQ(Prefs::GetInt("money"), 10);  // stored each frame
  // M is held for three frames and each adds 10. One has passed, so only two of these three still
  // count, giving 30 and not 40.
  s->Frames(3);
  EXPECT_EQ(gm().money, 30);
  EXPECT_EQ(Prefs::GetInt("money"), 30);

  s->Press(Key::T);
  s->Frames(1);
  EXPECT_EQ(Prefs::GetInt("firstGamePlayed"), 1);

  // K and L in one frame: the win comes first, and ends the level; later presses do nothing.
  s->Press(Key::L);
  // L was pressed first, yet the win is what gets logged: the order in which the manager handles
  // the keys decides, not the order of the presses.
  s->Press(Key::K);
  s->Frames(1);
  s->Press(Key::K);
  s->Frames(2);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"LevelCompleted:True"}));
  EXPECT_EQ(Prefs::GetInt("level"), 1);
}

struct Listener {
  // Static, so the count carries over from test to test; each user sets it to 0 before
  // subscribing.
  static inline int raised = 0;
  static void OnLevelStarted() { ++raised; }
};

TEST_F(GameManagerTest, ToGameScreenActivatesTheLevelAndReportsTheStoredLevel) {
  auto s = Start(1);
  s->Frames(1);
  // Written after the first frame, so the 4 in the event shows that the level is read from the
  // store when play starts.
  Prefs::SetInt("level", 4);
  platform::AnalyticsCapture analytics;
  Listener::raised = 0;
  // The event is static and outlives the session. Without the matching Remove the listener would
  // stay registered for later tests.
  game::EventManager::LevelStarted.Add(&Listener::OnLevelStarted);
  auto* rig = gm().cameraSystem.Get();
  EXPECT_FALSE(rig->enabled());

  game::CanvasManager::instance->StartTheGame();
  game::EventManager::LevelStarted.Remove(&Listener::OnLevelStarted);

  EXPECT_TRUE(rig->enabled());
  EXPECT_TRUE(game::Timer::instance->isTimerActive());
  EXPECT_EQ(Listener::raised, 1);
  ASSERT_EQ(analytics.events().size(), 1u);
  EXPECT_EQ(analytics.events()[0].name, "level_started");
  EXPECT_EQ(analytics.events()[0].levelsWon, 4);
}

TEST_F(GameManagerTest, StartingTwiceStartsOneCountdownAndLogsOneStart) {
  auto s = Start(1);
  s->Frames(1);
  game::Timer& timer = *game::Timer::instance.Get();
  // Replaces the level's own duration before the countdown starts, so the remaining time below can
  // be worked out from 10.
  timer._remainingDuration = 10;
  platform::AnalyticsCapture analytics;
  Listener::raised = 0;
  game::EventManager::LevelStarted.Add(&Listener::OnLevelStarted);
  gm().ToGameScreen();
  gm().ToGameScreen();
  timer.StartCountdown(0);  // a direct second start is refused too
  game::EventManager::LevelStarted.Remove(&Listener::OnLevelStarted);
  EXPECT_EQ(Listener::raised, 1);
  EXPECT_EQ(analytics.events().size(), 1u);
  // One counter: four seconds later four seconds are gone, not eight.
  s->Seconds(4.2);
  EXPECT_FLOAT_EQ(timer.remainingDuration(), 6.0f);
}

TEST_F(GameManagerTest, TheFirstLevelStartCarriesZero) {
  auto s = Start(1);
  s->Frames(1);
  platform::AnalyticsCapture analytics;
  gm().ToGameScreen();
  ASSERT_EQ(analytics.events().size(), 1u);
  // Nothing has been stored in this folder, so the number of wins reported is the default 0.
  EXPECT_EQ(analytics.events()[0].levelsWon, 0);
}

TEST_F(GameManagerTest, ToNextPhaseFreezesTheHoleAndSwitchesPhases2Point6SecondsLater) {
  auto s = Start(1);
  s->Frames(1);
  game::Player* hole = gm().player.Get();
  auto* second = LevelDisplay::instance->secondPhase.Get();
  gm().ToNextPhase();
  // The freeze happens inside the call itself, as no frame has run since; only the phase switch is
  // delayed.
  EXPECT_EQ(hole->moveSpeed, 0.0f);
  EXPECT_FALSE(hole->_isGameRunning);
  EXPECT_FALSE(hole->_canControl);
  // The two waits bracket the delay: at 2.5 seconds the second phase is still off, and at 2.7 it
  // is on.
  s->Seconds(2.5);
  EXPECT_FALSE(second->activeSelf());
  s->Seconds(0.2);
  EXPECT_TRUE(second->activeSelf());
}

TEST_F(GameManagerTest, AReloadDuringTheWaitEndsItWithoutSwitching) {
  auto s = Start(1);
  s->Frames(1);
  gm().ToNextPhase();
  gm().LoadSameLevel();
  s->Frames(1);
  // Longer than the 2.6 second delay, so a wait that survived the reload would have switched the
  // phase by now.
  s->Seconds(3);
  // Read through the instance again, because the reload built a new display and the old scene's
  // objects are gone.
  EXPECT_FALSE(LevelDisplay::instance->secondPhase->activeSelf());
}

TEST_F(GameManagerTest, UnlockNewWeaponStopsAtTwo) {
  auto s = Start(1);
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    gm().UnlockNewWeapon();
    seen.push_back(Prefs::GetInt("usingIndex"));
  }
  // From an unset index of 0 the first two calls step to 1 and 2, and further calls leave it at 2.
  // The value is stored within each call, as no frame runs here.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 2, 2}));
}

}  // namespace
