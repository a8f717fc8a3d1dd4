#pragma once
// Internal to the physics .cpp files (includes Bullet): Bullet's dispatcher with the engine's pair
// filter, and pools that grow rather than spill.
//
// Bullet takes every pair's collision algorithms and contact manifolds from two fixed pools and
// mallocs each one past their end, every time such a pair comes or goes: a crowd of insects
// walking past each other makes and drops pairs in every step. Here each of the two pools is a
// list of Bullet pools: the first is Bullet's own, sized at load from the scene, and when all are
// full another as large as all of them together joins the list, so a scene that outgrows its
// estimate allocates once per doubling and never per pair.

#include <memory>
#include <vector>

#include <LinearMath/btPoolAllocator.h>
#include <btBulletCollisionCommon.h>

namespace platform {

class PhysicsDispatcher : public btCollisionDispatcher {
 public:
  explicit PhysicsDispatcher(btCollisionConfiguration* configuration);

  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
  // Also consulted for contacts that are already there, so a switch takes effect at once.
  bool needsResponse(const btCollisionObject* a, const btCollisionObject* b) override;

  btPersistentManifold* getNewManifold(const btCollisionObject* a,
                                       const btCollisionObject* b) override;
  void releaseManifold(btPersistentManifold* manifold) override;
  void* allocateCollisionAlgorithm(int size) override;
  void freeCollisionAlgorithm(void* ptr) override;

  // Elements in use and held, for tests and benchmarks.
  int manifoldsInUse() const { return manifolds_.InUse(); }
  int manifoldCapacity() const { return manifolds_.Capacity(); }
  int algorithmsInUse() const { return algorithms_.InUse(); }
  int algorithmCapacity() const { return algorithms_.Capacity(); }

 private:
  class Pools {
   public:
    explicit Pools(btPoolAllocator* first) : first_(first) {}
    // A pool with a free element, a new one when every pool is full.
    btPoolAllocator& WithRoom();
    // The pool that holds `p`; the first one when none does (Bullet then frees it as its own
    // allocation).
    btPoolAllocator& Holding(void* p);
    int InUse() const;
    int Capacity() const;

   private:
    btPoolAllocator* first_;  // the configuration's
    std::vector<std::unique_ptr<btPoolAllocator>> more_;
  };

  Pools manifolds_;
  Pools algorithms_;
};

}  // namespace platform
