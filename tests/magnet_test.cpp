// The magnet: the force it puts on a body for each mode and distance, which colliders it deals
// with, what it reports through onAffect, and its guides in the debug view.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "physics_effects/interactable_item.h"
#include "physics_effects/magnet.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/physics/debug_guides.h"
#include "platform/scene.h"
#include "platform/scene_loading.h"
#include "platform/time.h"

using namespace platform;
using game::Magnet;

namespace {

// Keeps the name of every collider the magnet reports.
class AffectLog : public Component {
  SINKHOLE_COMPONENT(AffectLog)
 public:
  void Hit(Collider* c) { names.push_back(c ? c->gameObject().name() : "null"); }
  std::vector<std::string> names;
};

// A heavy body feels a small push and barely moves in the few steps the test takes, so the
// distance stays what the case says.
constexpr float kMass = 100.0f;

struct MagnetFixture : ::testing::Test {
  Engine engine;
  Scene* scene = nullptr;
  GameObject* magnetObject = nullptr;
  Magnet* magnet = nullptr;
  AffectLog* log = nullptr;

  MagnetFixture() {
    PhysicsWorld::Install(engine);
    SceneManager::Instance().SetBuildList({{"magnet", nullptr}});
    SceneManager::Instance().LoadSceneNow(0);
    scene = SceneManager::Instance().activeScene();
    magnetObject = &scene->CreateGameObject("magnet");
    magnet = &magnetObject->AddComponent<Magnet>();
    log = &scene->CreateGameObject("listener").AddComponent<AffectLog>();
    magnet->onAffect.Add(log, &AffectLog::Hit);
  }
  ~MagnetFixture() override { SceneManager::Instance().UnloadAll(); }

  // A floating ball of `radius` whose centre is at `at`.
  Rigidbody& Ball(const std::string& name, glm::vec3 at, float radius = 0.1f) {
    GameObject& o = scene->CreateGameObject(name);
    o.transform().SetPosition(at);
    o.AddComponent<SphereCollider>(radius);
    Rigidbody& rb = o.AddComponent<Rigidbody>();
    rb.SetUseGravity(false);
    rb.SetMass(kMass);
    return rb;
  }
  void UseTrigger(float radius) {
    magnet->useColliderAsTrigger = true;
    magnetObject->AddComponent<SphereCollider>(radius).SetTrigger(true);
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(Time::kFixedDeltaTime);
  }
  // The force the body felt in the last step, from its change of velocity.
  glm::vec3 ForceOfOneStep(Rigidbody& rb) {
    const glm::vec3 before = rb.velocity();
    Steps(1);
    return (rb.velocity() - before) * kMass / static_cast<float>(Time::kFixedDeltaTime);
  }
};

// --- The force ---------------------------------------------------------------------------------

struct ForceCase {
  const char* name;
  bool trigger;  // trigger mode, with a trigger sphere of radius 2 (box side s = 4)
  bool realism;
  bool attract;
  float distance;  // of the body on the +X axis
  float bodyRadius;
  float factor;  // expected k; the force is k * 15 towards the magnet (away if repelling)
  float inner = 2.0f;
  float outer = 5.0f;
};

class ForceTest : public MagnetFixture, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceTest, ForceAlongTheLineScaledByTheDistanceFactor) {
  const ForceCase& c = GetParam();
  if (c.trigger) UseTrigger(2.0f);
  magnet->realismMode = c.realism;
  magnet->attract = c.attract;
  magnet->innerRadius = c.inner;
  magnet->outerRadius = c.outer;
  Rigidbody& rb = Ball("ball", {c.distance, 0, 0}, c.bodyRadius);
  // Trigger mode acts from the first stay, the step after the enter.
  Steps(c.trigger ? 3 : 2);
  const glm::vec3 f = ForceOfOneStep(rb);
  const float towards = c.attract ? -1.0f : 1.0f;  // the magnet lies towards -X
  EXPECT_NEAR(f.x, towards * c.factor * 15.0f, 0.02f * 15.0f);
  EXPECT_NEAR(f.y, 0.0f, 1e-3f);
  EXPECT_NEAR(f.z, 0.0f, 1e-3f);
  EXPECT_FALSE(log->names.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Magnet, ForceTest,
    ::testing::Values(
        // Sphere mode.
        ForceCase{"inside_inner_radius", false, false, true, 1.5f, 0.1f, 0.0f},
        ForceCase{"realism_just_inside_inner", false, true, true, 1.99f, 0.1f, 0.0f},
        ForceCase{"constant", false, false, true, 3.0f, 0.1f, 1.0f},
        ForceCase{"realism_just_outside_inner", false, true, true, 2.01f, 0.1f, 1.398f},
        ForceCase{"realism_at_3", false, true, true, 3.0f, 0.1f, 1.2f},
        ForceCase{"realism_at_outer", false, true, true, 5.0f, 0.1f, 0.8f},
        // A large body reaching into the sphere from beyond it; the factor grows again past 9.
        ForceCase{"realism_large_body_at_7", false, true, true, 7.0f, 2.5f, 0.4f},
        ForceCase{"realism_large_body_at_12", false, true, true, 12.0f, 7.5f, 0.6f},
        ForceCase{"realism_other_radii", false, true, true, 3.0f, 0.1f, 0.75f, 1.0f, 4.0f},
        ForceCase{"repel", false, false, false, 3.0f, 0.1f, 1.0f},
        ForceCase{"repel_realism", false, true, false, 3.0f, 0.1f, 1.2f},
        // Trigger mode: no inner radius, factor |d - s| / s.
        ForceCase{"trigger_within_inner_radius", true, false, true, 1.0f, 0.1f, 1.0f},
        ForceCase{"trigger_realism_at_1", true, true, true, 1.0f, 0.1f, 0.75f},
        ForceCase{"trigger_realism_at_1_5", true, true, true, 1.5f, 0.1f, 0.625f},
        ForceCase{"trigger_repel", true, false, false, 1.5f, 0.1f, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MagnetFixture, ABodyAtTheMagnetGetsNoForceButIsReported) {
  UseTrigger(2.0f);
  Rigidbody& rb = Ball("ball", {0, 0, 0});
  Steps(3);
  EXPECT_EQ(ForceOfOneStep(rb), glm::vec3(0.0f));
  EXPECT_GE(log->names.size(), 2u);
  EXPECT_EQ(log->names.back(), "ball");
}

TEST_F(MagnetFixture, EachColliderInRangeIsOneForceAndOneReport) {
  GameObject& o = scene->CreateGameObject("pair");
  o.transform().SetPosition({3, 0, 0});
  o.AddComponent<SphereCollider>(0.1f);
  o.AddComponent<SphereCollider>(0.1f, glm::vec3(0, 0.3f, 0));
  Rigidbody& rb = o.AddComponent<Rigidbody>();
  rb.SetUseGravity(false);
  rb.SetMass(kMass);
  Ball("single", {0, 3, 0});
  Steps(2);
  log->names.clear();
  EXPECT_NEAR(ForceOfOneStep(rb).x, -30.0f, 0.3f);
  std::vector<std::string> seen = log->names;
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"pair", "pair", "single"}));
}

// --- Which colliders count, and when the magnet acts -------------------------------------------

struct FilterCase {
  const char* name;
  bool trigger;
  bool enable;
  bool onlyInteractable;
  bool marked;           // the body's object carries an InteractableItem
  bool colliderOnChild;  // the body's collider sits on a child of the rigid body's object
  bool acts;
};

class FilterTest : public MagnetFixture, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(FilterTest, OnlyQualifyingCollidersAreDealtWith) {
  const FilterCase& c = GetParam();
  if (c.trigger) UseTrigger(2.0f);
  magnet->enable = c.enable;
  magnet->onlyAffectInteractableItems = c.onlyInteractable;
  GameObject& o = scene->CreateGameObject("body");
  o.transform().SetPosition({1.5f, 0, 0});
  Rigidbody& rb = o.AddComponent<Rigidbody>();
  rb.SetUseGravity(false);
  rb.SetMass(kMass);
  if (c.marked) o.AddComponent<game::InteractableItem>();
  if (c.colliderOnChild) {
    scene->CreateGameObject("shape", &o.transform()).AddComponent<SphereCollider>(0.1f);
  } else {
    o.AddComponent<SphereCollider>(0.1f);
  }
  // Outside the inner radius in sphere mode.
  magnet->innerRadius = 1.0f;
  Steps(3);
  const glm::vec3 f = ForceOfOneStep(rb);
  if (c.acts) {
    EXPECT_NEAR(f.x, -15.0f, 0.3f);
    EXPECT_FALSE(log->names.empty());
  } else {
    EXPECT_EQ(f, glm::vec3(0.0f));
    EXPECT_TRUE(log->names.empty());
  }
  // With no one listening, sphere mode picks its colliders inside the query: the same ones.
  magnet->onAffect.Remove(log, &AffectLog::Hit);
  const glm::vec3 unheard = ForceOfOneStep(rb);
  if (c.acts) {
    EXPECT_NEAR(unheard.x, -15.0f, 0.3f);
  } else {
    EXPECT_EQ(unheard, glm::vec3(0.0f));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Magnet, FilterTest,
    ::testing::Values(
        FilterCase{"plain_body", false, true, false, false, false, true},
        FilterCase{"unmarked_when_only_items", false, true, true, false, false, false},
        FilterCase{"marked_when_only_items", false, true, true, true, false, true},
        FilterCase{"collider_on_a_child", false, true, false, false, true, false},
        FilterCase{"trigger_collider_on_a_child", true, true, false, false, true, false},
        FilterCase{"disabled_sphere_mode", false, false, false, false, false, false},
        FilterCase{"disabled_trigger_mode_still_acts", true, false, false, false, false, true},
        FilterCase{"trigger_unmarked_when_only_items", true, true, true, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MagnetFixture, SettingsChangedBetweenStepsTakeEffectInTheNextStep) {
  Rigidbody& rb = Ball("ball", {3, 0, 0});
  Steps(2);
  EXPECT_NEAR(ForceOfOneStep(rb).x, -15.0f, 0.3f);
  magnet->magnetForce = 40.0f;
  magnet->attract = false;
  EXPECT_NEAR(ForceOfOneStep(rb).x, 40.0f, 0.8f);
  // In trigger mode without a trigger of its own, nothing reports a stay.
  magnet->useColliderAsTrigger = true;
  EXPECT_EQ(ForceOfOneStep(rb), glm::vec3(0.0f));
}

// --- Guides ------------------------------------------------------------------------------------

TEST_F(MagnetFixture, GuidesShowTheTwoRadiiWhileSphereModeActs) {
  magnetObject->transform().SetPosition({1, 2, 3});
  Steps(1);
  auto collect = [] {
    std::vector<DebugLine> lines;
    DebugGuides::Collect(lines);
    return lines;
  };
  auto farthest = [](const std::vector<DebugLine>& lines, glm::vec3 colour) {
    float r = 0;
    for (const DebugLine& l : lines) {
      if (l.color == colour) r = std::max(r, glm::length(l.from - glm::vec3(1, 2, 3)));
    }
    return r;
  };
  std::vector<DebugLine> lines = collect();
  EXPECT_NEAR(farthest(lines, Magnet::kOuterGuideColour), 5.0f, 1e-4f);
  EXPECT_NEAR(farthest(lines, glm::vec3(1.0f, 0.92156863f, 0.015686275f)), 2.0f, 1e-4f);

  magnet->enable = false;
  EXPECT_TRUE(collect().empty());
  magnet->enable = true;
  magnet->useColliderAsTrigger = true;
  EXPECT_TRUE(collect().empty());
  magnet->useColliderAsTrigger = false;
  magnetObject->SetActive(false);
  EXPECT_TRUE(collect().empty());
  magnetObject->SetActive(true);
  EXPECT_FALSE(collect().empty());
}

}  // namespace
