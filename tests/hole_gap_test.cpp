// The gap and what drops through it, on the game's own hole rig, insects and size levels: ants
// beside the path of a hole dragged at full speed all drop in; ants whose middle is over the gap
// of a hole that stands still tip in; ants on the cut ground of a moving hole slide and rest as
// on the plain ground, and drop the step their ground is cut away; the cut follows the hole's
// drawn size through every tween; and in every level the pickup volume takes whatever sinks below
// the ground inside the gap.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/game_session.h"
#include "game_flow/game_manager.h"
#include "hole/on_change_position.h"
#include "hole/pickup_trigger.h"
#include "hole/player.h"
#include "hole/upgrade_so.h"
#include "insects/insect_display.h"
#include "platform/geometry/polygon_collider_2d.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/rendering/before_draw.h"
#include "platform/scene.h"
#include "platform/scene_loading.h"
#include "platform/time.h"
#include "tests/support/level_session.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;

constexpr double kFrame = platform::Time::kHeadlessFrameTime;

platform::Scene& ActiveScene() {
  return *platform::SceneManager::Instance().activeScene();
}

// The largest distance of a point of the path from `centre`, and the smallest.
struct Reach {
  float low = 1e9f, high = 0.0f;
};
Reach PathReach(const std::vector<glm::vec2>& path, glm::vec2 centre) {
  Reach r;
  for (glm::vec2 p : path) {
    const float d = glm::length(p - centre);
    r.low = std::min(r.low, d);
    r.high = std::max(r.high, d);
  }
  return r;
}

// The hole fixture's lawns (tests/fixtures/hole) with the game's assets and templates.
class HoleLawn : public ::testing::Test {
 protected:
  void Load(int scene, const std::string& script) {
    const std::string content = testing_support::FixtureContent("hole", dir_.path);
    std::ofstream(dir_.path + "/input.jsonl") << script;
    session_ = testing_support::StartLevelSession(scene, dir_.path + "/data", content,
                                                  dir_.path + "/input.jsonl");
    ASSERT_TRUE(session_);
    platform::GameObject* hole = ActiveScene().FindWithTag("Player");
    ASSERT_NE(hole, nullptr);
    player_ = hole->GetComponent<game::Player>();
    ASSERT_NE(player_, nullptr);
  }

  void Run(double seconds) {
    const int frames = static_cast<int>(std::lround(seconds / kFrame));
    for (int i = 0; i < frames; ++i) session_->Frame(kFrame);
  }

  std::vector<game::InsectDisplay*> Ants() {
    std::vector<game::InsectDisplay*> out;
    for (auto* insect : ActiveScene().FindObjectsOfType<game::InsectDisplay>(true)) {
      if (insect->gameObject().name() == "Ant") out.push_back(insect);
    }
    return out;
  }

  // The gap's radius about the hole's centre, from the cut ground's path 1.
  Reach Gap() {
    game::OnChangePosition* cutter = player_->onChangePosition.Get();
    platform::PolygonCollider2D* ground = cutter ? cutter->ground2DCollider.Get() : nullptr;
    if (!ground || ground->pathCount() < 2) return {};
    const glm::vec3 at = player_->transform().position();
    return PathReach(ground->GetPath(1), {at.x, at.z});
  }

  TempDir dir_;
  std::unique_ptr<app::GameSession> session_;
  game::Player* player_ = nullptr;
};

constexpr const char* kFullSpeedDrag =
    "{\"t\": 0.3, \"tap\": \"StartButton\"}\n"
    "{\"t\": 0.6, \"pointer\": \"down\", \"x\": 540, \"y\": 700}\n"
    "{\"t\": 0.65, \"pointer\": \"move\", \"x\": 540, \"y\": 900}\n"
    "{\"t\": 3.6, \"pointer\": \"up\"}\n";

TEST_F(HoleLawn, AFullSpeedDragSwallowsEveryAntItsGapPassesOver) {
  Load(2, kFullSpeedDrag);
  Run(7.0);
  const auto ants = Ants();
  ASSERT_EQ(ants.size(), 11u);
  int picked = 0;
  for (game::InsectDisplay* ant : ants) {
    const glm::vec3 at = ant->transform().position();
    EXPECT_TRUE(ant->isPicked) << "ant now at " << at.x << ", " << at.y << ", " << at.z;
    picked += ant->isPicked ? 1 : 0;
  }
  EXPECT_EQ(picked, 11);
  EXPECT_EQ(player_->pickedUpInsectTypes.size(), static_cast<size_t>(picked));
}

TEST_F(HoleLawn, AntsWithTheirMiddleOverTheGapOfAStillHoleTipIn) {
  Load(3, "{\"t\": 0.3, \"tap\": \"StartButton\"}\n");
  Run(4.0);
  for (game::InsectDisplay* ant : Ants()) {
    const glm::vec3 at = ant->transform().position();
    EXPECT_TRUE(ant->isPicked) << "ant now at " << at.x << ", " << at.y << ", " << at.z;
    EXPECT_LT(at.y, -0.5f);
  }
  EXPECT_EQ(player_->transform().position(), glm::vec3(0.0f));
}

// Counts the physics steps.
class StepCounter : public platform::Component {
  SINKHOLE_COMPONENT(StepCounter)
 public:
  int steps = 0;
  void FixedUpdate() override { ++steps; }
};

// The slide lawn: the cut ground under the game's own ants, on the hole's own rig. An ant is put
// on the cut ground the way the cutting trigger puts one there (it stops colliding with the plain
// ground and starts colliding with the cut one), and told to fall, as an insect the hole reaches
// is, so it is a body of its own under gravity.
class SlideLawn : public HoleLawn {
 protected:
  void SetUp() override {
    Load(4, "{\"t\": 0.3, \"tap\": \"StartButton\"}\n");
    cutter_ = player_->onChangePosition.Get();
    ASSERT_NE(cutter_, nullptr);
    ASSERT_TRUE(cutter_->GroundCollider && cutter_->GeneraterMeshCollider);
    counter_ = &player_->gameObject().AddComponent<StepCounter>();
    Run(0.5);
  }

  game::InsectDisplay& Ant(const std::string& name) {
    for (auto* insect : ActiveScene().FindObjectsOfType<game::InsectDisplay>(true)) {
      if (insect->gameObject().name() == name) return *insect;
    }
    ADD_FAILURE() << "no ant " << name;
    std::abort();
  }

  void Drop(game::InsectDisplay& ant, bool onCut) {
    if (onCut) {
      for (platform::Collider* c : ant.gameObject().GetComponentsInChildren<platform::Collider>()) {
        platform::Physics::IgnoreCollision(*c, *cutter_->GroundCollider, true);
        platform::Physics::IgnoreCollision(*c, *cutter_->GeneraterMeshCollider, false);
      }
    }
    ant.Fall();
  }

  // One frame, the hole moved on by `step` first; true when a physics step ran in it.
  bool Frame(glm::vec3 step = glm::vec3(0.0f)) {
    const int rebuilds = cutter_->rebuildCount();
    const int steps = counter_->steps;
    platform::Transform& hole = player_->transform();
    if (step != glm::vec3(0.0f)) hole.SetPosition(hole.position() + step);
    session_->Frame(kFrame);
    const bool stepped = counter_->steps != steps;
    if (stepped && step != glm::vec3(0.0f)) {
      EXPECT_EQ(cutter_->rebuildCount(), rebuilds + 1) << "the hole moved but was not recut";
    }
    return stepped;
  }

  game::OnChangePosition* cutter_ = nullptr;
  StepCounter* counter_ = nullptr;
};

// The hole keeps moving, so the cut ground is rebuilt in every step: an ant sliding on it stops
// where one sliding on the plain ground stops, and one resting on it stays where it rests.
TEST_F(SlideLawn, AnAntOnTheCutGroundOfAMovingHoleSlidesAndRestsAsOnThePlainGround) {
  game::InsectDisplay& onCut = Ant("Slider");
  game::InsectDisplay& onPlain = Ant("Plain Slider");
  game::InsectDisplay& sitter = Ant("Sitter");
  Drop(onCut, true);
  Drop(onPlain, false);
  Drop(sitter, true);
  const glm::vec3 drift(0.01f, 0.0f, 0.0f);  // 0.6 a second, far from every ant
  for (int i = 0; i < 30; ++i) Frame(drift);
  const glm::vec3 cutFrom = onCut.transform().position();
  const glm::vec3 plainFrom = onPlain.transform().position();
  const glm::vec3 sitterFrom = sitter.transform().position();
  EXPECT_NEAR(cutFrom.y, 0.0f, 0.005f);
  EXPECT_NEAR(plainFrom.y, 0.0f, 0.005f);
  for (game::InsectDisplay* ant : {&onCut, &onPlain}) {
    ant->rigidbody->SetVelocity({2.0f, 0.0f, 0.0f});
  }
  for (int i = 0; i < 90; ++i) Frame(drift);
  const glm::vec3 cutTo = onCut.transform().position();
  const glm::vec3 plainTo = onPlain.transform().position();
  ASSERT_GT(plainTo.x - plainFrom.x, 0.2f) << "the push did not take";
  EXPECT_NEAR(cutTo.x - cutFrom.x, plainTo.x - plainFrom.x, 0.03f);
  EXPECT_NEAR(cutTo.y, plainTo.y, 0.01f);
  EXPECT_LT(glm::length(sitter.transform().position() - sitterFrom), 0.005f);
}

// The hole jumps under a resting ant: the ant drops in the very step the hole's new cut is made.
TEST_F(SlideLawn, AnAntWhoseGroundIsCutAwayFallsInTheStepOfTheCut) {
  game::InsectDisplay& sitter = Ant("Sitter");
  Drop(sitter, true);
  for (int i = 0; i < 30; ++i) Frame(glm::vec3(0.01f, 0.0f, 0.0f));
  const glm::vec3 rest = sitter.transform().position();
  EXPECT_NEAR(rest.y, 0.0f, 0.005f);
  glm::vec3 jump = rest - player_->transform().position();
  jump.y = 0.0f;
  while (!Frame(jump)) jump = glm::vec3(0.0f);
  EXPECT_LT(sitter.transform().position().y, rest.y - 1e-4f);
  EXPECT_LT(sitter.rigidbody->velocity().y, 0.0f);
}

// The drawn hole is the hole's scale; the gap is the outline (radius 0.6 at scale 1) at that
// scale, in every physics step of a size-up's dip and growth and of the bought size's tween.
TEST_F(HoleLawn, TheGapFollowsTheDrawnHoleThroughEveryTween) {
  Load(3, "");
  Run(0.1);
  const auto expectGapAtScale = [&](const char* when) {
    // As a drawn frame sees it.
    platform::BeforeDraw::Run();
    const float scale = player_->transform().lossyScale().x;
    const Reach gap = Gap();
    SCOPED_TRACE(std::string(when) + ", hole scale " + std::to_string(scale));
    EXPECT_NEAR(gap.high, 0.6f * scale, 0.01f);
    EXPECT_GT(gap.low, 0.59f * scale * 0.98f);
  };
  expectGapAtScale("at rest");

  // An animated size-up to level 1: a dip to 0.7 of the new size, then a springy growth.
  player_->currentUpgradeIndex = 1;
  player_->SizeUp(false, false);
  for (int i = 0; i < 100; ++i) {
    session_->Frame(kFrame);
    expectGapAtScale("during the size-up");
  }

  // The bought size: two sub-levels of three towards level 1.
  player_->SizeUpgrade(2.0f);
  Run(0.5);
  ASSERT_NEAR(player_->transform().localScale().x, 1.0f + (1.53f - 1.0f) / 3.0f * 2.0f, 1e-3f);
  expectGapAtScale("after the bought size's tween");
}

// Every drawn frame of a drag shows the gap where the hole is drawn in that frame, although
// the hole moves after the frame's physics steps and frames outnumber the steps.
TEST_F(HoleLawn, TheDrawnGapIsUnderTheDrawnHoleInEveryFrameOfADrag) {
  Load(2, kFullSpeedDrag);
  game::OnChangePosition* cutter = player_->onChangePosition.Get();
  ASSERT_NE(cutter, nullptr);
  platform::PolygonCollider2D* ground = cutter->ground2DCollider.Get();
  platform::MeshCollider* cut = cutter->GeneraterMeshCollider.Get();
  ASSERT_TRUE(ground && cut);
  auto* drawn = cut->GetComponent<platform::MeshRenderer>();
  ASSERT_NE(drawn, nullptr);
  int moving = 0;
  for (int frame = 0; frame < 150; ++frame) {
    const glm::vec3 before = player_->transform().position();
    session_->Frame(kFrame);
    platform::BeforeDraw::Run();
    const glm::vec3 at = player_->transform().position();
    if (at == before) continue;
    ++moving;
    SCOPED_TRACE("frame " + std::to_string(frame) + ", hole at z " + std::to_string(at.z));
    ASSERT_EQ(ground->pathCount(), 2);
    glm::vec2 centre(0.0f);
    for (glm::vec2 p : ground->GetPath(1)) centre += p;
    centre /= static_cast<float>(ground->GetPath(1).size());
    EXPECT_NEAR(centre.x, at.x, 1e-3f);
    EXPECT_NEAR(centre.y, at.z, 1e-3f);
    const platform::Mesh* mesh = drawn->drawnMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->data().vertices, ground->CreateMesh(true, true).vertices);
  }
  EXPECT_GT(moving, 100);
}

// The shipped levels, at every size level: the pickup volume covers the gap, starts just under
// the ground (an insect standing on the ground is not in it, one resting on the pile of collected
// insects is) and reaches the pit floor.
TEST(HolePickupVolume, TakesWhatSinksBelowTheGroundInsideTheGapAtEverySize) {
  TempDir dir;
  for (int scene : {1, 2, 3}) {
    SCOPED_TRACE("scene " + std::to_string(scene));
    auto session = testing_support::StartLevelSession(scene, dir.path + "/data");
    ASSERT_TRUE(session);
    session->Frame(kFrame);
    game::GameManager* manager = game::GameManager::instance.Get();
    ASSERT_NE(manager, nullptr);
    game::Player* hole = manager->player.Get();
    ASSERT_NE(hole, nullptr);
    const auto triggers = hole->gameObject().GetComponentsInChildren<game::PickupTrigger>();
    ASSERT_EQ(triggers.size(), 1u);
    auto* volume = triggers[0]->GetComponent<platform::Collider>();
    ASSERT_NE(volume, nullptr);
    for (int level = 0; level < static_cast<int>(hole->upgrades.size()); ++level) {
      SCOPED_TRACE("size level " + std::to_string(level));
      hole->currentUpgradeIndex = level;
      hole->SizeUp(true, false);
      session->Frame(kFrame);
      const platform::Bounds box = volume->bounds();
      const float gap = 0.6f * hole->transform().lossyScale().x;
      EXPECT_LT(box.max().y, -0.05f);
      EXPECT_GT(box.max().y, -0.6f);
      EXPECT_LE(box.min().y, -3.5f);
      EXPECT_GE(box.extents.x, gap);
      EXPECT_GE(box.extents.z, gap);
    }
    session.reset();
  }
}

}  // namespace
