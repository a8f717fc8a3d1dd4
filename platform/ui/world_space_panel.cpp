/*
 * Registers a panel with the UI system while it is enabled and copies the camera's rotation onto
 * it on request.
 */
#include "platform/ui/world_space_panel.h"

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene_loading.h"
#include "platform/ui/ui_system.h"

namespace platform {

void WorldSpacePanel::Fields(FieldList<WorldSpacePanel>& f) {
  f.Add("sortOrder", &WorldSpacePanel::sortOrder);
  f.Add("faceCamera", &WorldSpacePanel::faceCamera);
  f.Add("camera", &WorldSpacePanel::camera);
}

void WorldSpacePanel::FaceCamera() {
  if (!faceCamera) return;
  Transform* cam = camera.Get();
  if (!cam) {
    cam = found_.Get();
    // A cached camera is looked up again once it is gone or inactive; an assigned one is used even
    // while inactive.
    if (!cam || !cam->gameObject().activeInHierarchy()) {
      GameObject* tagged = gameObject().scene().FindWithTag("MainCamera");
      cam = tagged ? &tagged->transform() : nullptr;
      found_ = cam;
    }
  }
  if (!cam) return;
  // Same orientation as the camera: the panel's X runs along the screen's right, Y up.
  glm::quat want = cam->rotation();
  // Skips the write while the camera holds still, leaving the transform untouched.
  if (transform().rotation() != want) transform().SetRotation(want);
}

void WorldSpacePanel::OnEnable() {
  UiSystem::Instance().Register(*this);
}
void WorldSpacePanel::OnDisable() {
  UiSystem::Instance().Unregister(*this);
}

}  // namespace platform
