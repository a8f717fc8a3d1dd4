// Bullet's pools behind the physics world: they grow past the size they were given at load rather
// than spill every further pair to malloc, and every element goes back to the pool it came from.

#include "platform/physics/physics_dispatcher.h"

#include <gtest/gtest.h>

#include <vector>

#include <btBulletCollisionCommon.h>

namespace platform {
namespace {

TEST(PhysicsDispatcher, PoolsGrowPastTheirLoadSizeAndTakeBackEveryElement) {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 4;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 4;
  btDefaultCollisionConfiguration configuration(info);
  PhysicsDispatcher dispatcher(&configuration);
  btSphereShape sphere(1.0f);
  btCollisionObject a, b;
  a.setCollisionShape(&sphere);
  b.setCollisionShape(&sphere);

  // The second round finds the room the first one made.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    std::vector<btPersistentManifold*> manifolds;
    std::vector<void*> algorithms;
    for (int i = 0; i < 11; ++i) {
      manifolds.push_back(dispatcher.getNewManifold(&a, &b));
      algorithms.push_back(dispatcher.allocateCollisionAlgorithm(16));
    }
    EXPECT_EQ(dispatcher.manifoldsInUse(), 11);
    EXPECT_EQ(dispatcher.algorithmsInUse(), 11);
    EXPECT_EQ(dispatcher.getNumManifolds(), 11);
    // 4 at load, 4 more, then 8 more: each new pool as large as all before it.
    EXPECT_EQ(dispatcher.manifoldCapacity(), 16);
    EXPECT_EQ(dispatcher.algorithmCapacity(), 16);
    // Given back out of order, from every pool.
    for (size_t i = 0; i < manifolds.size(); i += 2) dispatcher.releaseManifold(manifolds[i]);
    for (size_t i = 1; i < manifolds.size(); i += 2) dispatcher.releaseManifold(manifolds[i]);
    for (size_t i = algorithms.size(); i-- > 0;) dispatcher.freeCollisionAlgorithm(algorithms[i]);
    EXPECT_EQ(dispatcher.manifoldsInUse(), 0);
    EXPECT_EQ(dispatcher.algorithmsInUse(), 0);
    EXPECT_EQ(dispatcher.getNumManifolds(), 0);
  }
  EXPECT_EQ(dispatcher.manifoldCapacity(), 16);

  // A request larger than the pools' elements is an allocation of its own, freed as one.
  void* big = dispatcher.allocateCollisionAlgorithm(1 << 16);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(dispatcher.algorithmsInUse(), 0);
  dispatcher.freeCollisionAlgorithm(big);
}

}  // namespace
}  // namespace platform
