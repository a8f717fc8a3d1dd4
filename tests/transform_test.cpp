// Transforms: the engine's rotation convention, world/local conversions, reparenting and the
// changed flag.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/scene.h"

using namespace platform;

namespace {

// Checks each axis on its own with an absolute tolerance, so a failure names the axis that is off.
// The default absorbs float rounding; comparisons of angles pass a wider one.
void ExpectVec(glm::vec3 actual, glm::vec3 expected, float tol = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

// Yaw by t takes (0, 0, 1) to (sin t, 0, cos t): 90 degrees gives (1, 0, 0) and 180 gives (0, 0,
// -1).
TEST(TransformTest, YawTurnsForwardTowardsPlusX) {
  for (float deg : {0.0f, 30.0f, 90.0f, 180.0f, 270.0f}) {
    float t = glm::radians(deg);
    ExpectVec(Transform::EulerToQuat({0, deg, 0}) * glm::vec3(0, 0, 1),
              {std::sin(t), 0, std::cos(t)});
  }
}

TEST(TransformTest, PositivePitchTipsForwardDownwards) {
  glm::vec3 f = Transform::EulerToQuat({30, 0, 0}) * glm::vec3(0, 0, 1);
  EXPECT_LT(f.y, 0);
  // With a pitch of 30 degrees, y is -sin 30 = -0.5 and z is cos 30 = sqrt(3) / 2.
  ExpectVec(f, {0, -0.5f, std::sqrt(3.0f) / 2});
}

TEST(TransformTest, EulerOrderIsZThenXThenY) {
  glm::vec3 e(20, 40, 60);
  // In a quaternion product the rightmost factor acts on a vector first, so this rolls about Z,
  // then pitches about X, then yaws about Y.
  glm::quat expected = Transform::EulerToQuat({0, e.y, 0}) * Transform::EulerToQuat({e.x, 0, 0}) *
                       Transform::EulerToQuat({0, 0, e.z});
  glm::quat q = Transform::EulerToQuat(e);
  // q and -q are the same rotation, so the sign of the dot product is dropped; a magnitude of 1
  // means the two agree.
  EXPECT_NEAR(std::abs(glm::dot(q, expected)), 1.0f, 1e-6f);
}

TEST(TransformTest, EulerRoundTripsIntoZeroTo360) {
  struct Case {
    glm::vec3 in, out;
  };
  // Angles outside 0 to 360 come back wrapped: -10 becomes 350, and 725 loses two full turns and
  // becomes 5.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},         {{10, 20, 30}, {10, 20, 30}}, {{-10, 0, 0}, {350, 0, 0}},
      {{0, -90, 0}, {0, 270, 0}},     {{70, -41, 0}, {70, 319, 0}}, {{0, 0, 725}, {0, 0, 5}},
      {{45, 180, 90}, {45, 180, 90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
    ExpectVec(Transform::QuatToEuler(Transform::EulerToQuat(c.in)), c.out, 1e-2f);
  }
  // Looking straight down: yaw and roll merge, the direction survives.
  glm::quat down = Transform::EulerToQuat({90, 30, 0});
  // At a pitch of 90 many yaw and roll pairs describe the same rotation, so the turned forward
  // vectors are compared instead of the angles.
  ExpectVec(Transform::EulerToQuat(Transform::QuatToEuler(down)) * glm::vec3(0, 0, 1),
            down * glm::vec3(0, 0, 1));
}

TEST(TransformTest, WorldPoseComposesThroughParents) {
  Scene s("t");
  GameObject& parent = s.CreateGameObject("parent");
  GameObject& child = s.CreateGameObject("child", &parent.transform());
  parent.transform().SetLocalPosition({10, 0, 0});
  parent.transform().SetLocalEulerAngles({0, 90, 0});
  parent.transform().SetLocalScale({2, 2, 2});
  child.transform().SetLocalPosition({0, 0, 1});
  // The local (0, 0, 1) is scaled to (0, 0, 2), turned by the parent's yaw to (2, 0, 0) and moved
  // by (10, 0, 0), which gives (12, 0, 0).
  ExpectVec(child.transform().position(), {12, 0, 0});
  ExpectVec(child.transform().forward(), {1, 0, 0});
  ExpectVec(child.transform().lossyScale(), {2, 2, 2});

  child.transform().SetPosition({10, 4, 0});
  // The inverse path: (10, 4, 0) less the parent's position is (0, 4, 0), the yaw leaves y alone,
  // and the scale of 2 halves it.
  ExpectVec(child.transform().localPosition(), {0, 2, 0});
  ExpectVec(child.transform().InverseTransformPoint({10, 4, 0}), {0, 0, 0});
}

TEST(TransformTest, SetParentKeepsOrResetsTheWorldPose) {
  Scene s("t");
  GameObject& parent = s.CreateGameObject("parent");
  parent.transform().SetPosition({5, 0, 0});
  parent.transform().SetEulerAngles({0, 90, 0});
  parent.transform().SetLocalScale({2, 2, 2});

  GameObject& kept = s.CreateGameObject("kept");
  kept.transform().SetPosition({1, 2, 3});
  // With true the world pose stays, so the local values must make up for the parent's move, turn
  // and scale of 2.
  kept.transform().SetParent(&parent.transform(), true);
  ExpectVec(kept.transform().position(), {1, 2, 3});
  ExpectVec(kept.transform().lossyScale(), {1, 1, 1});
  EXPECT_EQ(parent.transform().GetChild(0), &kept.transform());

  GameObject& local = s.CreateGameObject("local");
  local.transform().SetPosition({1, 0, 0});
  local.transform().SetParent(&parent.transform(), false);
  ExpectVec(local.transform().localPosition(), {1, 0, 0});
  // With false the local values stay and the world pose follows: (1, 0, 0) doubles to (2, 0, 0),
  // the yaw of 90 turns it to (0, 0, -2), and the parent adds (5, 0, 0).
  ExpectVec(local.transform().position(), {5, 0, -2});
  EXPECT_EQ(local.transform().GetSiblingIndex(), 1);

  // A transform cannot be moved under its own descendant.
  parent.transform().SetParent(&kept.transform());
  // The call is refused and leaves the hierarchy as it was, with the parent still a root.
  // Accepting it would close a loop that a walk up the chain could not leave.
  EXPECT_EQ(parent.transform().parent(), nullptr);
}

TEST(TransformTest, ChangedFlagFollowsOwnAndAncestorChanges) {
  Scene s("t");
  GameObject& parent = s.CreateGameObject("parent");
  GameObject& child = s.CreateGameObject("child", &parent.transform());
  // Both flags are cleared by hand here and again between the writes below, so that each
  // expectation proves the effect of one write alone.
  child.transform().SetHasChanged(false);
  parent.transform().SetHasChanged(false);

  // Reading the pose changes nothing.
  (void)child.transform().position();
  EXPECT_FALSE(child.transform().hasChanged());

  parent.transform().SetLocalScale({3, 3, 3});
  EXPECT_TRUE(child.transform().hasChanged());
  child.transform().SetHasChanged(false);
  parent.transform().SetLocalEulerAngles({0, 10, 0});
  EXPECT_TRUE(child.transform().hasChanged());
  child.transform().SetHasChanged(false);
  child.transform().SetLocalPosition({1, 0, 0});
  EXPECT_TRUE(child.transform().hasChanged());
}

// A write counts on the written transform alone and reads add up the chain, so the version and
// the cached matrices must still follow an ancestor's move, a new parent with fewer writes behind
// it than the old one, and a parent taken away.
TEST(TransformTest, WorldVersionAndPoseFollowEveryChangeAlongTheChain) {
  Scene s("t");
  GameObject& busy = s.CreateGameObject("busy");
  GameObject& fresh = s.CreateGameObject("fresh");
  GameObject& child = s.CreateGameObject("child", &busy.transform());
  GameObject& leaf = s.CreateGameObject("leaf", &child.transform());
  leaf.transform().SetLocalPosition({0, 0, 1});
  // Fifty writes give the old parent a high count, which matters when the child later moves to a
  // parent with few. The last one leaves x at 49.
  for (int i = 0; i < 50; ++i) busy.transform().SetLocalPosition({float(i), 0, 0});
  ExpectVec(leaf.transform().position(), {49, 0, 1});

  Transform& t = leaf.transform();
  uint64_t seen = t.worldVersion();
  fresh.transform().SetLocalPosition({0, 5, 0});
  EXPECT_EQ(t.worldVersion(), seen) << "a stranger's move is not this one's";

  // Under a parent with far fewer writes behind it: the version still grows, by one.
  child.transform().SetParent(&fresh.transform(), false);
  // Summing writes up the new chain alone would give a smaller number than before, so reparenting
  // has to make up the difference; a reader holding the old version would otherwise miss the
  // change.
  EXPECT_EQ(t.worldVersion(), seen + 1);
  ExpectVec(t.position(), {0, 5, 1});
  // Converting back uses the opposite direction from position(), so a stale inverse would show
  // here even when the position is right.
  ExpectVec(t.InverseTransformPoint({0, 5, 1}), {0, 0, 0});
  seen = t.worldVersion();

  fresh.transform().SetLocalPosition({2, 5, 0});
  EXPECT_EQ(t.worldVersion(), seen + 1);
  ExpectVec(t.position(), {2, 5, 1});
  ExpectVec(t.InverseTransformPoint({2, 5, 1}), {0, 0, 0});
  seen = t.worldVersion();

  // Taken off its parent, keeping its world pose.
  child.transform().SetParent(nullptr);
  // Only growth is required here, not an exact step, unlike the two checks above.
  EXPECT_GT(t.worldVersion(), seen);
  ExpectVec(t.position(), {2, 5, 1});
  // Both former ancestors move; the leaf must not follow either of them.
  busy.transform().SetLocalPosition({9, 9, 9});
  fresh.transform().SetLocalPosition({9, 9, 9});
  ExpectVec(t.position(), {2, 5, 1});
}

TEST(TransformTest, LookAtPointsForwardAtTheTarget) {
  Scene s("t");
  GameObject& o = s.CreateGameObject("o");
  o.transform().SetPosition({1, 0, 1});
  o.transform().LookAt({4, 0, 5});
  // The way to the target is (3, 0, 4) with length 5, hence (0.6, 0, 0.8).
  ExpectVec(o.transform().forward(), {0.6f, 0, 0.8f});
  ExpectVec(o.transform().up(), {0, 1, 0});
  o.transform().LookAt({1, -10, 1});  // straight down still gives a valid rotation
  ExpectVec(o.transform().forward(), {0, -1, 0});
}

}  // namespace
