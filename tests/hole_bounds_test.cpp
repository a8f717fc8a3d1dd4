// No insect is lost off the level, in the game's own levels: the hole stays inside the ground
// however long it is dragged at an edge, a border holds insects on the ground, anything that
// still drops below the world comes back (counted when it went down through the gap), and a
// bot's long play loses nothing. Also the phase-two camera turn and the bar over the hole as the
// levels build them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/autoplay_bot.h"
#include "app/game_session.h"
#include "game_flow/game_manager.h"
#include "hole/on_change_position.h"
#include "hole/player.h"
#include "insects/insect_display.h"
#include "insects/snake_point.h"
#include "platform/geometry/polygon_collider_2d.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/scene_loading.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/world_space_panel.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;
constexpr double kFrame = platform::Time::kHeadlessFrameTime;
constexpr int kLevels[] = {1, 2, 3};

platform::Scene& ActiveScene() {
  return *platform::SceneManager::Instance().activeScene();
}

struct Level {
  std::unique_ptr<app::GameSession> session;
  std::unique_ptr<app::AutoplayBot> bot;
  game::Player* hole = nullptr;
  game::OnChangePosition* cutter = nullptr;
  glm::vec2 low{0.0f}, high{0.0f};

  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i)
      session->Frame(kFrame);
  }
};

// A shipped level, with an input script or the autoplay bot.
Level Open(int scene, const std::string& dataDir, const std::optional<std::string>& script,
           bool autoplay = false, int seed = 1) {
  Level l;
  app::Options options;
  options.headless = true;
  options.scene = scene;
  options.seed = seed;
  options.dataDir = dataDir;
  options.inputFile = script;
  app::SessionExtras extras;
  if (autoplay) {
    l.bot = std::make_unique<app::AutoplayBot>();
    extras.inputSource = [bot = l.bot.get()](platform::InputState& input) { bot->Feed(input); };
  }
  std::string error;
  int code = 0;
  l.session = app::GameSession::Create(options, error, code, std::move(extras));
  EXPECT_TRUE(l.session) << error;
  if (!l.session) return l;
  game::GameManager* manager = game::GameManager::instance.Get();
  l.hole = manager ? manager->player.Get() : nullptr;
  l.cutter = l.hole ? l.hole->onChangePosition.Get() : nullptr;
  EXPECT_TRUE(l.cutter && l.cutter->GroundBounds(l.low, l.high));
  return l;
}

std::vector<game::InsectDisplay*> Insects() {
  return ActiveScene().FindObjectsOfType<game::InsectDisplay>(true);
}

// Held at the top-right corner of the screen for 12 s: the hole heads for the far right corner
// of the ground and presses against both edges there.
constexpr const char* kCornerDrag =
    "{\"t\": 0.3, \"tap\": \"StartButton\"}\n"
    "{\"t\": 0.6, \"pointer\": \"down\", \"x\": 540, \"y\": 900}\n"
    "{\"t\": 0.65, \"pointer\": \"move\", \"x\": 1080, \"y\": 1920}\n"
    "{\"t\": 12.6, \"pointer\": \"up\"}\n";

TEST(HoleBounds, AHoleDraggedIntoACornerKeepsItsGapOnTheGroundAtEverySize) {
  TempDir dir;
  std::ofstream(dir.path + "/corner.jsonl") << kCornerDrag;
  for (int scene : kLevels) {
    SCOPED_TRACE("scene " + std::to_string(scene));
    Level l = Open(scene, dir.path + "/data" + std::to_string(scene), dir.path + "/corner.jsonl");
    ASSERT_TRUE(l.cutter);
    // The largest size, where the hole's reach is widest and its speed highest.
    l.Run(0.1);
    l.hole->currentUpgradeIndex = static_cast<int>(l.hole->upgrades.size()) - 1;
    l.hole->SizeUp(true, false);
    platform::PolygonCollider2D* ground = l.cutter->ground2DCollider.Get();
    bool reachedCorner = false;
    for (int frame = 0; frame < 60 * 13; ++frame) {
      l.session->Frame(kFrame);
      if (ground->pathCount() < 2) continue;
      for (glm::vec2 p : ground->GetPath(1)) {
        ASSERT_GE(p.x, l.low.x - 1e-3f) << "frame " << frame;
        ASSERT_LE(p.x, l.high.x + 1e-3f) << "frame " << frame;
        ASSERT_GE(p.y, l.low.y - 1e-3f) << "frame " << frame;
        ASSERT_LE(p.y, l.high.y + 1e-3f) << "frame " << frame;
      }
      const glm::vec3 at = l.hole->transform().position();
      const float gap = l.cutter->GapRadius();
      if (at.x + gap > l.high.x - 0.5f && at.z + gap > l.high.y - 0.5f) reachedCorner = true;
    }
    EXPECT_TRUE(reachedCorner) << "the hole stopped at " << l.hole->transform().position().x;
    l.session.reset();
  }
}

TEST(HoleBounds, TheBorderHoldsAnInsectThrownAtTheEdgeOfEveryLevel) {
  TempDir dir;
  for (int scene : kLevels) {
    SCOPED_TRACE("scene " + std::to_string(scene));
    Level l = Open(scene, dir.path + "/data" + std::to_string(scene), std::nullopt);
    ASSERT_TRUE(l.cutter);
    l.Run(0.1);
    const auto insects = Insects();
    ASSERT_GE(insects.size(), 4u);
    // Four loose insects near the four edges, each thrown outwards at 15 units a second.
    const glm::vec3 centre = 0.5f * glm::vec3(l.low.x + l.high.x, 0.0f, l.low.y + l.high.y);
    const glm::vec3 outwards[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int i = 0; i < 4; ++i) {
      game::InsectDisplay* insect = insects[static_cast<size_t>(i)];
      insect->Fall();
      const glm::vec3 half = 0.5f * glm::vec3(l.high.x - l.low.x, 0.0f, l.high.y - l.low.y);
      insect->transform().SetPosition(centre + outwards[i] * (half - glm::vec3(1.0f)) +
                                      glm::vec3(0.0f, 0.3f, 0.0f));
      insect->rigidbody->SetVelocity(outwards[i] * 15.0f + glm::vec3(0.0f, 3.0f, 0.0f));
    }
    // Never past the edge on the way (the last guard would set a lost one back down, so only
    // watching every frame shows the border doing its work).
    for (int frame = 0; frame < 120; ++frame) {
      l.session->Frame(kFrame);
      for (int i = 0; i < 4; ++i) {
        const glm::vec3 at = insects[static_cast<size_t>(i)]->transform().position();
        ASSERT_TRUE(at.x > l.low.x && at.x < l.high.x && at.z > l.low.y && at.z < l.high.y &&
                    at.y > -0.5f)
            << "insect " << i << " at " << at.x << ", " << at.y << ", " << at.z << ", frame "
            << frame;
      }
    }
    l.session.reset();
  }
}

TEST(HoleBounds, AnInsectBelowTheWorldComesBackAndIsCountedWhenItWentThroughTheGap) {
  TempDir dir;
  Level l = Open(1, dir.path + "/data", std::nullopt);
  ASSERT_TRUE(l.cutter);
  l.Run(0.2);
  std::vector<game::InsectDisplay*> pickable;
  for (game::InsectDisplay* insect : Insects()) {
    if (insect->isActive && !insect->isPicked) pickable.push_back(insect);
  }
  ASSERT_GE(pickable.size(), 2u);
  game::InsectDisplay& offEdge = *pickable[0];
  game::InsectDisplay& underGap = *pickable[1];
  const glm::vec3 hole = l.hole->transform().position();
  for (game::InsectDisplay* insect : {&offEdge, &underGap}) insect->Fall();
  offEdge.transform().SetPosition({l.high.x + 3.0f, -30.0f, 2.0f});
  offEdge.rigidbody->SetVelocity({4.0f, -25.0f, 0.0f});
  underGap.transform().SetPosition(hole + glm::vec3(0.1f, -30.0f, 0.0f));
  underGap.rigidbody->SetVelocity({0.0f, -25.0f, 0.0f});
  const size_t before = l.hole->pickedUpInsectTypes.size();
  l.session->Frame(kFrame);

  // Off the edge: set down at rest just inside the edge it went over, not counted.
  glm::vec3 at = offEdge.transform().position();
  EXPECT_LT(at.x, l.high.x);
  EXPECT_GT(at.x, l.high.x - 2.0f);
  EXPECT_NEAR(at.z, 2.0f, 1e-3f);
  EXPECT_GT(at.y, -0.01f);
  EXPECT_EQ(offEdge.rigidbody->velocity(), glm::vec3(0.0f));
  EXPECT_FALSE(offEdge.isPicked);
  // Through the gap: counted once, and back in the pit under it.
  EXPECT_TRUE(underGap.isPicked);
  EXPECT_EQ(l.hole->pickedUpInsectTypes.size(), before + 1);
  at = underGap.transform().position();
  EXPECT_LT(glm::length(glm::vec2(at.x - hole.x, at.z - hole.z)), l.cutter->GapRadius());
  EXPECT_LT(at.y, 0.0f);
  EXPECT_GT(at.y, -3.5f);

  l.Run(2.0);
  EXPECT_EQ(l.hole->pickedUpInsectTypes.size(), before + 1);
  EXPECT_GT(offEdge.transform().position().y, -0.5f);
}

// The reproduction and its neighbours: a bot plays each level for most of phase one;
// every insect stays in the world, on the ground or in the pit, all the way.
TEST(HoleBounds, ABotsLongPlayLosesNoInsectInAnyLevel) {
  TempDir dir;
  for (int scene : kLevels) {
    for (int seed : {1, 10}) {
      SCOPED_TRACE("scene " + std::to_string(scene) + " seed " + std::to_string(seed));
      Level l = Open(scene, dir.path + "/d" + std::to_string(scene) + std::to_string(seed),
                     std::nullopt, true, seed);
      ASSERT_TRUE(l.cutter);
      const auto insects = Insects();
      bool lost = false;
      for (int frame = 0; frame < 60 * 46 && !lost; ++frame) {
        l.session->Frame(kFrame);
        if (frame % 30 != 0) continue;
        for (game::InsectDisplay* insect : insects) {
          if (!insect->gameObject().activeInHierarchy()) continue;
          // A taken snake's segments sink deep into the hole that holds them.
          const auto* segment = insect->GetComponent<game::SnakePoint>();
          if (segment && segment->attachedToHole()) continue;
          const glm::vec3 at = insect->transform().position();
          if (at.y < -5.0f || at.x < l.low.x - 0.5f || at.x > l.high.x + 0.5f ||
              at.z < l.low.y - 0.5f || at.z > l.high.y + 0.5f) {
            ADD_FAILURE() << insect->gameObject().name() << " at " << at.x << ", " << at.y << ", "
                          << at.z << " after " << frame / 60 << " s";
            lost = true;
          }
        }
      }
      l.session.reset();
    }
  }
}

// Phase two turns the second child of the main camera's parent. In the levels that is the rig's
// pivot: the view the player sees does not jump before the camera glides to its mount.
TEST(HoleLevels, TheSwitchToPhaseTwoTurnsTheRigsPivotAndLeavesTheCameraLooking) {
  TempDir dir;
  for (int scene : kLevels) {
    SCOPED_TRACE("scene " + std::to_string(scene));
    Level l = Open(scene, dir.path + "/data" + std::to_string(scene), std::nullopt);
    ASSERT_TRUE(l.hole);
    l.Run(0.1);
    platform::Camera* camera = platform::Camera::main();
    ASSERT_NE(camera, nullptr);
    platform::Transform* rig = camera->transform().parent();
    ASSERT_NE(rig, nullptr);
    ASSERT_GT(rig->childCount(), 1);
    platform::Transform* turned = rig->GetChild(1);
    EXPECT_NE(turned, &camera->transform());
    const glm::quat look = camera->transform().rotation();
    l.hole->SecondPhase();
    EXPECT_NEAR(std::abs(glm::dot(camera->transform().rotation(), look)), 1.0f, 1e-6f);
    const glm::quat expected = platform::Transform::EulerToQuat({70.0f, -41.0f, 0.0f});
    EXPECT_NEAR(std::abs(glm::dot(turned->localRotation(), expected)), 1.0f, 1e-5f);
    l.session.reset();
  }
}

// The bar over the hole: wired in every level, on a panel that faces the camera, filling as the
// hole collects.
TEST(HoleLevels, TheBarOverTheHoleIsWiredFacesTheCameraAndFills) {
  TempDir dir;
  for (int scene : kLevels) {
    SCOPED_TRACE("scene " + std::to_string(scene));
    Level l = Open(scene, dir.path + "/data" + std::to_string(scene), std::nullopt);
    ASSERT_TRUE(l.hole);
    l.Run(0.2);
    platform::Image* bar = l.hole->fillImage.Get();
    ASSERT_NE(bar, nullptr);
    platform::WorldSpacePanel* panel = nullptr;
    for (platform::Transform* t = &bar->transform(); t && !panel; t = t->parent()) {
      panel = t->gameObject().GetComponent<platform::WorldSpacePanel>();
    }
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->faceCamera);
    EXPECT_TRUE(bar->gameObject().activeInHierarchy());
    // Over the hole.
    const glm::vec3 over = panel->transform().position() - l.hole->transform().position();
    EXPECT_GT(over.y, 0.5f);
    EXPECT_LT(glm::length(glm::vec2(over.x, over.z)), 0.5f);
    // Facing the camera once the UI has laid out a drawn frame.
    platform::UiSystem::Instance().BuildDrawList();
    const glm::vec3 forward = panel->transform().forward();
    const glm::vec3 cameraForward = platform::Camera::main()->transform().forward();
    EXPECT_NEAR(glm::dot(forward, cameraForward), 1.0f, 1e-4f);
    // A pickup fills it part of the way to the next size.
    EXPECT_EQ(bar->clampedFillAmount(), 0.0f);
    for (game::InsectDisplay* insect : Insects()) {
      if (insect->isActive && !insect->isPicked) {
        l.hole->PickUp(*insect);
        break;
      }
    }
    l.Run(0.6);
    EXPECT_GT(bar->clampedFillAmount(), 0.0f);
    EXPECT_LT(bar->clampedFillAmount(), 1.0f);
    l.session.reset();
  }
}

}  // namespace
