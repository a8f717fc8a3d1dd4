#pragma once
// A pool of copies of one template, made up front under a parent and reused; a data asset, so
// its list outlives scene loads and every SpawnPool starts it afresh. A copy is free while it is
// inactive in the scene; whoever takes one activates it, and it frees itself by going inactive
// again. The pool grows by one copy only when every copy is in use, and never shrinks.

#include <vector>

#include "platform/content.h"
#include "platform/scene.h"

namespace game {

class PoolObject : public platform::DataAsset {
  SINKHOLE_DATA_ASSET(PoolObject)
 public:
  // Every copy made so far, in creation order.
  std::vector<platform::Weak<platform::GameObject>> spawnedPool;
  platform::TemplateRef poolObject;
  int count = 0;

  static void Fields(platform::FieldList<PoolObject>& f) {
    f.Add("spawnedPool", &PoolObject::spawnedPool).RunTime();
    f.Add("poolObject", &PoolObject::poolObject).Required();
    // Every copy is made when the level loads.
    f.Add("count", &PoolObject::count).Range(0, 10000);
    f.Add("pooledObjectsParent", &PoolObject::pooledObjectsParent).RunTime();
  }

  // Makes `count` parked copies under `parent` (the active scene's root when null).
  void SpawnPool(platform::Transform* parent);
  // The same under a new empty object of its own, named after the template plus " Pool".
  void SpawnPool();
  // A free copy, still inactive: the caller activates it. Null only without a template.
  platform::GameObject* GetNonActive();
  // Parks every copy.
  void ResetAll();
  // The list itself: later growth shows in it.
  std::vector<platform::Weak<platform::GameObject>>& GetAllSpawned() { return spawnedPool; }

  platform::GameObject* pooledParent() const { return pooledObjectsParent.Get(); }

 private:
  void Fill();
  platform::Scene* TargetScene() const;

  platform::Weak<platform::GameObject> pooledObjectsParent;
};

}  // namespace game
