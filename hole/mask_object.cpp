#include "hole/mask_object.h"

#include "platform/rendering.h"

namespace game {

void MaskObject::Start() {
  platform::MeshRenderer* renderer = GetComponent<platform::MeshRenderer>();
  if (!renderer) return;
  // The renderer's own copies: the materials are assets shared by every renderer and every scene
  // of the run, and a queue set on the asset would stay with it after this level.
  for (platform::Material* m : renderer->materials()) m->renderQueue = kRenderQueue;
}

}  // namespace game
