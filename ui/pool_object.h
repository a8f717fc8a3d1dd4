#pragma once
// A pool of copies of one template, made up front under a parent and reused; a data asset, so
// its list outlives scene loads and every SpawnPool starts it afresh.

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
    f.Add("poolObject", &PoolObject::poolObject);
    f.Add("count", &PoolObject::count);
    f.Add("pooledObjectsParent", &PoolObject::pooledObjectsParent).RunTime();
  }

  void SpawnPool(platform::Transform* parent) {
    (void)parent;
    // Making the copies comes with the object pool's own part of the game.
  }

 private:
  platform::Weak<platform::GameObject> pooledObjectsParent;
};

}  // namespace game
