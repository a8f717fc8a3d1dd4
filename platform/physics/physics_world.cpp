#include "platform/physics/physics_world.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/physics/world_impl.h"
#include "platform/scene_loading.h"

namespace platform {
namespace {

// Never destroyed: components of a scene that is dropped at exit still deregister through it.
std::vector<std::unique_ptr<PhysicsWorld>>& Worlds() {
  static auto* worlds = new std::vector<std::unique_ptr<PhysicsWorld>>();
  return *worlds;
}

}  // namespace

PhysicsWorldImpl& ObtainWorld(const Scene& scene) {
  if (PhysicsWorld* w = PhysicsWorld::Of(scene)) return w->impl();
  Worlds().push_back(std::make_unique<PhysicsWorld>(scene));
  return Worlds().back()->impl();
}

void ReleaseWorldIfEmpty(PhysicsWorldImpl* world) {
  if (!world || world->busy > 0 || world->liveCount() > 0) return;
  auto& worlds = Worlds();
  std::erase_if(worlds, [world](const auto& w) { return &w->impl() == world; });
}

PhysicsWorld::PhysicsWorld(const Scene& scene) : impl_(std::make_unique<PhysicsWorldImpl>(scene)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Install(Engine& engine) {
  engine.AddHook(FramePhase::PhysicsStep, [](double dt) {
    if (PhysicsWorld* w = Active()) {
      PhysicsWorldImpl* impl = w->impl_.get();
      impl->Step(dt);
      // Reports may have removed the last collider of the scene.
      ReleaseWorldIfEmpty(impl);
    }
  });
}

PhysicsWorld* PhysicsWorld::Of(const Scene& scene) {
  for (auto& w : Worlds()) {
    if (w->impl_->scene == &scene) return w.get();
  }
  return nullptr;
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
