/*
 * Keeps a list of weak handles to copies of a template. SpawnPool picks the parent and Fill makes
 * the copies; GetNonActive hands out the first one inactive in the scene, or makes another, and
 * ResetAll takes them back. No flag marks a copy as taken, so a caller that has not yet activated
 * its copy can see it handed out again by the next call.
 */
#include "ui/pool_object.h"

#include "platform/log.h"
#include "platform/scene_loading.h"

namespace game {

using platform::GameObject;
using platform::Weak;

namespace {

constexpr glm::vec3 kSpawnPark{0.0f, -5.0f, 0.0f};
constexpr glm::vec3 kPark{0.0f, -50.0f, 0.0f};

bool Alive(const Weak<GameObject>& copy) {
  GameObject* object = copy.Get();
  return object && !object->destroyed();
}

}  // namespace

// The parent's scene goes before the active one, so copies made later join the parent's scene.
platform::Scene* PoolObject::TargetScene() const {
  if (GameObject* parent = pooledObjectsParent.Get()) return &parent->scene();
  return platform::SceneManager::Instance().activeScene();
}

void PoolObject::SpawnPool(platform::Transform* parent) {
  pooledObjectsParent = parent ? &parent->gameObject() : nullptr;
  Fill();
}

void PoolObject::SpawnPool() {
  platform::Scene* scene = platform::SceneManager::Instance().activeScene();
  GameObject* original = poolObject.Get();
  if (!scene) return;
  std::string name = (original ? original->name() : poolObject.path()) + " Pool";
  pooledObjectsParent = &scene->CreateGameObject(std::move(name));
  Fill();
}

void PoolObject::Fill() {
  // Only the handles are dropped here; copies from an earlier call are not destroyed.
  spawnedPool = {};
  GameObject* original = poolObject.Get();
  platform::Scene* scene = TargetScene();
  if (!original || !scene) {
    if (count > 0) {
      platform::Log::Write("PoolObject " + assetPath() + ": poolObject names no template");
    }
    return;
  }
  platform::Transform* parent = pooledObjectsParent ? &pooledObjectsParent->transform() : nullptr;
  // A negative count would turn into a huge size_t, so it reserves nothing, and the loop then
  // makes no copies.
  spawnedPool.reserve(count > 0 ? static_cast<size_t>(count) : 0);
  for (int i = 0; i < count; ++i) {
    GameObject& copy = scene->Instantiate(*original);
    copy.transform().SetPosition(kSpawnPark);
    copy.SetActive(false);
    spawnedPool.emplace_back(&copy);
    copy.transform().SetParent(parent, true);
  }
}

GameObject* PoolObject::GetNonActive() {
  for (auto& entry : spawnedPool) {
    // Copies of an earlier scene are gone until the next SpawnPool; they are never free.
    if (!Alive(entry)) continue;
    // The whole hierarchy counts: under an inactive parent even an activated copy is taken as
    // free.
    if (!entry->activeInHierarchy()) return entry.Get();
  }
  GameObject* original = poolObject.Get();
  platform::Scene* scene = TargetScene();
  if (!original || !scene) return nullptr;
  GameObject* parent = pooledObjectsParent.Get();
  GameObject& copy = scene->Instantiate(*original, parent ? &parent->transform() : nullptr);
  copy.transform().SetPosition(kPark);
  copy.SetActive(false);
  spawnedPool.emplace_back(&copy);
  return &copy;
}

void PoolObject::ResetAll() {
  for (auto& entry : spawnedPool) {
    if (!Alive(entry)) continue;
    entry->transform().SetPosition(kPark);
    entry->SetActive(false);
  }
}

}  // namespace game
