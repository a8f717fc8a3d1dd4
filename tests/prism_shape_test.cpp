// The prism's Bullet shape against a hull of the same corners: the collision tests see the same
// support points, bounds and inertia whichever way the direction points.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "platform/physics/prism_collider.h"
#include "platform/physics/prism_shape.h"

using namespace platform;

namespace {

constexpr btScalar kMargin = 0.01f;

struct PrismCase {
  const char* name;
  int sides;
  float width, height;
  glm::vec3 scale;
};

btConvexHullShape HullOf(const PrismCollider& prism, glm::vec3 scale) {
  std::vector<glm::vec3> corners;
  prism.Corners(scale, kMargin, corners);
  btConvexHullShape hull;
  hull.setMargin(kMargin);  // before the bounds are cached, which include it
  for (const glm::vec3& c : corners) hull.addPoint(btVector3(c.x, c.y, c.z), false);
  hull.recalcLocalAabb();
  return hull;
}

std::vector<btVector3> Directions() {
  std::vector<btVector3> dirs{{1, 0, 0}, {-1, 0, 0},  {0, 1, 0},  {0, -1, 0},
                              {0, 0, 1}, {0, 0, -1},  {0, 0, 0},  {-0.0f, -0.0f, 1},
                              {1, 1, 1}, {-1, 1, -1}, {-1, -1, 1}};
  // A spiral over the sphere, so every corner and both ends are the answer somewhere.
  const int n = 400;
  for (int i = 0; i < n; ++i) {
    const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / n;
    const float r = std::sqrt(1.0f - y * y);
    const float a = 2.399963f * static_cast<float>(i);
    dirs.emplace_back(r * std::cos(a), y, r * std::sin(a));
  }
  return dirs;
}

class PrismShapeTest : public ::testing::TestWithParam<PrismCase> {};

TEST_P(PrismShapeTest, SupportBoundsAndInertiaMatchTheHullOfItsCorners) {
  const PrismCase& c = GetParam();
  const PrismCollider prism(c.sides, c.width, c.height, glm::vec3(0, 0.15f, 0));
  const PrismShape shape(prism, c.scale, kMargin);
  const btConvexHullShape hull = HullOf(prism, c.scale);

  for (const btVector3& d : Directions()) {
    const btVector3 got = shape.localGetSupportingVertexWithoutMargin(d);
    const btVector3 want = hull.localGetSupportingVertexWithoutMargin(d);
    EXPECT_NEAR(got.dot(d), want.dot(d), 1e-5f) << d.x() << " " << d.y() << " " << d.z();
    EXPECT_NEAR((shape.localGetSupportingVertex(d) - hull.localGetSupportingVertex(d)).dot(d), 0.0f,
                1e-5f);
  }
  std::vector<btVector3> dirs = Directions();
  std::vector<btVector3> batched(dirs.size());
  shape.batchedUnitVectorGetSupportingVertexWithoutMargin(dirs.data(), batched.data(),
                                                          static_cast<int>(dirs.size()));
  for (size_t i = 0; i < dirs.size(); ++i) {
    EXPECT_EQ(batched[i], shape.localGetSupportingVertexWithoutMargin(dirs[i])) << i;
  }

  btTransform pose(btQuaternion(btVector3(0.3f, 1, 0.2f).normalized(), 0.7f), btVector3(1, 2, 3));
  btVector3 lo, hi, hullLo, hullHi;
  shape.getAabb(pose, lo, hi);
  hull.getAabb(pose, hullLo, hullHi);
  for (int a = 0; a < 3; ++a) {
    EXPECT_NEAR(lo[a], hullLo[a], 1e-5f);
    EXPECT_NEAR(hi[a], hullHi[a], 1e-5f);
  }
  btVector3 inertia, hullInertia;
  shape.calculateLocalInertia(2.0f, inertia);
  hull.calculateLocalInertia(2.0f, hullInertia);
  for (int a = 0; a < 3; ++a) EXPECT_NEAR(inertia[a], hullInertia[a], 1e-5f);
}

// The exact sphere test agrees with the general convex one on a hull of the same corners, away
// from the general one's tolerance: points all round and inside, near and far. The spheres have
// some size: the general test calls some points inside the hull outside when the radius is 0.
TEST_P(PrismShapeTest, SphereTouchesAsTheGeneralTestSays) {
  const PrismCase& c = GetParam();
  const PrismCollider prism(c.sides, c.width, c.height);
  const PrismShape shape(prism, c.scale, kMargin);
  const btConvexHullShape hull = HullOf(prism, c.scale);
  const btTransform pose = btTransform::getIdentity();
  int touching = 0, apart = 0;
  for (const btVector3& d : Directions()) {
    for (float reach : {0.0f, 0.1f, 0.3f, 0.5f, 0.8f, 1.2f}) {
      const btVector3 at = d * reach * std::max(c.width, c.height);
      for (btScalar radius : {0.02f, 0.05f}) {
        btGjkEpaSolver2::sResults r;
        const btScalar distance = btGjkEpaSolver2::SignedDistance(at, radius, &hull, pose, r);
        if (std::abs(distance) < 1e-3f) continue;
        const bool touches = distance <= 0;
        (touches ? touching : apart)++;
        EXPECT_EQ(shape.TouchesSphere(at, radius), touches)
            << at.x() << " " << at.y() << " " << at.z() << " r " << radius << " d " << distance;
      }
    }
  }
  EXPECT_GT(touching, 100);
  EXPECT_GT(apart, 100);
}

// A ring of no width is a line at most: a sphere beside it does not touch it.
TEST(PrismShapeFlatTest, ARingOfNoWidthHasNoInside) {
  const PrismCollider prism(8, 0.0f, 1.0f);
  const PrismShape shape(prism, glm::vec3(1.0f), kMargin);
  EXPECT_TRUE(shape.TouchesSphere(btVector3(0.0f, 0.2f, 0.0f), 0.0f));
  EXPECT_TRUE(shape.TouchesSphere(btVector3(0.05f, 0.2f, 0.0f), 0.05f));
  EXPECT_FALSE(shape.TouchesSphere(btVector3(0.2f, 0.2f, 0.0f), 0.05f));
  EXPECT_FALSE(shape.TouchesSphere(btVector3(0.0f, 0.7f, 0.0f), 0.1f));
}

// The insects' octagon; odd rings, whose far corner is its own mirror; a triangle; a stretched
// octagon, its ring no longer regular.
INSTANTIATE_TEST_SUITE_P(
    Prisms, PrismShapeTest,
    ::testing::Values(PrismCase{"insect", 8, 0.6f, 0.3f, glm::vec3(1.0f)},
                      PrismCase{"seven", 7, 1.0f, 0.5f, glm::vec3(1.0f)},
                      PrismCase{"triangle", 3, 1.0f, 0.2f, glm::vec3(1.0f)},
                      PrismCase{"stretched", 8, 0.6f, 0.3f, glm::vec3(2.0f, 0.5f, 0.7f)},
                      PrismCase{"many", 32, 2.0f, 1.0f, glm::vec3(1.0f)}),
    [](const ::testing::TestParamInfo<PrismCase>& info) { return std::string(info.param.name); });

}  // namespace
