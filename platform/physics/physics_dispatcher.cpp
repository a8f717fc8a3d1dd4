#include "platform/physics/physics_dispatcher.h"

#include "platform/physics/physics.h"
#include "platform/physics/world_impl.h"

namespace platform {
namespace {

// Single colliders on both sides: the pair-wise switches and the layer matrix decide. A compound
// is let through here and filtered child by child in the world's compound callbacks.
bool ObjectsMayTouch(const btCollisionObject* a, const btCollisionObject* b) {
  WorldObject* wa = Info(a);
  WorldObject* wb = Info(b);
  if (!wa || !wb) return true;
  if ((wa->role | wb->role) & kRoleInert) return false;
  if (!wa->single || !wb->single) return true;
  // Runs for every touching pair every step: decided from the objects alone when it can be.
  if (!wa->switches && !wb->switches && AllLayersCollide()) return true;
  return Physics::PairCollides(*wa->single->collider, *wb->single->collider);
}

}  // namespace

PhysicsDispatcher::PhysicsDispatcher(btCollisionConfiguration* configuration)
    : btCollisionDispatcher(configuration),
      manifolds_(configuration->getPersistentManifoldPool()),
      algorithms_(configuration->getCollisionAlgorithmPool()) {
  // Every manifold is listed here too; the list grows with the pools.
  m_manifoldsPtr.reserve(manifolds_.Capacity());
}

bool PhysicsDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
  return btCollisionDispatcher::needsCollision(a, b) && ObjectsMayTouch(a, b);
}

bool PhysicsDispatcher::needsResponse(const btCollisionObject* a, const btCollisionObject* b) {
  return btCollisionDispatcher::needsResponse(a, b) && ObjectsMayTouch(a, b);
}

// Bullet's own allocation and release run against the pool chosen here.
btPersistentManifold* PhysicsDispatcher::getNewManifold(const btCollisionObject* a,
                                                        const btCollisionObject* b) {
  m_persistentManifoldPoolAllocator = &manifolds_.WithRoom();
  if (m_manifoldsPtr.size() == m_manifoldsPtr.capacity()) {
    m_manifoldsPtr.reserve(manifolds_.Capacity());
  }
  return btCollisionDispatcher::getNewManifold(a, b);
}

void PhysicsDispatcher::releaseManifold(btPersistentManifold* manifold) {
  m_persistentManifoldPoolAllocator = &manifolds_.Holding(manifold);
  btCollisionDispatcher::releaseManifold(manifold);
}

void* PhysicsDispatcher::allocateCollisionAlgorithm(int size) {
  m_collisionAlgorithmPoolAllocator = &algorithms_.WithRoom();
  if (size > m_collisionAlgorithmPoolAllocator->getElementSize()) {
    return btAlignedAlloc(static_cast<size_t>(size), 16);
  }
  return btCollisionDispatcher::allocateCollisionAlgorithm(size);
}

void PhysicsDispatcher::freeCollisionAlgorithm(void* ptr) {
  m_collisionAlgorithmPoolAllocator = &algorithms_.Holding(ptr);
  btCollisionDispatcher::freeCollisionAlgorithm(ptr);
}

btPoolAllocator& PhysicsDispatcher::Pools::WithRoom() {
  if (first_->getFreeCount() > 0) return *first_;
  for (auto& pool : more_) {
    if (pool->getFreeCount() > 0) return *pool;
  }
  more_.push_back(std::make_unique<btPoolAllocator>(first_->getElementSize(), Capacity()));
  return *more_.back();
}

btPoolAllocator& PhysicsDispatcher::Pools::Holding(void* p) {
  for (auto& pool : more_) {
    if (pool->validPtr(p)) return *pool;
  }
  return *first_;
}

int PhysicsDispatcher::Pools::InUse() const {
  int n = first_->getUsedCount();
  for (const auto& pool : more_) n += pool->getUsedCount();
  return n;
}

int PhysicsDispatcher::Pools::Capacity() const {
  int n = first_->getMaxCount();
  for (const auto& pool : more_) n += pool->getMaxCount();
  return n;
}

}  // namespace platform
