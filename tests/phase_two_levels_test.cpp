// Phase two of the shipped levels. Played well, the first level is won by firing alone: the bot
// clears phase one, fires every insect it holds through the buttons, and its report says so. And
// every level is wired as phase two needs: a fire button for each type that can have one, a cell
// size for every count, a food whose trigger holds its pieces, an end area apart from it, and
// walkable ground under the landing points, the food and the end area once the phase has changed.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "app/game_session.h"
#include "game_flow/game_manager.h"
#include "game_flow/level_display.h"
#include "hole/player.h"
#include "phase_two/end_area.h"
#include "phase_two/interact_button_display.h"
#include "phase_two/interact_buttons_group_display.h"
#include "phase_two/target_food.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "tests/support/build_order.h"
#include "tests/support/level_session.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;

TEST(PhaseTwoLevels, PlayedWellTheFirstLevelIsWonByFiringEveryInsect) {
  TempDir dir;
  std::filesystem::create_directories(dir.path + "/data");
  const auto r =
      testing_support::RunProgram("--headless --autoplay --seconds 100 --scene " +
                                      std::to_string(testing_support::BuildIndexOf("garden")) +
                                      " --seed 3 --data-dir " + dir.path + "/data",
                                  dir.path);
  ASSERT_EQ(r.code, 0) << r.err;
  const size_t won = r.out.find("LevelCompleted:True");
  ASSERT_NE(won, std::string::npos) << r.out;
  EXPECT_EQ(r.out.substr(0, won).find("LevelCompleted:False"), std::string::npos) << r.out;

  std::smatch m;
  ASSERT_TRUE(std::regex_search(
      r.err, m,
      std::regex(
          R"(autoplay: level 1: insects (\d+)/(\d+),[^\n]*, outcome won, food (\d+)%, fired (\d+)[,\n])")))
      << r.err;
  const int collected = std::stoi(m[1]), total = std::stoi(m[2]);
  const int food = std::stoi(m[3]), fired = std::stoi(m[4]);
  // Played well: most of the level in the hole, every one of them fired (the level has no insect
  // of the type that stays in the hole), and the food eaten takes the level's share to complete.
  EXPECT_GE(collected * 10, total * 9) << m[0];
  EXPECT_EQ(fired, collected) << m[0];
  EXPECT_GE(food, 80) << m[0];
}

TEST(PhaseTwoLevels, ShippedLevelsWireTheirButtonsFoodEndAreaAndGround) {
  for (int scene : {1, 2, 3}) {
    SCOPED_TRACE(testing::Message() << "scene " << scene);
    TempDir dir;
    auto session = testing_support::StartLevelSession(scene, dir.path, {}, {}, /*headless=*/false);
    ASSERT_TRUE(session);
    session->Frame(platform::Time::kHeadlessFrameTime);
    game::GameManager* manager = game::GameManager::instance.Get();
    game::LevelDisplay* level = game::LevelDisplay::instance.Get();
    ASSERT_TRUE(manager && level);

    game::InteractButtonsGroupDisplay* group = level->interactButtonsGroupDisplay.Get();
    ASSERT_NE(group, nullptr);
    ASSERT_FALSE(manager->insectTypes.empty());
    const size_t fireable = manager->insectTypes.size() - 1;
    ASSERT_GE(group->fireButtons.size(), fireable);
    EXPECT_GE(group->cellSizeByButtonCount.size(), fireable + 1);
    EXPECT_NE(group->gridLayoutGroup.Get(), nullptr);
    for (const auto& weak : group->fireButtons) {
      game::InteractButtonDisplay* button = weak.Get();
      ASSERT_NE(button, nullptr);
      EXPECT_NE(button->GetComponent<platform::Button>(), nullptr);
      EXPECT_NE(button->image.Get(), nullptr);
      EXPECT_NE(button->countText.Get(), nullptr);
    }

    game::TargetFood* food = level->target.Get();
    game::EndArea* end = level->endArea.Get();
    ASSERT_TRUE(food && end);
    platform::Collider* foodVolume = food->GetComponent<platform::Collider>();
    platform::Collider* endVolume = end->GetComponent<platform::Collider>();
    ASSERT_TRUE(foodVolume && endVolume);
    EXPECT_TRUE(foodVolume->isTrigger());
    EXPECT_TRUE(endVolume->isTrigger());

    level->ToSecondPhase();
    for (int i = 0; i < 30; ++i) session->Frame(platform::Time::kHeadlessFrameTime);
    // Insects walk to a piece's point on the ground: it lies inside the food's volume.
    const platform::Bounds volume = foodVolume->bounds();
    ASSERT_GE(food->pieces.size(), 4u);
    for (const auto& weak : food->pieces) {
      const glm::vec3 p = weak.Get()->transform().position();
      EXPECT_TRUE(volume.Contains({p.x, volume.center.y, p.z})) << p.x << ", " << p.z;
    }
    // Runners must not be swallowed by the end area on their way in.
    EXPECT_FALSE(volume.Intersects(endVolume->bounds()));

    auto walkable = [](glm::vec3 p) {
      glm::vec3 hit;
      return platform::NavigationWorld::Instance().SamplePosition(p, {0.2f, 1.0f, 0.2f}, &hit) &&
             glm::distance(glm::vec2(hit.x, hit.z), glm::vec2(p.x, p.z)) < 0.05f;
    };
    // The hole sits on its launcher mount now; its insects land 2 to 4 units in front of it.
    const glm::vec3 hole = manager->player.Get()->transform().position();
    for (glm::vec3 landing : {hole + glm::vec3(-2, 0, 2), hole + glm::vec3(2, 0, 4)}) {
      EXPECT_TRUE(walkable({landing.x, 0, landing.z})) << landing.x << ", " << landing.z;
    }
    EXPECT_TRUE(walkable({volume.center.x, 0, volume.center.z}));
    const glm::vec3 e = end->transform().position();
    EXPECT_TRUE(walkable({e.x, 0, e.z}));
  }
}

}  // namespace
