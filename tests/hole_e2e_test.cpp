// The hole end to end, in the program's own game session: on a small lawn the start button is
// tapped and an input script drags the hole along a line of ants, past a beetle too wide for the
// hole's first size. Everything physics decides (the fall through the gap, the pickup below it,
// the beetle held by the rim) comes from the game's own hole rig, insect bodies and size levels,
// with the real cutter, pickup volume and magnet. Then the game's levels: each can grow the hole
// far enough for every insect type it places.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/game_session.h"
#include "game_flow/game_manager.h"
#include "hole/on_change_position.h"
#include "hole/player.h"
#include "hole/upgrade_so.h"
#include "insects/insect_display.h"
#include "insects/insect_so.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/scene_loading.h"
#include "platform/time.h"
#include "tests/support/level_session.h"
#include "tests/support/temp_dir.h"

namespace {

// What the cutter's transform and its rebuild counter read in one physics step, taken after the
// cutter's own step.
struct StepRecord {
  glm::vec3 position;
  glm::vec3 scale;
  int rebuilds;
};

class StepProbe : public platform::Component {
  SINKHOLE_COMPONENT(StepProbe)
 public:
  static constexpr int kExecutionOrder = 10000;

  game::OnChangePosition* cutter = nullptr;
  std::vector<StepRecord>* steps = nullptr;

  void FixedUpdate() override {
    const platform::Transform& t = cutter->transform();
    steps->push_back({t.position(), t.lossyScale(), cutter->rebuildCount()});
  }
};

using testing_support::TempDir;

platform::Scene& ActiveScene() {
  return *platform::SceneManager::Instance().activeScene();
}

// Tap the start button, then hold a drag straight up the screen (the camera looks along +Z, so
// the hole heads along +Z at full joystick speed) until the hole is past the last ant; let go.
constexpr const char* kLineScript =
    "{\"t\": 0.3, \"tap\": \"StartButton\"}\n"
    "{\"t\": 0.6, \"pointer\": \"down\", \"x\": 540, \"y\": 700}\n"
    "{\"t\": 0.65, \"pointer\": \"move\", \"x\": 540, \"y\": 820}\n"
    "{\"t\": 3.5, \"pointer\": \"up\"}\n";

class HoleLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fixture's build and scene with the game's own assets and templates: the hole rig, the
    // insect bodies and the size levels under test are the ones the levels use.
    const std::string content = testing_support::FixtureContent("hole", dir_.path);
    std::ofstream(dir_.path + "/input.jsonl") << kLineScript;
    session_ = testing_support::StartLevelSession(1, dir_.path + "/data", content,
                                                  dir_.path + "/input.jsonl");
    ASSERT_TRUE(session_);
    platform::GameObject* hole = ActiveScene().FindWithTag("Player");
    ASSERT_NE(hole, nullptr);
    player_ = hole->GetComponent<game::Player>();
    ASSERT_NE(player_, nullptr);
    game::OnChangePosition* cutter = player_->onChangePosition.Get();
    ASSERT_NE(cutter, nullptr);
    auto& probe = hole->AddComponent<StepProbe>();
    probe.cutter = cutter;
    probe.steps = &steps_;
  }

  // Six seconds of 60 frames: the drag ends at 3.5 s, the hole glides to a stop and the ants
  // settle on the pit floor.
  void Play() {
    for (int i = 0; i < 360; ++i) session_->Frame(platform::Time::kHeadlessFrameTime);
  }

  std::map<std::string, std::vector<game::InsectDisplay*>> InsectsByName() {
    std::map<std::string, std::vector<game::InsectDisplay*>> out;
    for (auto* insect : ActiveScene().FindObjectsOfType<game::InsectDisplay>(true)) {
      out[insect->gameObject().name()].push_back(insect);
    }
    return out;
  }

  TempDir dir_;
  // From before the level loads: its set-up lines come first.
  platform::LogCapture log_;
  std::unique_ptr<app::GameSession> session_;
  game::Player* player_ = nullptr;
  std::vector<StepRecord> steps_;
};

TEST_F(HoleLineTest, EveryAntOnTheLineDropsInAndCountsWhileTheBeetleStaysOnTheRim) {
  Play();

  auto insects = InsectsByName();
  ASSERT_EQ(insects["Ant"].size(), 6u);
  for (game::InsectDisplay* ant : insects["Ant"]) {
    const glm::vec3 at = ant->transform().position();
    SCOPED_TRACE("ant now at z " + std::to_string(at.z));
    EXPECT_TRUE(ant->isPicked);
    // On the pit floor (3.5 under the ground), not caught on the way down.
    EXPECT_LT(at.y, -2.5f);
  }
  EXPECT_FLOAT_EQ(player_->collectedPower, 6.0f);
  EXPECT_EQ(player_->pickedUpInsectTypes.size(), 6u);
  EXPECT_EQ(player_->currentUpgradeIndex, 0);

  ASSERT_EQ(insects["Beetle"].size(), 1u);
  game::InsectDisplay* beetle = insects["Beetle"][0];
  EXPECT_FALSE(beetle->isPicked);
  const glm::vec3 beetleAt = beetle->transform().position();
  EXPECT_GT(beetleAt.y, -0.1f);
  // The gap passed under its edge, and it was told to fall: it is a body of its own now, held up
  // by the rim alone, and it stayed where it stood.
  EXPECT_FALSE(beetle->rigidbody->isKinematic());
  EXPECT_NEAR(beetleAt.x, 1.35f, 0.2f);
  EXPECT_NEAR(beetleAt.z, 6.25f, 0.2f);

  // The hole went the whole way and stopped.
  const glm::vec3 holeAt = player_->transform().position();
  EXPECT_GT(holeAt.z, 12.0f);
  EXPECT_NEAR(holeAt.x, 0.0f, 1e-4f);

  // The level counted both types; nothing else complained along the way.
  ASSERT_FALSE(log_.lines().empty());
  EXPECT_EQ(log_.lines().front(), "7 Insect in scene, total power of them: 12");
  EXPECT_EQ(log_.lines().size(), 3u) << log_.lines().back();
}

TEST_F(HoleLineTest, TheCutIsRebuiltInExactlyTheStepsWhereTheHoleMoved) {
  Play();
  ASSERT_GT(steps_.size(), 250u);
  // The size level applied when the hole was enabled builds the first cut.
  EXPECT_GE(steps_.front().rebuilds, 1);
  int movedSteps = 0, stillSteps = 0;
  for (size_t i = 1; i < steps_.size(); ++i) {
    const StepRecord& before = steps_[i - 1];
    const StepRecord& now = steps_[i];
    const bool moved = now.position != before.position || now.scale != before.scale;
    const int rebuilds = now.rebuilds - before.rebuilds;
    (moved ? movedSteps : stillSteps)++;
    ASSERT_EQ(rebuilds, moved ? 1 : 0) << "physics step " << i << ", hole at z " << now.position.z;
  }
  // Standing before the drag and after the glide, moving in between: both kinds of step occur
  // at length.
  EXPECT_GT(movedSteps, 100);
  EXPECT_GT(stillSteps, 60);
}

// The game's levels: for every insect type a level places, the insects of the types below it
// hold enough power to raise the hole to that type's size level, and every placed type has a
// power in the level's map. A level that breaks this has insects no play can ever collect.
TEST(HoleContent, EveryLevelCanGrowTheHoleForEveryTypeItPlaces) {
  TempDir dir;
  for (int scene : {1, 2, 3}) {
    SCOPED_TRACE("scene " + std::to_string(scene));
    platform::LogCapture log;
    auto session = testing_support::StartLevelSession(scene, dir.path + "/data");
    ASSERT_TRUE(session);
    session->Frame(platform::Time::kHeadlessFrameTime);
    game::GameManager* manager = game::GameManager::instance.Get();
    ASSERT_NE(manager, nullptr);
    game::Player* hole = manager->player.Get();
    ASSERT_NE(hole, nullptr);
    ASSERT_GE(hole->upgrades.size(), 4u);

    std::map<int, float> powerByUnlock;  // levelToUnlock -> power of all such insects
    int highest = 0;
    for (auto* insect : ActiveScene().FindObjectsOfType<game::InsectDisplay>()) {
      game::InsectSO* type = insect->insectSo.Get();
      ASSERT_NE(type, nullptr) << insect->gameObject().name();
      const float power = manager->GetPower(type).w;
      EXPECT_GT(power, 0.0f) << type->itemName;
      powerByUnlock[type->levelToUnlock] += power;
      highest = std::max(highest, type->levelToUnlock);
    }
    ASSERT_LT(highest, static_cast<int>(hole->upgrades.size()));
    float below = 0.0f;
    for (int level = 1; level <= highest; ++level) {
      below += powerByUnlock[level - 1];
      const int threshold = hole->upgrades[static_cast<size_t>(level - 1)]->powerToNextUpgrade;
      EXPECT_GE(below, static_cast<float>(threshold)) << "size level " << level;
    }
    session.reset();
  }
}

}  // namespace
