// Bonus pickups: the hole's temporary rise by whole size levels and its fall back, the bonus
// shrinking away, and the camera-facing panel that carries the hole's size bar; on a small level
// and on the shipped levels that place bonuses.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "fixtures/spine/level_fixture.h"
#include "game_flow/game_manager.h"
#include "hole/bonus.h"
#include "hole/character_canvas.h"
#include "hole/player.h"
#include "hole/upgrade_so.h"
#include "insects/insect_display.h"
#include "insects/insect_so.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "tests/support/build_order.h"
#include "tests/support/level_session.h"

namespace {

using game::Bonus;
using game::Player;
using platform::GameObject;
using spine_fixture::Session;
using spine_fixture::TempDir;

// Builds a small level around a hole with four size records. Member order matters: the scene's
// hole points at `records` and the level plan at `ant`, so both are declared before `session` and
// outlive it when the fixture is destroyed.
struct BonusTest : ::testing::Test {
  TempDir dir;
  game::InsectSO ant;
  std::vector<std::unique_ptr<game::UpgradeSO>> records;
  std::unique_ptr<Session> session;
  platform::LogCapture log;

  // Size levels 0..3 ending at 10, 30, 60 and 100 power, sizes 1..4.
  void Start(int startIndex) {
    // The old level goes first, because its hole still points at the records cleared next. This
    // lets one test call Start several times.
    session.reset();
    records.clear();
    int size = 1;
    for (int threshold : {10, 30, 60, 100}) {
      auto r = std::make_unique<game::UpgradeSO>();
      r->powerToNextUpgrade = threshold;
      r->baseSize = static_cast<float>(size++);
      r->baseMoveSpeed = 5;
      r->subLevelCountToNextLevel = 1;
      records.push_back(std::move(r));
    }
    ant.levelToUnlock = 0;
    auto build = [this, startIndex](platform::Scene& s) {
      spine_fixture::LevelPlan plan;
      plan.insects = {{&ant, 2}};
      plan.scales = {{&ant, glm::vec4(1, 1, 1, 1)}};
      plan.insectTypes = {&ant};
      spine_fixture::BuildLevel(s, plan);
      Player* hole = s.FindObjectOfType<Player>();
      for (auto& r : records) hole->upgrades.emplace_back(r.get());
      // Set while the scene is being built, so the hole already has its starting level when the
      // first frame runs.
      hole->currentUpgradeIndex = startIndex;
      // A bonus ignores a body without this tag.
      hole->gameObject().SetTag("Player");
    };
    session = std::make_unique<Session>(
        std::vector<platform::SceneEntry>{spine_fixture::Boot(), {"level", build}}, 1, dir.path);
    session->Frames(1);
  }
  // Reaches the hole through the running game manager, so it can be used only after Start.
  Player& hole() { return *game::GameManager::instance.Get()->player.Get(); }
  // A bonus on its own object, touched by `toucher` (the hole's object unless given).
  Bonus& AddBonus(int levels, float seconds) {
    GameObject& o = session->scene().CreateGameObject("bonus");
    Bonus& b = o.AddComponent<Bonus>();
    b.levelToIncrease = levels;
    b.effectDuration = seconds;
    return b;
  }
  // Calls the trigger handler directly, so the two bodies need not overlap and no physics step is
  // involved. The collider is added on the first touch and reused afterwards.
  void Touch(Bonus& b, GameObject* toucher = nullptr) {
    GameObject& who = toucher ? *toucher : hole().gameObject();
    auto* collider = who.GetComponent<platform::SphereCollider>();
    if (!collider) collider = &who.AddComponent<platform::SphereCollider>();
    b.OnTriggerEnter(*collider);
  }
  void Expect(int index, float power) {
    EXPECT_EQ(hole().currentUpgradeIndex, index);
    EXPECT_FLOAT_EQ(hole().collectedPower, power);
  }
};

TEST_F(BonusTest, RaisesForItsDurationFallsBackAndTheNextPickupClimbsStraightBack) {
  Start(2);
  Bonus& bonus = AddBonus(1, 2.0f);
  Touch(bonus);
  // A pickup sets the power to the threshold of the level the hole had before it: from level 2
  // that is 60, whatever was collected.
  Expect(3, 60.0f);
  EXPECT_TRUE(log.Contains("3"));
  // A second touch of the same bonus does nothing.
  Touch(bonus);
  Expect(3, 60.0f);
  // One second is enough for the bonus to shrink and the hole to grow, and still short of the 2 s
  // the effect lasts.
  session->Seconds(1.0);
  EXPECT_FALSE(bonus.gameObject().activeSelf()) << "the bonus shrinks away in 0.3 s";
  EXPECT_NEAR(hole().transform().localScale().x, 4.0f, 0.05f) << "grown to level 3's size";

  // Cleared so that the "2" looked for below can come only from the fall back, 2.5 s after the
  // pickup.
  log.Clear();
  session->Seconds(1.5);
  Expect(2, 60.0f);
  EXPECT_TRUE(log.Contains("2"));
  session->Seconds(2.0);
  EXPECT_NEAR(hole().transform().localScale().x, 3.0f, 0.05f);

  // The restored power is where level 2 ends: any insect lifts the hole to level 3 again.
  game::InsectDisplay* insect = session->scene().FindObjectOfType<game::InsectDisplay>();
  insect->isActive = true;
  hole().PickUp(*insect);
  EXPECT_EQ(hole().currentUpgradeIndex, 3);
}

TEST_F(BonusTest, OverlappingBonusesFallBackInTheOrderTheirTimesRunOut) {
  Start(0);
  // Level 0 rises by 2 and the power becomes level 0's threshold, 10. The second bonus then lifts
  // level 2 to 3 and sets level 2's threshold, 60.
  Touch(AddBonus(2, 4.0f));
  Expect(2, 10.0f);
  Touch(AddBonus(1, 2.0f));
  Expect(3, 60.0f);
  // At 2.2 s only the second bonus has run out, taking its one level off: 3 - 1 = 2. At 4.2 s the
  // first takes off its two: 2 - 2 = 0.
  session->Seconds(2.2);
  Expect(2, 60.0f);
  session->Seconds(2.0);
  Expect(0, 10.0f);
}

// The end of a bonus subtracts its levels from the index of that moment and does not restore a
// remembered one. In the third case 1 - 2 would be -1, so the index stays at 1.
TEST_F(BonusTest, WhatTheEndLeavesAlone) {
  struct Case {
    const char* name;
    int startIndex;
    int levels;
    // Applied between the pickup and the end.
    void (*meanwhile)(Player&);
    int indexAfterPickup;
    int indexAtEnd;
  };
  const Case cases[] = {
      {"phase two began: the gained levels stay", 1, 1, [](Player& p) { p.SecondPhase(); }, 2, 2},
      {"stopped: the gained levels stay", 1, 1, [](Player& p) { p.Stop(); }, 2, 2},
      {"lowered below 0 meanwhile: unchanged", 0, 2, [](Player& p) { p.currentUpgradeIndex = 1; },
       2, 1},
      {"already past the last record: nothing at all", 4, 1, [](Player&) {}, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh level for each case, so that a hole stopped or moved to phase two does not carry
    // over into the next.
    Start(c.startIndex);
    const float power = hole().collectedPower;
    log.Clear();
    Touch(AddBonus(c.levels, 1.0f));
    EXPECT_EQ(hole().currentUpgradeIndex, c.indexAfterPickup);
    // Only the last case gets here: index 4 lies past the four records 0 to 3, so the pickup must
    // leave the power alone and log nothing. An end that still took a level off would show as 3
    // below.
    if (c.indexAfterPickup == c.startIndex) {
      EXPECT_FLOAT_EQ(hole().collectedPower, power);
      EXPECT_TRUE(log.lines().empty());
    }
    c.meanwhile(hole());
    session->Seconds(1.5);
    EXPECT_EQ(hole().currentUpgradeIndex, c.indexAtEnd);
  }
}

TEST_F(BonusTest, OnlyABodyTaggedPlayerTakesIt) {
  Start(1);
  GameObject& stranger = session->scene().CreateGameObject("stranger");
  Bonus& bonus = AddBonus(1, 1.0f);
  Touch(bonus, &stranger);
  // The refused touch must leave the bonus usable, since the decoy takes the same one next.
  EXPECT_FALSE(bonus._isPicked);
  // Tagged but no hole: taken, shrinks, changes nothing.
  GameObject& decoy = session->scene().CreateGameObject("decoy");
  decoy.SetTag("Player");
  Touch(bonus, &decoy);
  EXPECT_TRUE(bonus._isPicked);
  session->Seconds(0.5);
  EXPECT_FALSE(bonus.gameObject().activeSelf());
  EXPECT_EQ(hole().currentUpgradeIndex, 1);
}

TEST_F(BonusTest, CharacterCanvasHidesWhenNearlyEmptyAndFacesTheCamera) {
  Start(0);
  // 0.02 is the limit itself and still hides the panel; 0.03 is just above it and keeps it shown.
  for (float value : {0.02f, 0.03f, 0.0f, 0.5f}) {
    SCOPED_TRACE(value);
    GameObject& panel = session->scene().CreateGameObject("panel", &hole().transform());
    panel.transform().SetLocalPosition({0, 1, 0});
    auto& canvas = panel.AddComponent<game::CharacterCanvas>();
    canvas.healthFillBar = &panel.AddComponent<platform::Image>();
    canvas.ChangeHealthBar(value);
    // After 0.2 s the fill is still on its way; after 0.6 s in all it has arrived, and only then
    // may the panel hide.
    session->Seconds(0.2);
    EXPECT_TRUE(panel.activeSelf()) << "hidden only when the fill has arrived";
    session->Seconds(0.4);
    EXPECT_FLOAT_EQ(canvas.healthFillBar.Get()->fillAmount, value);
    EXPECT_EQ(panel.activeSelf(), value > 0.02f);
    canvas.EnableCanvas();
    EXPECT_TRUE(panel.activeSelf());
    session->Frames(1);
    const glm::quat camera = platform::Camera::main()->transform().rotation();
    // The dot product of two equal unit quaternions is 1, so the panel has to take over the
    // camera's own rotation, not merely point towards its position.
    EXPECT_NEAR(glm::dot(panel.transform().rotation(), camera), 1.0f, 1e-4f);
  }
}

// The kitchen and the picnic each stand a bonus the hole can reach, and the hole's size bar sits
// on a CharacterCanvas whose bar is the hole's own progress fill.
TEST(ShippedBonus, TheKitchenAndThePicnicRaiseTheHoleWhenItRollsOverTheirBonus) {
  for (int scene :
       {testing_support::BuildIndexOf("kitchen"), testing_support::BuildIndexOf("picnic")}) {
    SCOPED_TRACE(scene);
    TempDir dir;
    platform::LogCapture log;
    auto session = testing_support::StartLevelSession(scene, dir.path);
    ASSERT_TRUE(session);
    session->Frame(platform::Time::kHeadlessFrameTime);
    platform::Scene& s = *platform::SceneManager::Instance().activeScene();
    Player* hole = s.FindObjectOfType<Player>();
    Bonus* bonus = s.FindObjectOfType<Bonus>();
    ASSERT_TRUE(hole && bonus);
    auto* canvas = hole->gameObject().GetComponentInChildren<game::CharacterCanvas>();
    ASSERT_TRUE(canvas);
    // Compares the pointers: both must refer to the same image, not to two that happen to show the
    // same fill.
    EXPECT_EQ(canvas->healthFillBar.Get(), hole->fillImage.Get());

    game::GameManager::instance.Get()->ToGameScreen();
    for (int i = 0; i < 5; ++i) session->Frame(platform::Time::kHeadlessFrameTime);
    const int before = hole->currentUpgradeIndex;
    const float scaleBefore = hole->transform().localScale().x;
    glm::vec3 at = bonus->transform().position();
    // Moves the hole over the bonus but keeps its own height. Here the touch has to come from the
    // running game, unlike in the tests above that call the handler themselves.
    hole->transform().SetPosition({at.x, hole->transform().position().y, at.z});
    for (int i = 0; i < 90; ++i) session->Frame(platform::Time::kHeadlessFrameTime);
    EXPECT_TRUE(bonus->_isPicked);
    // Checked while the effect lasts: a bonus whose duration ran out within the 90 frames would
    // already have dropped the hole back to `before`.
    EXPECT_EQ(hole->currentUpgradeIndex, before + bonus->levelToIncrease);
    EXPECT_TRUE(log.Contains(std::to_string(before + bonus->levelToIncrease)));
    EXPECT_GT(hole->transform().localScale().x, scaleBefore);
    EXPECT_FALSE(bonus->gameObject().activeSelf());
  }
}

}  // namespace
