/*
 * Gives a scene its simulation world and forwards the work to the implementation. ObtainWorld
 * gives a reference for code that needs a world, while Of and Active may give null.
 */
#include "platform/physics/physics_world.h"

#include "platform/engine.h"
#include "platform/physics/world_impl.h"
#include "platform/scene_loading.h"

namespace platform {

PhysicsWorldImpl& ObtainWorld(Scene& scene) {
  return scene.systems().Obtain<PhysicsWorld>(scene).impl();
}

PhysicsWorld::PhysicsWorld(const Scene& scene) : impl_(std::make_unique<PhysicsWorldImpl>(scene)) {}

// Defined here because the unique_ptr needs the complete PhysicsWorldImpl to delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Install(Engine& engine) {
  // The active world is looked up on every call, so stepping follows a change of scene.
  engine.AddHook(FramePhase::PhysicsStep, [](double dt) {
    if (PhysicsWorld* w = Active()) w->Step(dt);
  });
}

PhysicsWorld* PhysicsWorld::Of(const Scene& scene) {
  return scene.systems().Find<PhysicsWorld>();
}

PhysicsWorld* PhysicsWorld::Active() {
  Scene* scene = SceneManager::Instance().activeScene();
  return scene ? Of(*scene) : nullptr;
}

void PhysicsWorld::Step(double dt) {
  impl_->Step(dt);
}

size_t PhysicsWorld::colliderCount() const {
  return impl_->colliderPool.liveCount();
}

size_t PhysicsWorld::rigidbodyCount() const {
  return impl_->bodies.size();
}

void PhysicsWorld::CollectDebugLines(std::vector<DebugLine>& out) {
  impl_->CollectDebugLines(out);
}

}  // namespace platform
