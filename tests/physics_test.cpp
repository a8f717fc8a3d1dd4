// 3D physics: bodies resting and falling, forces, the cut ground with pair-wise ignore switches,
// trigger reports, the overlap query, bounds, and the world's life with its scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine.h"
#include "platform/geometry/polygon_collider_2d.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/scene_loading.h"
#include "platform/time.h"
#include "tests/support/recorder.h"

using namespace platform;
using testing_support::Journal;

namespace {

// Writes every trigger report it receives as "label.Enter:other" (other = the other collider's
// object) into a journal.
class TriggerLog : public Component {
  SINKHOLE_COMPONENT(TriggerLog)
 public:
  TriggerLog() = default;
  TriggerLog(Journal* journal, std::string label) : journal(journal), label(std::move(label)) {}
  void OnTriggerEnter(Collider& other) override { Note("Enter", other); }
  void OnTriggerStay(Collider& other) override { Note("Stay", other); }
  void OnTriggerExit(Collider& other) override { Note("Exit", other); }

  Journal* journal = nullptr;
  std::string label;

 private:
  void Note(const char* what, Collider& other) {
    journal->Add(label + "." + what + ":" + other.gameObject().name());
  }
};

// Pushes its body with a constant force every physics step.
class Pusher : public Component {
  SINKHOLE_COMPONENT(Pusher)
 public:
  Pusher() = default;
  Pusher(glm::vec3 force, ForceMode mode) : force(force), mode(mode) {}
  void FixedUpdate() override { GetComponent<Rigidbody>()->AddForce(force, mode); }
  glm::vec3 force{0.0f};
  ForceMode mode = ForceMode::Force;
};

// Disables `victim` when anything enters its object's trigger.
class Disabler : public Component {
  SINKHOLE_COMPONENT(Disabler)
 public:
  void OnTriggerEnter(Collider&) override {
    if (victim) victim->SetEnabled(false);
    victim = nullptr;
  }
  Collider* victim = nullptr;
};

// Gives its object a TriggerLog when anything enters its object's trigger.
class LogOnEnter : public Component {
  SINKHOLE_COMPONENT(LogOnEnter)
 public:
  void OnTriggerEnter(Collider&) override {
    if (journal) gameObject().AddComponent<TriggerLog>(journal, gameObject().name());
    journal = nullptr;
  }
  Journal* journal = nullptr;
};

std::vector<glm::vec2> Circle(glm::vec2 c, float r, int n) {
  std::vector<glm::vec2> out;
  for (int i = 0; i < n; ++i) {
    float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
    out.push_back(c + r * glm::vec2(std::cos(a), std::sin(a)));
  }
  return out;
}

struct PhysicsFixture : ::testing::Test {
  Journal journal;  // outlives the engine, whose teardown still reports exits
  Engine engine;
  Scene* scene = nullptr;

  PhysicsFixture() {
    PhysicsWorld::Install(engine);
    SceneManager::Instance().SetBuildList({{"physics", nullptr}});
    SceneManager::Instance().LoadSceneNow(0);
    scene = SceneManager::Instance().activeScene();
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(Time::kFixedDeltaTime);
  }
  GameObject& Make(const std::string& name, glm::vec3 position, Transform* parent = nullptr) {
    GameObject& o = scene->CreateGameObject(name, parent);
    o.transform().SetPosition(position);
    return o;
  }
  // A 40 x 1 x 40 box whose top is at y = 0.
  BoxCollider& GroundBox(const std::string& name = "ground", float top = 0.0f) {
    return Make(name, {0, top - 0.5f, 0}).AddComponent<BoxCollider>(glm::vec3(40, 1, 40));
  }
  std::vector<std::string> Reports(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& e : journal.With(prefix)) {
      if (e.find(".Stay:") == std::string::npos) out.push_back(e);
    }
    return out;
  }
};

// --- Bodies ---------------------------------------------------------------------------------

struct RestCase {
  const char* name;
  bool useGravity;
  bool kinematic;
  float expectedY;
};

class RestTest : public PhysicsFixture, public ::testing::WithParamInterface<RestCase> {};

TEST_P(RestTest, BodyOnGroundBoxEndsWhereItShould) {
  const RestCase& c = GetParam();
  GroundBox();
  GameObject& ball = Make("ball", {0, 3, 0});
  ball.AddComponent<SphereCollider>(0.5f);
  Rigidbody& rb = ball.AddComponent<Rigidbody>();
  rb.SetUseGravity(c.useGravity);
  rb.SetKinematic(c.kinematic);
  Steps(150);
  EXPECT_NEAR(ball.transform().position().y, c.expectedY, 0.03f);
  EXPECT_NEAR(ball.transform().position().x, 0.0f, 1e-3f);
  EXPECT_LT(glm::length(rb.velocity()), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Physics, RestTest,
                         ::testing::Values(RestCase{"falls_and_rests", true, false, 0.5f},
                                           RestCase{"without_gravity_floats", false, false, 3.0f},
                                           RestCase{"kinematic_stays", true, true, 3.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsFixture, MovingTheTransformTeleportsADynamicBodyAndKeepsItsVelocity) {
  GameObject& ball = Make("ball", {0, 10, 0});
  ball.AddComponent<SphereCollider>(0.5f);
  Rigidbody& rb = ball.AddComponent<Rigidbody>();
  rb.SetUseGravity(false);
  rb.SetVelocity({1, 0, 0});
  Steps(1);
  ball.transform().SetPosition({5, 10, 0});
  Steps(50);
  EXPECT_NEAR(ball.transform().position().x, 6.0f, 1e-3f);
  EXPECT_NEAR(rb.velocity().x, 1.0f, 1e-4f);
}

struct ForceCase {
  const char* name;
  ForceMode mode;
  bool everyStep;
  glm::vec3 expectedVelocity;  // after 50 steps (1 s), mass 2, force (4, 0, 0)
};

class ForceTest : public PhysicsFixture, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceTest, VelocityChangeFollowsModeMassAndStep) {
  const ForceCase& c = GetParam();
  GameObject& box = Make("box", {0, 10, 0});
  box.AddComponent<BoxCollider>();
  Rigidbody& rb = box.AddComponent<Rigidbody>();
  rb.SetMass(2.0f);
  rb.SetUseGravity(false);
  rb.SetAngularDrag(0.0f);
  if (c.everyStep) {
    box.AddComponent<Pusher>(glm::vec3(4, 0, 0), c.mode);
  } else {
    Steps(1);
    rb.AddForce({4, 0, 0}, c.mode);
  }
  Steps(c.everyStep ? 50 : 1);
  EXPECT_NEAR(rb.velocity().x, c.expectedVelocity.x, 1e-3f);
  EXPECT_NEAR(rb.velocity().y, 0.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, ForceTest,
    ::testing::Values(ForceCase{"force_divides_by_mass", ForceMode::Force, true, {2, 0, 0}},
                      ForceCase{
                          "acceleration_ignores_mass", ForceMode::Acceleration, true, {4, 0, 0}},
                      ForceCase{"one_force_acts_one_step", ForceMode::Force, false, {0.04f, 0, 0}},
                      ForceCase{"impulse", ForceMode::Impulse, false, {2, 0, 0}},
                      ForceCase{"velocity_change", ForceMode::VelocityChange, false, {4, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsFixture, KinematicBodyPushesADynamicOneAndIsNotPushed) {
  GroundBox();
  GameObject& wall = Make("wall", {-3, 1, 0});
  wall.AddComponent<BoxCollider>(glm::vec3(1, 2, 4));
  wall.AddComponent<Rigidbody>().SetKinematic(true);
  GameObject& crate = Make("crate", {0, 0.5f, 0});
  crate.AddComponent<BoxCollider>();
  crate.AddComponent<Rigidbody>();
  Steps(10);
  for (int i = 0; i < 100; ++i) {
    wall.transform().Translate({0.05f, 0, 0});
    Steps(1);
  }
  EXPECT_NEAR(wall.transform().position().x, 2.0f, 1e-4f);
  EXPECT_GT(crate.transform().position().x, 2.9f);
}

TEST_F(PhysicsFixture, MovingAStaticColliderWakesTheBodiesAsleepOnIt) {
  GameObject& shelf = Make("shelf", {0, -0.5f, 0});
  shelf.AddComponent<BoxCollider>(glm::vec3(4, 1, 4));
  GameObject& crate = Make("crate", {0, 0.5f, 0});
  crate.AddComponent<BoxCollider>();
  Rigidbody& rb = crate.AddComponent<Rigidbody>();
  Steps(150);
  ASSERT_TRUE(rb.IsSleeping());
  shelf.transform().Translate({10, 0, 0});
  Steps(30);
  EXPECT_LT(crate.transform().position().y, -1.0f);
}

// --- The cut ground -------------------------------------------------------------------------

// A body on two coinciding grounds: the plain box and a triangle-mesh ground made from a 2D
// polygon collider (ground outline minus a hole), laid on the world's XZ plane.
struct CutGroundCase {
  const char* name;
  bool ignorePlainGround;
  float holeRadius;  // 0: no hole
  bool expectFall;
  float restY;  // otherwise: where the body ends
};

class CutGroundTest : public PhysicsFixture, public ::testing::WithParamInterface<CutGroundCase> {};

TEST_P(CutGroundTest, BodyDropsThroughTheHoleOnlyWhenItFitsAndIgnoresThePlainGround) {
  const CutGroundCase& c = GetParam();
  BoxCollider& plain = GroundBox();
  GameObject& ground2d = Make("ground2d", {0, 0, 0});
  auto& polygon = ground2d.AddComponent<PolygonCollider2D>(
      std::vector<PolygonCollider2D::Path>{{{-20, -20}, {20, -20}, {20, 20}, {-20, 20}}});
  GameObject& cutObject = Make("cut", {0, 0, 0});
  // 2D X on world X, 2D Y on world Z.
  cutObject.transform().SetEulerAngles({90, 0, 0});
  auto& cut = cutObject.AddComponent<MeshCollider>(polygon.CreateMesh(true, true));

  GameObject& insect = Make("insect", {0.3f, 0.8f, -0.2f});
  auto& capsule = insect.AddComponent<CapsuleCollider>(0.3f, 1.6f);
  Rigidbody& rb = insect.AddComponent<Rigidbody>();
  rb.SetFreezeRotation(true);
  if (c.ignorePlainGround) Physics::IgnoreCollision(capsule, plain);
  // Long enough for the body to settle and fall asleep on the ground.
  Steps(200);
  ASSERT_NEAR(insect.transform().position().y, 0.8f, 0.03f);
  EXPECT_TRUE(rb.IsSleeping());

  if (c.holeRadius > 0) {
    polygon.SetPathCount(2);
    polygon.SetPath(1, Circle({0.3f, -0.2f}, c.holeRadius, 64));
    cut.SetMesh(polygon.CreateMesh(true, true));
  }
  Steps(50);
  if (c.expectFall) {
    EXPECT_LT(insect.transform().position().y, -2.0f);
  } else {
    EXPECT_NEAR(insect.transform().position().y, c.restY, 0.01f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Physics, CutGroundTest,
    ::testing::Values(CutGroundCase{"hole_wider_than_body", true, 1.0f, true, 0},
                      // The cap of radius 0.3 sinks into the rim of radius 0.2 by
                      // 0.3 - sqrt(0.3^2 - 0.2^2).
                      CutGroundCase{"hole_narrower_than_body", true, 0.2f, false, 0.7236f},
                      CutGroundCase{"no_hole", true, 0.0f, false, 0.8f},
                      CutGroundCase{"plain_ground_still_holds", false, 1.0f, false, 0.8f}),
    [](const auto& info) { return std::string(info.param.name); });

// The cut ground is rebuilt into the storage of the mesh before: a cut of fewer triangles, with
// its gap where the old cut had ground, must keep none of the old triangles.
TEST_F(PhysicsFixture, AReplacedCutMeshKeepsNoneOfTheOldTriangles) {
  auto& polygon =
      Make("ground2d", {0, 0, 0})
          .AddComponent<PolygonCollider2D>(std::vector<PolygonCollider2D::Path>{
              {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}}, Circle({15, 15}, 1.0f, 64)});
  GameObject& cutObject = Make("cut", {0, 0, 0});
  cutObject.transform().SetEulerAngles({90, 0, 0});
  auto& cut = cutObject.AddComponent<MeshCollider>(polygon.CreateMesh(true, true));
  GameObject& insect = Make("insect", {0, 0.8f, 0});
  insect.AddComponent<CapsuleCollider>(0.3f, 1.6f);
  insect.AddComponent<Rigidbody>().SetFreezeRotation(true);
  Steps(100);
  ASSERT_NEAR(insect.transform().position().y, 0.8f, 0.03f);

  // Only a strip along one edge is left.
  polygon.SetPath(1, std::vector<glm::vec2>{{-25, -25}, {25, -25}, {25, 15}, {-25, 15}});
  cut.SetMesh(polygon.CreateMesh(true, true));
  ASSERT_EQ(cut.mesh().TriangleCount(), 2u);
  Steps(50);
  EXPECT_LT(insect.transform().position().y, -2.0f);
}

// The cutting trigger's job: switch a body from the plain ground to the cut one while it rests.
TEST_F(PhysicsFixture, SwitchingGroundsUnderARestingBodyLetsItFall) {
  BoxCollider& plain = GroundBox();
  auto& polygon = Make("ground2d", {0, 0, 0})
                      .AddComponent<PolygonCollider2D>(std::vector<PolygonCollider2D::Path>{
                          {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}}, Circle({0, 0}, 1.0f, 32)});
  GameObject& cutObject = Make("cut", {0, 0, 0});
  cutObject.transform().SetEulerAngles({90, 0, 0});
  auto& cut = cutObject.AddComponent<MeshCollider>(polygon.CreateMesh(true, true));
  GameObject& insect = Make("insect", {0, 0.8f, 0});
  auto& capsule = insect.AddComponent<CapsuleCollider>(0.3f, 1.6f);
  insect.AddComponent<Rigidbody>().SetFreezeRotation(true);
  Physics::IgnoreCollision(capsule, cut);
  Steps(150);
  ASSERT_NEAR(insect.transform().position().y, 0.8f, 0.03f);
  Physics::IgnoreCollision(capsule, plain);
  Physics::IgnoreCollision(capsule, cut, false);
  Steps(50);
  EXPECT_LT(insect.transform().position().y, -2.0f);
}

// --- Pair-wise ignore on compounds ------------------------------------------------------------

// A body of two box children, 1 unit apart.
struct CompoundBody {
  GameObject* body;
  Rigidbody* rigidbody;
  BoxCollider* left;
  BoxCollider* right;
};

CompoundBody MakeCompound(PhysicsFixture& f, float y) {
  GameObject& body = f.Make("body", {0, y, 0});
  Rigidbody& rb = body.AddComponent<Rigidbody>();
  rb.SetFreezeRotation(true);
  auto& left = f.Make("left", {-0.5f, y, 0}, &body.transform()).AddComponent<BoxCollider>();
  auto& right = f.Make("right", {0.5f, y, 0}, &body.transform()).AddComponent<BoxCollider>();
  return {&body, &rb, &left, &right};
}

TEST_F(PhysicsFixture, IgnoreSwitchActsOnEachCompoundChildAlsoAtRest) {
  BoxCollider& ground = GroundBox();
  CompoundBody c = MakeCompound(*this, 2.0f);
  Physics::IgnoreCollision(*c.left, ground);
  Steps(150);
  // The other child still stands on the ground; by now the body sleeps on it.
  ASSERT_NEAR(c.body->transform().position().y, 0.5f, 0.03f);
  Physics::IgnoreCollision(*c.right, ground);
  Steps(30);
  EXPECT_LT(c.body->transform().position().y, -1.0f);
}

TEST_F(PhysicsFixture, IgnoreSwitchSurvivesRebuildsOfTheBody) {
  BoxCollider& ground = GroundBox();
  GroundBox("floor", -10.0f);
  CompoundBody c = MakeCompound(*this, 2.0f);
  Physics::IgnoreCollision(*c.left, ground);
  Physics::IgnoreCollision(*c.right, ground);
  // While it falls towards the ground: a third collider comes and goes, the body turns kinematic
  // and back, and its object is switched off and on.
  Steps(5);
  GameObject& extra =
      Make("extra", c.body->transform().position() + glm::vec3(0, 0, 1), &c.body->transform());
  extra.AddComponent<SphereCollider>(0.2f);
  Steps(5);
  extra.SetActive(false);
  c.rigidbody->SetKinematic(true);
  Steps(1);
  c.rigidbody->SetKinematic(false);
  c.body->SetActive(false);
  c.body->SetActive(true);
  Steps(100);
  EXPECT_TRUE(Physics::GetIgnoreCollision(*c.left, ground));
  EXPECT_TRUE(Physics::GetIgnoreCollision(*c.right, ground));
  EXPECT_NEAR(c.body->transform().position().y, -9.5f, 0.03f);
}

TEST_F(PhysicsFixture, IgnoredLayersNeverTouch) {
  GroundBox();
  int insects = Layers::NameToLayer("PhysicsTestInsects");
  GameObject& ball = Make("ball", {0, 1, 0});
  ball.SetLayer(insects);
  ball.AddComponent<SphereCollider>(0.5f);
  ball.AddComponent<Rigidbody>();
  Physics::IgnoreLayerCollision(insects, 0);
  Steps(60);
  Physics::IgnoreLayerCollision(insects, 0, false);
  EXPECT_LT(ball.transform().position().y, -2.0f);
}

// --- Triggers -------------------------------------------------------------------------------

struct TriggerCase {
  const char* name;
  bool kinematic;
};

class TriggerPassTest : public PhysicsFixture, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerPassTest, EnterAndExitOnceEachInOrderOnBothObjects) {
  GameObject& zone = Make("zone", {0, 0, 0});
  zone.AddComponent<BoxCollider>(glm::vec3(2, 2, 2)).SetTrigger(true);
  zone.AddComponent<TriggerLog>(&journal, "zone");
  GameObject& mover = Make("mover", {0, 4, 0});
  mover.AddComponent<SphereCollider>(0.5f);
  mover.AddComponent<TriggerLog>(&journal, "mover");
  Rigidbody& rb = mover.AddComponent<Rigidbody>();
  if (GetParam().kinematic) {
    rb.SetKinematic(true);
    for (int i = 0; i < 80; ++i) {
      mover.transform().Translate({0, -0.1f, 0});
      Steps(1);
    }
  } else {
    rb.SetVelocity({0, -4, 0});
    rb.SetUseGravity(false);
    Steps(100);
  }
  EXPECT_EQ(Reports(""), (std::vector<std::string>{"zone.Enter:mover", "mover.Enter:zone",
                                                   "zone.Exit:mover", "mover.Exit:zone"}));
  // Stay every step in between: the sphere spans 3 units of travel at 0.08 per step.
  size_t stays = journal.Count("zone.Stay:mover");
  EXPECT_GE(stays, 25u);
  EXPECT_LE(stays, 45u);
  EXPECT_EQ(stays, journal.Count("mover.Stay:zone"));
}

INSTANTIATE_TEST_SUITE_P(Physics, TriggerPassTest,
                         ::testing::Values(TriggerCase{"kinematic_moved_by_code", true},
                                           TriggerCase{"dynamic", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsFixture, StaticCollidersDoNotReportToStaticTriggers) {
  GameObject& zone = Make("zone", {0, 0, 0});
  zone.AddComponent<SphereCollider>(2.0f).SetTrigger(true);
  zone.AddComponent<TriggerLog>(&journal, "zone");
  Make("rock", {0.5f, 0, 0}).AddComponent<BoxCollider>();
  Steps(5);
  EXPECT_TRUE(journal.entries.empty());
}

TEST_F(PhysicsFixture, CompoundChildrenReportOneByOneAlsoToTheBodyObject) {
  GameObject& zone = Make("zone", {0, 0, 0});
  zone.AddComponent<BoxCollider>(glm::vec3(4, 1, 4)).SetTrigger(true);
  zone.AddComponent<TriggerLog>(&journal, "zone");
  GameObject& body = Make("body", {0, 5, 0});
  body.AddComponent<TriggerLog>(&journal, "body");
  Rigidbody& rb = body.AddComponent<Rigidbody>();
  rb.SetKinematic(true);
  Make("low", {0, 4, 0}, &body.transform()).AddComponent<SphereCollider>(0.4f);
  GameObject& high = Make("high", {0, 6, 0}, &body.transform());
  high.AddComponent<SphereCollider>(0.4f);
  high.AddComponent<TriggerLog>(&journal, "high");
  Steps(1);
  body.transform().SetPosition({0, 1.2f, 0});  // low child inside, high one above
  Steps(1);
  EXPECT_EQ(Reports(""), (std::vector<std::string>{"zone.Enter:low", "body.Enter:zone"}));
  journal.Clear();
  body.transform().SetPosition({0, -1.0f, 0});  // high child inside, low one below
  Steps(1);
  EXPECT_EQ(Reports(""),
            (std::vector<std::string>{"zone.Exit:low", "body.Exit:zone", "zone.Enter:high",
                                      "high.Enter:zone", "body.Enter:zone"}));
}

struct RemovalCase {
  const char* name;
  void (*remove)(Scene& scene, GameObject& mover, Collider& collider);
  bool atOnce;  // the exit comes before the next frame
};

class TriggerRemovalTest : public PhysicsFixture,
                           public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(TriggerRemovalTest, ColliderThatLeavesTheWorldInsideATriggerGetsItsExit) {
  GameObject& zone = Make("zone", {0, 0, 0});
  zone.AddComponent<BoxCollider>(glm::vec3(2, 2, 2)).SetTrigger(true);
  zone.AddComponent<TriggerLog>(&journal, "zone");
  GameObject& mover = Make("mover", {0, 0, 0});
  auto& sphere = mover.AddComponent<SphereCollider>(0.5f);
  mover.AddComponent<Rigidbody>().SetKinematic(true);
  Steps(3);
  ASSERT_EQ(Reports("zone"), std::vector<std::string>{"zone.Enter:mover"});
  GetParam().remove(*scene, mover, sphere);
  if (GetParam().atOnce) {
    EXPECT_EQ(Reports("zone"), (std::vector<std::string>{"zone.Enter:mover", "zone.Exit:mover"}));
  }
  Steps(3);
  EXPECT_EQ(Reports("zone"), (std::vector<std::string>{"zone.Enter:mover", "zone.Exit:mover"}));
}

INSTANTIATE_TEST_SUITE_P(
    Physics, TriggerRemovalTest,
    ::testing::Values(RemovalCase{"collider_disabled",
                                  [](Scene&, GameObject&, Collider& c) { c.SetEnabled(false); },
                                  true},
                      RemovalCase{"object_deactivated",
                                  [](Scene&, GameObject& o, Collider&) { o.SetActive(false); },
                                  true},
                      RemovalCase{"object_destroyed",
                                  [](Scene& s, GameObject& o, Collider&) { s.Destroy(o); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsFixture, ReportsSurviveCallbacksThatRemoveColliders) {
  GameObject& zone = Make("zone", {0, 0, 0});
  zone.AddComponent<SphereCollider>(3.0f).SetTrigger(true);
  zone.AddComponent<TriggerLog>(&journal, "zone");
  GameObject& a = Make("a", {-10, 0, 0});
  a.AddComponent<SphereCollider>(0.5f);
  a.AddComponent<Rigidbody>().SetKinematic(true);
  GameObject& b = Make("b", {1, 0, 0});
  auto& bSphere = b.AddComponent<SphereCollider>(0.5f);
  b.AddComponent<Rigidbody>().SetKinematic(true);
  Steps(2);
  // a's enter comes before b's stay in the step's reports; the zone's answer to it disables b,
  // whose exit then comes at once and whose stay of that step is dropped.
  zone.AddComponent<Disabler>().victim = &bSphere;
  a.transform().SetPosition({-1, 0, 0});
  journal.Clear();
  Steps(2);
  EXPECT_EQ(journal.entries,
            (std::vector<std::string>{"zone.Enter:a", "zone.Exit:b", "zone.Stay:a"}));
}

// Stays that no component of a pair's objects takes are skipped, and a component that takes them
// gets them from the first step it is there: reached through a rigid body switched on (which
// changes no object's components), added between steps, or added by a report earlier in the step.
TEST_F(PhysicsFixture, StaysReachAComponentThatTakesThemFromItsFirstStep) {
  GameObject& zone = Make("zone", {0, 0, 0});
  zone.AddComponent<SphereCollider>(3.0f).SetTrigger(true);
  const auto kinematicBall = [this](const std::string& name, glm::vec3 at) -> GameObject& {
    GameObject& o = Make(name, at);
    o.AddComponent<SphereCollider>(0.5f);
    o.AddComponent<Rigidbody>().SetKinematic(true);
    return o;
  };
  GameObject& a = kinematicBall("a", {-10, 0, 0});
  GameObject& outer = Make("outer", {0, 0, 0});
  outer.AddComponent<Rigidbody>().SetKinematic(true);
  GameObject& holder = Make("holder", {0, 0, 0}, &outer.transform());
  Rigidbody& held = holder.AddComponent<Rigidbody>();
  held.SetKinematic(true);
  held.SetEnabled(false);
  holder.AddComponent<TriggerLog>(&journal, "holder");
  Make("b", {1, 0, 0}, &holder.transform()).AddComponent<SphereCollider>(0.5f);
  GameObject& c = kinematicBall("c", {0, 1, 0});
  kinematicBall("d", {0, -1, 0});
  Steps(3);  // b, c and d stay in the zone, unheard
  EXPECT_TRUE(journal.entries.empty());

  held.SetEnabled(true);  // b moves with the holder now, not the outer body: the holder hears
  Steps(1);
  EXPECT_EQ(journal.entries, std::vector<std::string>{"holder.Stay:zone"});
  journal.Clear();

  c.AddComponent<TriggerLog>(&journal, "c");
  Steps(1);
  EXPECT_EQ(journal.Count("c.Stay:zone"), 1u);
  journal.Clear();

  // a's enter comes before the others' stays in the step's reports, and its answer gives the
  // zone a log, which hears those stays at once.
  zone.AddComponent<LogOnEnter>().journal = &journal;
  a.transform().SetPosition({-1, 0, 0});
  Steps(1);
  EXPECT_EQ(journal.With("zone."),
            (std::vector<std::string>{"zone.Stay:b", "zone.Stay:c", "zone.Stay:d"}));
}

TEST_F(PhysicsFixture, BadTrianglesOfAMeshAreSkippedWithALogLine) {
  GameObject& ground = Make("ground", {0, 0, 0});
  auto& mesh = ground.AddComponent<MeshCollider>();
  LogCapture log;
  const float nan = std::nanf("");
  mesh.SetMesh(
      MeshData{{{-5, 0, -5}, {5, 0, -5}, {0, 0, 5}, {nan, 0, 0}}, {0, 1, 2, 0, 1, 9, 0, 3, 1, 2}});
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0],
            "MeshCollider on 'ground': 2 triangles with a vertex index out of range or a vertex "
            "that is not a number, and 1 indices left over; they are skipped");
  GameObject& ball = Make("ball", {0, 1, 0});
  ball.AddComponent<SphereCollider>(0.5f);
  ball.AddComponent<Rigidbody>();
  Steps(60);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.03f);
}

// --- Queries --------------------------------------------------------------------------------

TEST_F(PhysicsFixture, OverlapSphereReturnsExactlyTheOverlappingColliders) {
  const int obstacles = Layers::NameToLayer("Obstacles");
  Make("sphere_in", {3.0f, 0, 0}).AddComponent<SphereCollider>(0.5f);   // gap 2.5 < 2.6
  Make("sphere_out", {0, 0, 3.2f}).AddComponent<SphereCollider>(0.5f);  // gap 2.7
  Make("box_in", {2.2f, 2.2f, 0}).AddComponent<BoxCollider>();          // 2.40
  Make("box_corner_out", {2.4f, 2.4f, 0}).AddComponent<BoxCollider>();  // 2.69, boxes meet
  GameObject& capsule = Make("capsule_in", {0, -4.0f, 0});
  capsule.AddComponent<CapsuleCollider>(0.5f, 3.0f, CapsuleCollider::Direction::Z);
  capsule.transform().SetEulerAngles({90, 0, 0});  // upright: 2.5
  GameObject& layered = Make("obstacle", {-2, 0, 0});
  layered.SetLayer(obstacles);
  layered.AddComponent<SphereCollider>(0.5f);
  Make("trigger", {0, 2, 0}).AddComponent<SphereCollider>(0.5f).SetTrigger(true);
  GameObject& ground = Make("mesh_in", {0, -2.5f, 0});
  ground.AddComponent<MeshCollider>(MeshData{{{-5, 0, -5}, {5, 0, -5}, {0, 0, 5}}, {0, 1, 2}});
  // A body of two colliders with one in range.
  GameObject& body = Make("body", {0, 0, -2.4f});
  body.AddComponent<Rigidbody>().SetKinematic(true);
  Make("child_in", {0, 0, -2.4f}, &body.transform()).AddComponent<SphereCollider>(0.3f);
  Make("child_out", {0, 0, -4.4f}, &body.transform()).AddComponent<SphereCollider>(0.3f);

  const auto names = [](const std::vector<Collider*>& hits) {
    std::vector<std::string> out;
    for (Collider* c : hits) out.push_back(c->gameObject().name());
    return out;
  };
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.6f)),
            (std::vector<std::string>{"sphere_in", "box_in", "capsule_in", "obstacle", "trigger",
                                      "mesh_in", "child_in"}));
  const int mask = Physics::kAllLayers & ~(1 << obstacles);
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.6f, mask, false)),
            (std::vector<std::string>{"sphere_in", "box_in", "capsule_in", "mesh_in", "child_in"}));
  // Follows transforms moved since the last step.
  body.transform().Translate({0, 0, 10});
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 8}, 0.5f)), std::vector<std::string>{"child_in"});
}

// The hole's surroundings in small: the ground box and the cut ground mesh, the kinematic rim of
// two segments with a trigger riding on it, a fallen insect whose shape hangs on a child of its
// body, a ball carrying a trigger, and a trigger on its own. A query for some kinds of body, or
// with a filter of its own, finds exactly the colliders that move with them or that the filter
// accepts, in the order the full query gives them; a body whose kind changed since the last step
// counts as its new kind.
TEST_F(PhysicsFixture, OverlapSphereKeepsToTheBodiesAndCollidersAskedFor) {
  GroundBox();
  Make("mesh", {0, 0, 0})
      .AddComponent<MeshCollider>(MeshData{{{-5, 0, -5}, {5, 0, -5}, {0, 0, 5}}, {0, 1, 2}});
  GameObject& rim = Make("rim", {0, 0.5f, 0});
  rim.AddComponent<Rigidbody>().SetKinematic(true);
  Make("segment_a", {1, 0.5f, 0}, &rim.transform()).AddComponent<BoxCollider>();
  Make("segment_b", {-1, 0.5f, 0}, &rim.transform()).AddComponent<BoxCollider>();
  Make("rim_trigger", {0, 0.5f, 0}, &rim.transform())
      .AddComponent<SphereCollider>(0.5f)
      .SetTrigger(true);
  GameObject& insect = Make("insect", {0, 0.3f, 1});
  Rigidbody& insectBody = insect.AddComponent<Rigidbody>();
  insectBody.SetUseGravity(false);
  Make("insect_shape", {0, 0.3f, 1}, &insect.transform()).AddComponent<SphereCollider>(0.3f);
  GameObject& ball = Make("ball", {0, 0.3f, -1});
  ball.AddComponent<SphereCollider>(0.3f);
  ball.AddComponent<Rigidbody>().SetUseGravity(false);
  Make("ball_trigger", {0, 0.3f, -1}, &ball.transform())
      .AddComponent<SphereCollider>(0.5f)
      .SetTrigger(true);
  Make("zone", {0, 0.5f, 0}).AddComponent<BoxCollider>().SetTrigger(true);
  Steps(1);

  const auto names = [](unsigned bodies, bool triggers) {
    std::vector<std::string> out;
    for (Collider* c :
         Physics::OverlapSphere({0, 0.5f, 0}, 2.0f, Physics::kAllLayers, triggers, bodies)) {
      out.push_back(c->gameObject().name());
    }
    return out;
  };
  using V = std::vector<std::string>;
  struct Case {
    unsigned bodies;
    bool triggers;
    V expected;
  };
  const Case cases[] = {
      {Physics::kAnyBody, true,
       V{"ground", "mesh", "segment_a", "segment_b", "rim_trigger", "insect_shape", "ball",
         "ball_trigger", "zone"}},
      {Physics::kDynamicBodies, true, V{"insect_shape", "ball", "ball_trigger"}},
      {Physics::kDynamicBodies, false, V{"insect_shape", "ball"}},
      {Physics::kKinematicBodies, true, V{"segment_a", "segment_b", "rim_trigger"}},
      {Physics::kStaticColliders, true, V{"ground", "mesh", "zone"}},
      {Physics::kStaticColliders | Physics::kDynamicBodies, false,
       V{"ground", "mesh", "insect_shape", "ball"}},
      {0u, true, V{}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(names(c.bodies, c.triggers), c.expected) << c.bodies << " " << c.triggers;
  }

  // The filter sees each collider whose box meets the box round the sphere ("far" does, not the
  // sphere), with the body it moves with, after the kinds of body are sorted out.
  Make("far", {1.9f, 2.4f, 1.9f}).AddComponent<SphereCollider>(0.1f);
  std::vector<std::string> seen;
  const auto onItsBody = [&seen](const Collider& c, const Rigidbody* body) {
    seen.push_back(c.gameObject().name() + "@" + (body ? body->gameObject().name() : ""));
    return !body || &body->gameObject() == &c.gameObject();
  };
  V accepted;
  for (Collider* c :
       Physics::OverlapSphere({0, 0.5f, 0}, 2.0f, Physics::kAllLayers, true,
                              Physics::kAnyBody & ~Physics::kKinematicBodies, onItsBody)) {
    accepted.push_back(c->gameObject().name());
  }
  EXPECT_EQ(accepted, (V{"ground", "mesh", "ball", "zone"}));
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (V{"ball@ball", "ball_trigger@ball", "far@", "ground@", "insect_shape@insect",
                     "mesh@", "zone@"}));

  // Switched without a step between: the insect is held, the rim let go.
  insectBody.SetKinematic(true);
  rim.GetComponent<Rigidbody>()->SetKinematic(false);
  rim.GetComponent<Rigidbody>()->SetUseGravity(false);
  EXPECT_EQ(names(Physics::kDynamicBodies, false), (V{"segment_a", "segment_b", "ball"}));
  EXPECT_EQ(names(Physics::kKinematicBodies, true), V{"insect_shape"});
}

// A query sees a body where code moved it, before the step refreshes its broadphase box; the step
// still finds what the body was moved into, even when the body had fallen asleep.
TEST_F(PhysicsFixture, ABodyMovedAndQueriedBeforeTheStepMeetsWhatIsThere) {
  GroundBox();
  GameObject& block = Make("block", {5, 0.5f, 0});
  block.AddComponent<BoxCollider>(glm::vec3(1, 1, 1));
  GameObject& ball = Make("ball", {0, 0.5f, 0});
  ball.AddComponent<SphereCollider>(0.5f);
  ball.AddComponent<Rigidbody>();
  Steps(200);                                     // at rest, and asleep
  ball.transform().SetPosition({4.3f, 0.5f, 0});  // 0.3 into the block
  const auto names = [](const std::vector<Collider*>& hits) {
    std::vector<std::string> out;
    for (Collider* c : hits) out.push_back(c->gameObject().name());
    return out;
  };
  EXPECT_EQ(names(Physics::OverlapSphere({4.4f, 0.5f, 0}, 0.1f)),
            (std::vector<std::string>{"block", "ball"}));
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0.5f, 0}, 0.1f)), std::vector<std::string>{});
  Steps(30);
  EXPECT_LT(ball.transform().position().x, 4.05f) << "still in the block";
}

// A prism is its polygon exactly: a side at half the width, a corner where the polygon puts it,
// the ends at half the height; scaled, turned and moved with its object, and resized in place.
// Out of the simulation a body touches nothing and nothing finds it; back in, it is where its
// transform was taken meanwhile and collides as before.
TEST_F(PhysicsFixture, ABodyOutOfTheSimulationTouchesNothingAndComesBackWhereItsTransformIs) {
  GroundBox();
  GameObject& zone = Make("zone", {0, 0.5f, 0});
  zone.AddComponent<BoxCollider>(glm::vec3(2, 2, 2)).SetTrigger(true);
  zone.AddComponent<TriggerLog>(&journal, "zone");
  GameObject& ball = Make("ball", {0, 0.5f, 0});
  ball.AddComponent<SphereCollider>(0.5f);
  Rigidbody& rb = ball.AddComponent<Rigidbody>();
  GameObject& rider = Make("rider", {0, 0.5f, 0}, &ball.transform());
  rider.AddComponent<SphereCollider>(0.2f).SetTrigger(true);
  rider.AddComponent<TriggerLog>(&journal, "rider");
  Steps(20);
  ASSERT_EQ(Reports(""),
            (std::vector<std::string>{"zone.Enter:ball", "zone.Enter:rider", "rider.Enter:zone"}));
  journal.Clear();

  rb.SetSimulated(false);
  rb.AddForce({0, 500, 0}, ForceMode::Impulse);  // dropped
  Steps(1);
  EXPECT_EQ(Reports(""),
            (std::vector<std::string>{"zone.Exit:ball", "zone.Exit:rider", "rider.Exit:zone"}));
  EXPECT_TRUE(Physics::OverlapSphere({0, 0.5f, 0}, 0.3f, Physics::kAllLayers, false).empty());
  // A collider added meanwhile rebuilds the body, which stays out.
  ball.AddComponent<BoxCollider>(glm::vec3(0.2f));
  // Another body falls through it; it neither falls nor rises.
  GameObject& drop = Make("drop", {0, 3, 0});
  drop.AddComponent<SphereCollider>(0.4f);
  drop.AddComponent<Rigidbody>();
  Steps(50);
  EXPECT_FLOAT_EQ(ball.transform().position().y, 0.5f);
  EXPECT_NEAR(drop.transform().position().y, 0.4f, 0.03f);
  EXPECT_FALSE(rb.IsSleeping());
  journal.Clear();

  // Carried by code to a ledge of its own and let in again, it falls from there onto the ground.
  ball.transform().SetPosition({6, 3, 0});
  rb.SetSimulated(true);
  Steps(100);
  EXPECT_NEAR(ball.transform().position().x, 6.0f, 1e-3f);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.03f);
  EXPECT_LT(glm::length(rb.velocity()), 0.05f);
  EXPECT_EQ(Physics::OverlapSphere({6, 0.5f, 0}, 0.1f).size(), 3u);  // ball, box and rider
  // And back in the zone, its colliders report again: the sphere, the box and the rider.
  drop.SetActive(false);
  journal.Clear();
  ball.transform().SetPosition({0, 0.5f, 0});
  Steps(1);
  EXPECT_EQ(Reports(""), (std::vector<std::string>{"zone.Enter:ball", "zone.Enter:rider",
                                                   "rider.Enter:zone", "zone.Enter:ball"}));
}

TEST_F(PhysicsFixture, PrismIsTheRegularPolygonOfItsWidthAndHeight) {
  GameObject& o = Make("prism", {10, 1, 0});
  o.transform().SetEulerAngles({0, 90, 0});  // local +Z is world +X
  o.transform().SetLocalScale(glm::vec3(2.0f));
  PrismCollider& prism = o.AddComponent<PrismCollider>(8, 1.0f, 0.5f, glm::vec3(0, 0.25f, 0));
  const glm::vec3 centre(10, 1.5f, 0);  // the centre, scaled and placed
  const float flat = 1.0f;              // half the width, scaled
  const float corner = flat / std::cos(std::numbers::pi_v<float> / 8.0f);
  const float eps = 0.01f;
  const auto touches = [](glm::vec3 at) { return !Physics::OverlapSphere(at, 0.001f).empty(); };
  const auto along = [](float degrees) {  // from local +Z towards local +X, turned into the world
    const float a = glm::radians(degrees);
    return glm::vec3(std::cos(a), 0.0f, -std::sin(a));
  };
  struct Probe {
    const char* name;
    glm::vec3 at;
    bool inside;
  };
  const std::vector<Probe> probes{
      {"side facing +Z, in", centre + along(0) * (flat - eps), true},
      {"side facing +Z, out", centre + along(0) * (flat + eps), false},
      {"side at 45 degrees, out", centre + along(45) * (flat + eps), false},
      {"corner, in", centre + along(22.5f) * (corner - eps), true},
      {"corner, out", centre + along(22.5f) * (corner + eps), false},
      {"top, in", centre + glm::vec3(0, 0.5f - eps, 0), true},
      {"top, out", centre + glm::vec3(0, 0.5f + eps, 0), false},
      {"bottom, out", centre - glm::vec3(0, 0.5f + eps, 0), false},
  };
  for (const Probe& p : probes) EXPECT_EQ(touches(p.at), p.inside) << p.name;
  const Bounds b = prism.bounds();
  EXPECT_NEAR(b.center.y, centre.y, 1e-4f);
  EXPECT_NEAR(b.extents.y, 0.5f, 1e-4f);
  EXPECT_NEAR(b.extents.x, corner * std::cos(glm::radians(22.5f)), 1e-4f);

  prism.SetSides(4);
  prism.SetWidth(2.0f);  // a square 4 across, its sides facing the axes
  EXPECT_TRUE(touches(centre + along(0) * 1.99f));
  EXPECT_TRUE(touches(centre + along(45) * 2.8f));
  EXPECT_FALSE(touches(centre + along(0) * 2.01f));
}

// A body of one prism stands on its bottom and walks into a wall with its side.
TEST_F(PhysicsFixture, PrismBodyRestsOnItsBottomAndStopsAtItsSide) {
  GroundBox();
  Make("wall", {3, 1, 0}).AddComponent<BoxCollider>(glm::vec3(1, 2, 10));  // its face at x = 2.5
  GameObject& o = Make("prism", {0, 1, 0});
  o.AddComponent<PrismCollider>(8, 1.0f, 0.4f, glm::vec3(0, 0.2f, 0));
  Rigidbody& rb = o.AddComponent<Rigidbody>();
  rb.SetConstraints(kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ);
  Steps(100);
  EXPECT_NEAR(o.transform().position().y, 0.0f, 0.02f);
  for (int i = 0; i < 100; ++i) {
    rb.SetVelocity({2, rb.velocity().y, 0});
    Steps(1);
  }
  // Turned so a side faces +X: the body stops half its width short of the wall.
  EXPECT_NEAR(o.transform().position().x, 2.0f, 0.03f);
}

// A compound child keeps its pose in the body from step to step while nothing between them
// changes; whatever does change must still be seen, in a query before the next step and after it.
struct Rig {
  GameObject* frame;  // above the body
  GameObject* body;
  GameObject* mid;   // between the body and the child
  GameObject* leaf;  // the child, a sphere
};

struct ChildMoveCase {
  const char* name;
  void (*prepare)(Rig& rig);  // before the body has moved with the child in place
  void (*change)(Rig& rig);
};

class CompoundChildTest : public PhysicsFixture,
                          public ::testing::WithParamInterface<ChildMoveCase> {};

TEST_P(CompoundChildTest, ChildIsFoundWhereItIsAfterMovesInItsBody) {
  GameObject& frame = Make("frame", {0, 0, 0});
  GameObject& body = Make("body", {0, 0, 0}, &frame.transform());
  body.AddComponent<Rigidbody>().SetKinematic(true);
  Make("other", {-3, 0, 0}, &body.transform()).AddComponent<SphereCollider>(0.3f);
  GameObject& mid = Make("mid", {0, 0, 2}, &body.transform());
  GameObject& leaf = Make("leaf", {1, 0, 2}, &mid.transform());
  Collider* sphere = &leaf.AddComponent<SphereCollider>(0.3f);
  Rig rig{&frame, &body, &mid, &leaf};
  if (GetParam().prepare) GetParam().prepare(rig);
  for (int i = 0; i < 3; ++i) {
    body.transform().Translate({0, 0, 1});
    Steps(1);
  }
  const Transform& bt = body.transform();
  const glm::vec3 kept =
      glm::inverse(bt.rotation()) * (leaf.transform().position() - bt.position());
  GetParam().change(rig);
  body.transform().Translate({5, 0, 0});
  const glm::vec3 stale = bt.position() + bt.rotation() * kept;
  ASSERT_GT(glm::length(leaf.transform().position() - stale), 0.9f);
  const auto found = [&](glm::vec3 at) {
    const std::vector<Collider*> hits = Physics::OverlapSphere(at, 0.05f);
    return std::find(hits.begin(), hits.end(), sphere) != hits.end();
  };
  EXPECT_TRUE(found(leaf.transform().position()));
  EXPECT_FALSE(found(stale));
  Steps(1);
  EXPECT_TRUE(found(leaf.transform().position()));
  EXPECT_FALSE(found(stale));
}

INSTANTIATE_TEST_SUITE_P(
    Physics, CompoundChildTest,
    ::testing::Values(
        ChildMoveCase{"moved_in_its_parent", nullptr,
                      [](Rig& r) {
                        r.leaf->transform().SetLocalPosition({2, 0, 0});
                      }},
        ChildMoveCase{"parent_turned", nullptr,
                      [](Rig& r) {
                        r.mid->transform().SetLocalEulerAngles({0, 90, 0});
                      }},
        ChildMoveCase{"parent_scaled", nullptr,
                      [](Rig& r) { r.mid->transform().SetLocalScale(glm::vec3(2.0f)); }},
        ChildMoveCase{"body_scaled", nullptr,
                      [](Rig& r) { r.body->transform().SetLocalScale(glm::vec3(2.0f)); }},
        ChildMoveCase{"body_turned_in_a_stretched_frame",
                      [](Rig& r) {
                        r.frame->transform().SetLocalScale({2, 1, 1});
                      },
                      [](Rig& r) {
                        r.body->transform().SetLocalEulerAngles({0, 90, 0});
                      }},
        ChildMoveCase{"left_and_came_back_while_the_body_moved", nullptr,
                      [](Rig& r) {
                        r.leaf->transform().SetParent(nullptr);
                        r.body->transform().Translate({0, 0, 3});
                        r.leaf->transform().SetParent(&r.mid->transform());
                      }},
        ChildMoveCase{"moved_up_to_the_body", nullptr,
                      [](Rig& r) { r.leaf->transform().SetParent(&r.body->transform(), false); }},
        ChildMoveCase{"left_the_body", nullptr,
                      [](Rig& r) { r.leaf->transform().SetParent(nullptr); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsFixture, StaticColliderCarriedIntoABodyJoinsIt) {
  GameObject& body = Make("body", {0, 0, 0});
  Rigidbody& rb = body.AddComponent<Rigidbody>();
  rb.SetKinematic(true);
  body.AddComponent<SphereCollider>(0.3f);
  GameObject& holder = Make("holder", {5, 0, 0});
  GameObject& post = Make("post", {5, 0, 1}, &holder.transform());
  Collider& postSphere = post.AddComponent<SphereCollider>(0.3f);
  Steps(1);
  holder.transform().Translate({0, 0, 1});
  Steps(1);
  EXPECT_EQ(postSphere.attachedRigidbody(), nullptr);
  // Not the collider's own parent changes, but its parent's.
  holder.transform().SetParent(&body.transform());
  Steps(1);
  EXPECT_EQ(postSphere.attachedRigidbody(), &rb);
  body.transform().Translate({0, 0, 4});
  const std::vector<Collider*> hits = Physics::OverlapSphere(post.transform().position(), 0.05f);
  EXPECT_NE(std::find(hits.begin(), hits.end(), &postSphere), hits.end());
}

TEST_F(PhysicsFixture, BoundsFollowShapeTransformAndLife) {
  GameObject& o = Make("o", {1, 2, 3});
  o.transform().SetEulerAngles({0, 90, 0});
  o.transform().SetLocalScale({2, 2, 2});
  auto& box = o.AddComponent<BoxCollider>(glm::vec3(1, 2, 3), glm::vec3(0.5f, 0, 0));
  auto& capsule = o.AddComponent<CapsuleCollider>(0.25f, 2.0f, CapsuleCollider::Direction::X);
  Bounds b = box.bounds();
  // Yaw 90 turns local X into world -Z; the centre moves with it.
  EXPECT_NEAR(b.center.x, 1.0f, 1e-4f);
  EXPECT_NEAR(b.center.z, 2.0f, 1e-4f);
  EXPECT_NEAR(b.extents.x, 3.0f, 1e-4f);
  EXPECT_NEAR(b.extents.y, 2.0f, 1e-4f);
  EXPECT_NEAR(b.extents.z, 1.0f, 1e-4f);
  Bounds c = capsule.bounds();
  EXPECT_NEAR(c.extents.x, 0.5f, 1e-4f);
  EXPECT_NEAR(c.extents.z, 2.0f, 1e-4f);
  box.SetEnabled(false);
  EXPECT_EQ(box.bounds().size(), glm::vec3(0.0f));
}

// --- The world ------------------------------------------------------------------------------

TEST_F(PhysicsFixture, WorldComesWithTheFirstColliderAndGoesWithTheScene) {
  EXPECT_EQ(PhysicsWorld::Active(), nullptr);
  GroundBox();
  GameObject& ball = Make("ball", {0, 1, 0});
  ball.AddComponent<SphereCollider>();
  ball.AddComponent<Rigidbody>();
  ASSERT_NE(PhysicsWorld::Active(), nullptr);
  EXPECT_EQ(PhysicsWorld::Active()->colliderCount(), 2u);
  std::vector<DebugLine> lines;
  PhysicsWorld::Active()->CollectDebugLines(lines);
  EXPECT_GE(lines.size(), 12u);  // at least the box's edges
  SceneManager::Instance().LoadScene(0);
  Steps(1);
  EXPECT_EQ(PhysicsWorld::Active(), nullptr);
}

TEST_F(PhysicsFixture, ColliderComponentsOfASceneDroppedWithoutUnloadLetGo) {
  {
    Scene loose("loose");
    GameObject& o = loose.CreateGameObject("o");
    o.AddComponent<BoxCollider>();
    o.AddComponent<Rigidbody>();
    ASSERT_NE(PhysicsWorld::Of(loose), nullptr);
    PhysicsWorld::Of(loose)->Step(Time::kFixedDeltaTime);
  }
  GroundBox();
  Steps(1);
  EXPECT_EQ(PhysicsWorld::Active()->colliderCount(), 1u);
}

TEST_F(PhysicsFixture, TemplateCopiesCollideLikeTheOriginal) {
  GroundBox();
  Scene& templates = SceneManager::Instance().templates();
  GameObject& prefab = templates.CreateGameObject("prefab");
  prefab.AddComponent<SphereCollider>(0.5f);
  prefab.AddComponent<Rigidbody>().SetMass(3.0f);
  GameObject& copy = scene->Instantiate(prefab, {0, 2, 0}, glm::quat(1, 0, 0, 0));
  Steps(100);
  EXPECT_NEAR(copy.transform().position().y, 0.5f, 0.03f);
  EXPECT_FLOAT_EQ(copy.GetComponent<Rigidbody>()->mass(), 3.0f);
  templates.Destroy(prefab);
  templates.FlushDestroyed();
}

}  // namespace
