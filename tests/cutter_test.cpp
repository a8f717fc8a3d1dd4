// The cutter: when it rebuilds the cut ground and where the gap lands, and how bodies that come
// near the hole are switched between the plain and the cut ground (and drop through the gap or
// rest on its rim). Also the hole's mask material queue.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "hole/mask_object.h"
#include "hole/on_change_position.h"
#include "insects/insect_display.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/polygon2d.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/scene_loading.h"
#include "platform/time.h"

using namespace platform;
using game::OnChangePosition;

namespace {

constexpr float kHoleRadius = 1.0f;    // the outline's radius at the hole's scale 2
const glm::vec3 kParked{-12, 0, -12};  // where the hole waits, far from every body

PolygonCollider2D::Path Circle(float r, int n) {
  PolygonCollider2D::Path out;
  for (int i = 0; i < n; ++i) {
    float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
    out.push_back(r * glm::vec2(std::cos(a), std::sin(a)));
  }
  return out;
}

// A level's ground as the cutter wants it (see on_change_position.h): the plain ground box with
// its top at y = 0, the ground outline at the origin, the cut ground turned onto the XZ plane,
// the hole's outline on an object of its own, and the hole: the cutter with its trigger, scaled
// 2 so that the outline of radius 0.5 cuts a gap of radius 1 (the outline at the cutter's world
// scale).
struct CutterFixture : ::testing::Test {
  Engine engine;
  Scene* scene = nullptr;
  BoxCollider* plain = nullptr;
  PolygonCollider2D* ground2d = nullptr;
  MeshCollider* cut = nullptr;
  PolygonCollider2D* hole2d = nullptr;
  GameObject* rig = nullptr;
  GameObject* hole = nullptr;
  OnChangePosition* cutter = nullptr;

  CutterFixture() {
    PhysicsWorld::Install(engine);
    SceneManager::Instance().SetBuildList({{"cutter", nullptr}});
    SceneManager::Instance().LoadSceneNow(0);
    scene = SceneManager::Instance().activeScene();

    GameObject& plainObject = scene->CreateGameObject("plainGround");
    plainObject.transform().SetPosition({0, -0.5f, 0});
    plain = &plainObject.AddComponent<BoxCollider>(glm::vec3(40, 1, 40));
    ground2d = &scene->CreateGameObject("groundOutline")
                    .AddComponent<PolygonCollider2D>(std::vector<PolygonCollider2D::Path>{
                        {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}}});
    GameObject& cutObject = scene->CreateGameObject("cutGround");
    cutObject.transform().SetEulerAngles({90, 0, 0});
    cut = &cutObject.AddComponent<MeshCollider>();
    hole2d = &scene->CreateGameObject("holeOutline")
                  .AddComponent<PolygonCollider2D>(
                      std::vector<PolygonCollider2D::Path>{Circle(0.5f, 48)});

    rig = &scene->CreateGameObject("rig");
    hole = &scene->CreateGameObject("hole", &rig->transform());
    hole->transform().SetPosition(kParked);
    hole->transform().SetLocalScale(glm::vec3(2.0f));
    // 1.8 wide at scale 2, from y = -2 (below the plain ground's bottom) to 2.
    hole->AddComponent<BoxCollider>(glm::vec3(0.9f, 2.0f, 0.9f)).SetTrigger(true);
    cutter = &hole->AddComponent<OnChangePosition>();
    cutter->hole2DCollider = hole2d;
    cutter->ground2DCollider = ground2d;
    cutter->GeneraterMeshCollider = cut;
    cutter->GroundCollider = plain;
  }
  ~CutterFixture() override { SceneManager::Instance().UnloadAll(); }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(Time::kFixedDeltaTime);
  }
  void MoveHole(glm::vec3 to) { hole->transform().SetPosition(to); }

  // A dynamic body standing upright on the grounds.
  Rigidbody& Body(const std::string& name, glm::vec3 at, Collider*& collider, float radius) {
    GameObject& o = scene->CreateGameObject(name);
    o.transform().SetPosition(at);
    collider = &o.AddComponent<SphereCollider>(radius);
    Rigidbody& rb = o.AddComponent<Rigidbody>();
    rb.SetFreezeRotation(true);
    return rb;
  }
  // An upright capsule of radius 0.3, standing with its centre at y = 0.8.
  Rigidbody& Capsule(const std::string& name, glm::vec3 at, Collider*& collider) {
    GameObject& o = scene->CreateGameObject(name);
    o.transform().SetPosition(at);
    collider = &o.AddComponent<CapsuleCollider>(0.3f, 1.6f);
    Rigidbody& rb = o.AddComponent<Rigidbody>();
    rb.SetFreezeRotation(true);
    return rb;
  }

  bool OnPlain(const Collider& c) const { return Physics::PairCollides(c, *plain); }
  bool OnCut(const Collider& c) const { return Physics::PairCollides(c, *cut); }

  // Centre and mean radius of the gap written into the ground outline.
  std::pair<glm::vec2, float> Gap() const {
    const auto& path = ground2d->GetPath(1);
    glm::vec2 c(0.0f);
    for (glm::vec2 p : path) c += p;
    c /= static_cast<float>(path.size());
    float r = 0;
    for (glm::vec2 p : path) r += glm::length(p - c);
    return {c, r / static_cast<float>(path.size())};
  }
};

// --- When the cut is rebuilt -------------------------------------------------------------------

TEST_F(CutterFixture, FirstStepBuildsTheCutAndAStillHoleBuildsNothingMore) {
  Steps(1);
  EXPECT_EQ(cutter->rebuildCount(), 1);
  ASSERT_EQ(ground2d->pathCount(), 2);
  auto [centre, radius] = Gap();
  EXPECT_NEAR(centre.x, kParked.x, 1e-4f);
  EXPECT_NEAR(centre.y, kParked.z, 1e-4f);  // world Z on 2D Y
  EXPECT_NEAR(radius, kHoleRadius, 1e-4f);
  EXPECT_FALSE(cut->mesh().Empty());
  const MeshData built = cut->mesh();

  Steps(20);
  EXPECT_EQ(cutter->rebuildCount(), 1);
  EXPECT_EQ(cut->mesh().vertices, built.vertices);
}

struct ChangeCase {
  const char* name;
  void (*change)(CutterFixture&);
  glm::vec2 gapCentre;
  float gapRadius;
};

class RebuildTest : public CutterFixture, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(RebuildTest, OneRebuildInTheNextStepWithTheGapWhereTheHoleIs) {
  const ChangeCase& c = GetParam();
  Steps(2);
  ASSERT_EQ(cutter->rebuildCount(), 1);
  c.change(*this);
  // Frames without a physics step see the change only at the next step.
  engine.Frame(0.005);
  EXPECT_EQ(cutter->rebuildCount(), 1);
  Steps(5);
  EXPECT_EQ(cutter->rebuildCount(), 2);
  auto [centre, radius] = Gap();
  EXPECT_NEAR(centre.x, c.gapCentre.x, 1e-3f);
  EXPECT_NEAR(centre.y, c.gapCentre.y, 1e-3f);
  EXPECT_NEAR(radius, c.gapRadius, 1e-3f);
  // The collider holds the mesh of the new shape.
  EXPECT_EQ(cut->mesh().vertices, ground2d->CreateMesh(true, true).vertices);
}

INSTANTIATE_TEST_SUITE_P(
    Cutter, RebuildTest,
    ::testing::Values(ChangeCase{"move",
                                 [](CutterFixture& f) {
                                   f.MoveHole({3, 0, 4});
                                 },
                                 {3, 4},
                                 1.0f},
                      ChangeCase{"turn",
                                 [](CutterFixture& f) {
                                   f.hole->transform().SetEulerAngles({0, 45, 0});
                                 },
                                 {kParked.x, kParked.z},
                                 1.0f},
                      ChangeCase{"scale",
                                 [](CutterFixture& f) {
                                   f.hole->transform().SetLocalScale(glm::vec3(3.0f));
                                 },
                                 {kParked.x, kParked.z},
                                 1.5f},
                      // The size level's baseSize lands in initialScale as the hole takes
                      // it on; the gap is not scaled by it a second time.
                      ChangeCase{"size_level_scale_not_squared",
                                 [](CutterFixture& f) {
                                   f.cutter->initialScale = 2.5f;
                                   f.hole->transform().SetLocalScale(glm::vec3(2.5f));
                                 },
                                 {kParked.x, kParked.z},
                                 1.25f},
                      ChangeCase{"parent_moved",
                                 [](CutterFixture& f) {
                                   f.rig->transform().SetPosition({1, 0, 2});
                                 },
                                 {kParked.x + 1, kParked.z + 2},
                                 1.0f},
                      ChangeCase{"new_parent",
                                 [](CutterFixture& f) {
                                   GameObject& other = f.scene->CreateGameObject("otherRig");
                                   other.transform().SetPosition({5, 0, 5});
                                   f.hole->transform().SetParent(&other.transform(), false);
                                 },
                                 {kParked.x + 5, kParked.z + 5},
                                 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CutterFixture, WithoutItsReferencesTheCutterSaysSoAndBuildsNothing) {
  cutter->hole2DCollider = nullptr;
  cutter->GeneraterMeshCollider = nullptr;
  LogCapture log;
  Steps(3);
  EXPECT_EQ(cutter->rebuildCount(), 0);
  EXPECT_TRUE(log.Contains(
      "OnChangePosition on 'hole': hole2DCollider is not set; the cut ground is not rebuilt"));
  EXPECT_TRUE(log.Contains(
      "OnChangePosition on 'hole': GeneraterMeshCollider is not set; the cut ground is not "
      "rebuilt"));
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(ground2d->pathCount(), 1);
}

// --- Bodies near the hole ----------------------------------------------------------------------

struct FitCase {
  const char* name;
  float radius;  // of a sphere resting under the hole's centre
  bool drops;
  float restY;  // where it rests otherwise
};

class FitTest : public CutterFixture, public ::testing::WithParamInterface<FitCase> {};

TEST_P(FitTest, ABodyUnderTheHoleIsSwitchedToTheCutGroundAndDropsOnlyWhenItFits) {
  const FitCase& c = GetParam();
  Collider* ball = nullptr;
  Rigidbody& rb = Body("ball", {4, c.radius, 4}, ball, c.radius);
  Steps(100);
  ASSERT_NEAR(ball->gameObject().transform().position().y, c.radius, 0.02f);
  // Away from the hole the plain ground alone holds it.
  ASSERT_TRUE(OnPlain(*ball) && !OnCut(*ball));

  MoveHole({4, 0, 4});
  Steps(1);
  EXPECT_FALSE(OnPlain(*ball));
  EXPECT_TRUE(OnCut(*ball));
  Steps(80);
  const float y = ball->gameObject().transform().position().y;
  if (c.drops) {
    EXPECT_LT(y, -3.0f);
    // It left the trigger through the bottom: back on the plain ground alone.
    EXPECT_TRUE(OnPlain(*ball));
    EXPECT_FALSE(OnCut(*ball));
  } else {
    EXPECT_NEAR(y, c.restY, 0.02f);
    EXPECT_LT(glm::length(rb.velocity()), 0.05f);
  }
}

INSTANTIATE_TEST_SUITE_P(Cutter, FitTest,
                         ::testing::Values(FitCase{"fits", 0.4f, true, 0},
                                           // A ball of radius 1.5 on the rim of radius 1 sinks by
                                           // 1.5 - sqrt(1.5^2 - 1^2).
                                           FitCase{"too_big_rests_on_the_rim", 1.5f, false,
                                                   1.1180f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CutterFixture, ABodyThatLeavesBeforeDroppingStandsOnThePlainGroundAlone) {
  Collider* near = nullptr;
  Collider* far = nullptr;
  Capsule("near", {4, 0.8f, 4}, near);
  Capsule("far", {-4, 0.8f, 8}, far);
  Steps(100);

  // The trigger reaches the capsule's side; its foot stays on the rim, 1.15 from the centre.
  MoveHole({2.85f, 0, 4});
  Steps(1);
  ASSERT_FALSE(OnPlain(*near));
  ASSERT_TRUE(OnCut(*near));
  Steps(30);
  EXPECT_NEAR(near->gameObject().transform().position().y, 0.8f, 0.02f);

  MoveHole(kParked);
  Steps(1);
  EXPECT_TRUE(OnPlain(*near));
  EXPECT_FALSE(OnCut(*near));
  Steps(60);
  EXPECT_NEAR(near->gameObject().transform().position().y, 0.8f, 0.02f);
  EXPECT_NEAR(near->gameObject().transform().position().x, 4.0f, 0.02f);

  // Never near the hole: the plain ground alone holds it.
  EXPECT_TRUE(OnPlain(*far));
  EXPECT_FALSE(OnCut(*far));
  EXPECT_NEAR(far->gameObject().transform().position().y, 0.8f, 0.02f);
}

TEST_F(CutterFixture, ObstaclesIgnoreTheCutGroundUntilTheyEnterAndAgainAfterTheyLeave) {
  const int obstacles = Layers::NameToLayer("Obstacles");
  Collider* crate = nullptr;
  Body("crate", {4, 0.3f, 4}, crate, 0.3f).gameObject().SetLayer(obstacles);
  Collider* asleep = nullptr;
  GameObject& hidden = Body("hiddenCrate", {-4, 0.3f, 4}, asleep, 0.3f).gameObject();
  hidden.SetLayer(obstacles);
  hidden.SetActive(false);
  // An obstacle without a 3D collider is passed over.
  scene->CreateGameObject("sign").SetLayer(obstacles);
  Collider* other = nullptr;
  Body("ball", {-4, 0.3f, -4}, other, 0.3f);

  Steps(1);
  EXPECT_TRUE(OnPlain(*crate));
  EXPECT_FALSE(OnCut(*crate));
  EXPECT_TRUE(OnCut(*asleep));  // inactive on the first frame
  // Every rigid body active at the start is kept off the cut ground as the obstacles are.
  EXPECT_TRUE(OnPlain(*other));
  EXPECT_FALSE(OnCut(*other));

  Steps(50);
  MoveHole({4, 0, 4});
  Steps(1);
  EXPECT_FALSE(OnPlain(*crate));
  EXPECT_TRUE(OnCut(*crate));
  Steps(80);
  EXPECT_LT(crate->gameObject().transform().position().y, -3.0f);
  EXPECT_TRUE(OnPlain(*crate));
  EXPECT_FALSE(OnCut(*crate));
}

// An insect standing kinematic at the rim of the hole's reach.
TEST_F(CutterFixture, AnInsectFallsOnceAndASecondEntryReappliesTheSwitches) {
  GameObject& bug = scene->CreateGameObject("bug");
  bug.transform().SetPosition({4, 0.8f, 4});
  auto& capsule = bug.AddComponent<CapsuleCollider>(0.3f, 1.6f);
  Rigidbody& rb = bug.AddComponent<Rigidbody>();
  rb.SetKinematic(true);
  rb.SetUseGravity(false);
  rb.SetFreezeRotation(true);
  bug.AddComponent<game::InsectDisplay>();
  // A body of another kind comes in at the same time: it is switched but not told to fall.
  Collider* ball = nullptr;
  Rigidbody& ballBody = Body("ball", {2.85f, 0.3f, 5.05f}, ball, 0.3f);
  ballBody.SetMass(2.0f);
  Steps(30);

  MoveHole({2.85f, 0, 4});
  Steps(1);
  EXPECT_FALSE(rb.isKinematic());
  EXPECT_TRUE(rb.useGravity());
  EXPECT_FLOAT_EQ(rb.mass(), 100.0f);
  EXPECT_FLOAT_EQ(ballBody.mass(), 2.0f);
  EXPECT_FALSE(OnPlain(capsule));
  EXPECT_FALSE(OnPlain(*ball));
  Steps(30);
  ASSERT_NEAR(bug.transform().position().y, 0.8f, 0.02f);  // on the rim

  MoveHole(kParked);
  Steps(1);
  ASSERT_TRUE(OnPlain(capsule));
  ASSERT_FALSE(OnCut(capsule));

  MoveHole({2.85f, 0, 4});
  Steps(1);
  EXPECT_FLOAT_EQ(rb.mass(), 100.0f);
  EXPECT_FALSE(OnPlain(capsule));
  EXPECT_TRUE(OnCut(capsule));
}

// The insect's body is found through the collider's rigid body, also for a collider on a child.
TEST_F(CutterFixture, AnInsectWhoseColliderSitsOnAChildFalls) {
  GameObject& bug = scene->CreateGameObject("bug");
  bug.transform().SetPosition({4, 0.8f, 4});
  Rigidbody& rb = bug.AddComponent<Rigidbody>();
  rb.SetKinematic(true);
  rb.SetUseGravity(false);
  bug.AddComponent<game::InsectDisplay>();
  GameObject& shape = scene->CreateGameObject("capsule", &bug.transform());
  auto& capsule = shape.AddComponent<CapsuleCollider>(0.3f, 1.6f);
  Steps(5);

  MoveHole({4, 0, 4});
  Steps(1);
  EXPECT_FALSE(rb.isKinematic());
  EXPECT_FALSE(OnPlain(capsule));
  // A second of falling, well short of where a body counts as gone from the world.
  Steps(50);
  EXPECT_LT(bug.transform().position().y, -3.0f);
}

// --- The mask ----------------------------------------------------------------------------------

TEST_F(CutterFixture, TheMaskDrawsAfterTheGroundAndLeavesTheSharedMaterialAlone) {
  auto shared = std::make_unique<Material>();
  GameObject& mask = scene->CreateGameObject("mask", &hole->transform());
  mask.AddComponent<MeshFilter>().mesh = "Disc";
  auto& renderer = mask.AddComponent<MeshRenderer>();
  renderer.sharedMaterials = {shared.get(), shared.get()};
  mask.AddComponent<game::MaskObject>();
  Steps(1);
  ASSERT_EQ(renderer.sharedMaterials.size(), 2u);
  for (auto& m : renderer.sharedMaterials) {
    ASSERT_TRUE(m);
    EXPECT_NE(m.Get(), shared.get());
    EXPECT_EQ(m->EffectiveRenderQueue(), 3002);
  }
  EXPECT_EQ(shared->renderQueue, -1);
}

}  // namespace
