// The level's set-up (total power, piece health, the three log lines), its progress during phase
// one, the start of play and the switch to phase two.

#include <gtest/gtest.h>

#include "fixtures/spine/level_fixture.h"
#include "platform/log.h"
#include "platform/rendering.h"

namespace {

using game::InsectSO;
using game::LevelDisplay;
using spine_fixture::Level;
using spine_fixture::LevelPlan;
using spine_fixture::Session;
using spine_fixture::TempDir;

// Builds a session from a plan for each test. The plans hold raw pointers to the insect types
// owned here, which is sound because the sessions are locals of the tests and end before the
// fixture's members do.
struct LevelDisplayTest : ::testing::Test {
  TempDir dir;
  std::unique_ptr<InsectSO> ant = std::make_unique<InsectSO>();
  std::unique_ptr<InsectSO> beetle = std::make_unique<InsectSO>();
  // This type is left out of the power table on purpose, to show that its insects are counted but
  // add no power.
  std::unique_ptr<InsectSO> unknown = std::make_unique<InsectSO>();

  // The scene callback keeps its own copy of the plan, as the parameter is gone by the time a
  // later load could call it.
  std::unique_ptr<Session> Start(LevelPlan plan) {
    std::vector<platform::SceneEntry> build{spine_fixture::Boot(),
                                            Level("level", [plan] { return plan; })};
    return std::make_unique<Session>(std::move(build), 1, dir.path);
  }
  // Valid only while a session is alive, since the instance is dereferenced without a check.
  LevelDisplay& level() { return *LevelDisplay::instance.Get(); }
  // Returns each piece's current health and checks on the way that it equals the maximum, so a
  // piece never starts out damaged.
  std::vector<float> PieceHealth() {
    std::vector<float> out;
    for (auto& p : level().target->pieces) {
      EXPECT_EQ(p->health, p->maxHealth);
      out.push_back(p->health);
    }
    return out;
  }
};

TEST_F(LevelDisplayTest, SetUpSumsPowerGivesPiecesHealthAndWritesThreeLines) {
  struct Case {
    int ants, beetles, pieces;
    float percent;
    std::vector<std::string> lines;
    float health;
  };
  // Ten ants of power 2 make 20, of which 80% is 16, or 4 for each of 4 pieces. In the second case
  // 3 * 2 + 2 * 0 = 6, half of it is 3, and 3 pieces get 1 each. In the third, 75% of 2 is 1.5,
  // shared by two as 0.75.
  std::vector<Case> cases{
      {10,
       0,
       4,
       80,
       {"10 Insect in scene, total power of them: 20",
        "4 Food in scene, total power (To Win): 16 %80", "Single piece Power: 4"},
       4.0f},
      // A type missing from the table counts as power 0 but still as a pickable.
      {3,
       2,
       3,
       50,
       {"5 Insect in scene, total power of them: 6", "3 Food in scene, total power (To Win): 3 %50",
        "Single piece Power: 1"},
       1.0f},
      {1,
       0,
       2,
       75,
       {"1 Insect in scene, total power of them: 2",
        "2 Food in scene, total power (To Win): 1.5 %75", "Single piece Power: 0.75"},
       0.75f},
      {0,
       0,
       4,
       80,
       {"0 Insect in scene, total power of them: 0", "4 Food in scene, total power (To Win): 0 %80",
        "Single piece Power: 0"},
       0.0f},
  };
  for (const Case& c : cases) {
    LevelPlan plan;
    plan.insects = {{ant.get(), c.ants}, {unknown.get(), c.beetles}};
    // The fourth number is the insect's power, the factor behind the totals in the expected lines.
    plan.scales = {{ant.get(), {1, 1, 1, 2}}};
    plan.pieces = c.pieces;
    plan.percentToComplete = c.percent;
    // The capture has to exist before the session starts, because the lines are written while the
    // level sets itself up.
    platform::LogCapture log;
    auto s = Start(plan);
    EXPECT_EQ(log.lines(), c.lines);
    EXPECT_EQ(PieceHealth(), std::vector<float>(c.pieces, c.health));
    EXPECT_EQ(level().pickableObjects().size(), size_t(c.ants + c.beetles));
  }
}

TEST_F(LevelDisplayTest, InactiveInsectsAreNotPickablesAndNoPiecesMakeAnInfinitePiecePower) {
  LevelPlan plan;
  plan.insects = {{ant.get(), 2}};
  plan.scales = {{ant.get(), {1, 1, 1, 3}}};
  plan.pieces = 0;
  std::vector<platform::SceneEntry> build{spine_fixture::Boot(),
                                          {"level", [plan](platform::Scene& s) {
                                             // The object is made before the level is built, so it
                                             // is already in the scene with its tag when the level
                                             // gathers its pickables. Only its being inactive
                                             // keeps it out of the count.
                                             auto& hidden = s.CreateGameObject("hidden");
                                             hidden.SetTag("Pickable");
                                             hidden.SetActive(false);
                                             spine_fixture::BuildLevel(s, plan);
                                           }}};
  platform::LogCapture log;
  Session s(std::move(build), 1, dir.path);
  // Two ants of power 3 make 6, and the plan's default of 80% gives 4.8. Dividing that by 0 pieces
  // yields a floating-point infinity, which is logged as a word and does not stop the set-up.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"2 Insect in scene, total power of them: 6",
                                                   "0 Food in scene, total power (To Win): 4.8 %80",
                                                   "Single piece Power: Infinity"}));
}

TEST_F(LevelDisplayTest, CollectingAsManyAsThePickablesStopsTheCountdown) {
  LevelPlan plan;
  plan.insects = {{ant.get(), 3}};
  plan.scales = {{ant.get(), {1, 1, 1, 2}}};
  auto s = Start(plan);
  s->Frames(1);
  level().Activate();
  auto* timer = game::Timer::instance.Get();
  // The power comes from the caller, not from the table: 2 + 2.5 + 1 gives 5.5, while the
  // countdown depends only on the number of pickups reaching 3.
  level().PickedUp(2.0f);
  level().PickedUp(2.5f);
  EXPECT_TRUE(timer->isTimerActive());
  // Any pickup counts, also of an insect that was not among the pickables.
  level().PickedUp(1.0f);
  EXPECT_FALSE(timer->isTimerActive());
  EXPECT_EQ(level().collectedCountSoFar(), 3);
  EXPECT_FLOAT_EQ(level().collectedPowerSoFar(), 5.5f);
}

// Nothing collected already equals no pickables, so a bare comparison of the two counts would end
// the countdown at once. Ten frames of play show that it keeps running.
TEST_F(LevelDisplayTest, WithoutPickablesTheCountdownIsNotStoppedEarly) {
  auto s = Start(LevelPlan{});
  s->Frames(1);
  level().Activate();
  s->Frames(10);
  EXPECT_TRUE(game::Timer::instance->isTimerActive());
}

TEST_F(LevelDisplayTest, ToSecondPhaseSwapsRootsLightingHudAndMountsHoleAndCamera) {
  auto skybox = std::make_unique<platform::Material>();
  auto cube = std::make_unique<platform::Cubemap>();
  game::LightingEnvironmentSO lighting;
  // The asset refers to objects owned by this test, which are declared before the session and so
  // outlive it.
  lighting.skybox = skybox.get();
  lighting.cubemap = cube.get();
  lighting.skyColor = {0.1f, 0.2f, 0.3f, 1};
  lighting.equatorColor = {0.4f, 0.5f, 0.6f, 1};
  lighting.groundColor = {0.7f, 0.8f, 0.9f, 1};
  lighting.ambientMode = platform::AmbientMode::Flat;
  lighting.useFog = true;
  lighting.fogColor = {1, 0, 0, 1};
  lighting.fogStart = 5;
  lighting.fogEnd = 50;
  LevelPlan plan;
  plan.lighting = &lighting;
  auto s = Start(plan);
  s->Frames(1);
  platform::RenderSettings& settings = platform::RenderSettings::Of(level().gameObject().scene());
  // The lighting asset is given no fog mode, so a distinctive one is set beforehand; if the switch
  // reset the mode, the later check would show it.
  settings.fogMode = platform::FogMode::Exponential;
  auto* hole = game::GameManager::instance->player.Get();
  auto* camera = platform::Camera::main();
  ASSERT_TRUE(camera);
  glm::vec3 cameraWorld = camera->transform().position();

  // The roots, the panel and the lighting change within this call. Mounting the hole and the
  // camera and starting the wave wait for later frames, so the checks before and after the wait
  // must stay in this order.
  level().ToSecondPhase();
  EXPECT_FALSE(level().firstPhase->activeSelf());
  EXPECT_TRUE(level().secondPhase->activeSelf());
  EXPECT_FALSE(game::CanvasManager::instance->scoreProgressPanel->activeSelf());
  EXPECT_EQ(settings.skybox.Get(), skybox.get());
  EXPECT_EQ(settings.customReflection.Get(), cube.get());
  EXPECT_EQ(settings.ambientMode, platform::AmbientMode::Flat);
  EXPECT_EQ(settings.ambientEquatorColor.g, 0.5f);
  EXPECT_TRUE(settings.fog);
  EXPECT_EQ(settings.fogStartDistance, 5.0f);
  EXPECT_EQ(settings.fogEndDistance, 50.0f);
  EXPECT_EQ(settings.fogMode, platform::FogMode::Exponential);  // left as it was

  // Nothing moves before the 0.2 s wait.
  EXPECT_EQ(hole->transform().parent(), nullptr);
  EXPECT_EQ(level().currentWaveIndex, 0);
  // A quarter of a second passes the 0.2 s wait but not the camera's glide, which is why only the
  // hole is expected exactly on its mount here.
  s->Seconds(0.25);
  EXPECT_EQ(level().currentWaveIndex, 1);
  EXPECT_EQ(hole->transform().parent(), level().secondPhaseWeaponPosition.Get());
  EXPECT_EQ(hole->transform().localScale(), glm::vec3(1.0f));
  EXPECT_EQ(hole->transform().localPosition(), glm::vec3(0.0f));
  EXPECT_EQ(camera->transform().parent(), level().secondPhaseCameraPosition.Get());
  // The camera kept its world pose at the reparent and glides onto the mount over 0.2 s.
  EXPECT_NEAR(glm::distance(camera->transform().position(), cameraWorld), 0.0f, 20.0f);
  // Together 0.55 s have now passed, more than the 0.2 s wait and the 0.2 s glide.
  s->Seconds(0.3);
  EXPECT_NEAR(glm::length(camera->transform().localPosition()), 0.0f, 1e-4f);
}

TEST_F(LevelDisplayTest, NewWaveStopsOncePastTheWaveCount) {
  struct Case {
    int waves, start, expected;
  };
  // The index rises while it is not above the wave count: with 2 waves, 2 becomes 3 and 3 stays.
  // It can therefore end one past the count, and code that indexes by it must allow for that.
  for (Case c : {Case{0, 0, 1}, {0, 1, 1}, {2, 2, 3}, {2, 3, 3}}) {
    LevelPlan plan;
    plan.waves = c.waves;
    auto s = Start(plan);
    // Set after the level has started and before the switch, so the delayed wave step begins from
    // the case's value.
    level().currentWaveIndex = c.start;
    level().ToSecondPhase();
    s->Seconds(0.25);
    EXPECT_EQ(level().currentWaveIndex, c.expected) << c.waves << " " << c.start;
  }
}

TEST_F(LevelDisplayTest, InsectsThatFinishTheirRunAreCounted) {
  auto s = Start(LevelPlan{});
  level().InsectCompletedRun();
  level().InsectCompletedRun();
  EXPECT_EQ(level().completedInsects(), 2);
}

}  // namespace
