/*
 * Turns the panel to the camera's world rotation each late update and animates its fill bar, whose
 * finished tween may deactivate the panel until EnableCanvas.
 */
#include "hole/character_canvas.h"

#include "platform/tween.h"

namespace game {

void CharacterCanvas::OnEnable() {
  _playerCam = platform::Camera::main();
}

void CharacterCanvas::LateUpdate() {
  platform::Camera* camera = _playerCam.Get();
  // The main camera may be replaced (a scene without one at first, a rig rebuilt).
  if (!camera) camera = platform::Camera::main();
  if (!camera) return;
  _playerCam = camera;
  const glm::quat want = camera->transform().rotation();
  // An unchanged rotation is not written again.
  if (transform().rotation() != want) transform().SetRotation(want);
}

void CharacterCanvas::EnableCanvas() {
  gameObject().SetActive(true);
}

void CharacterCanvas::ChangeHealthBar(float value) {
  platform::Image* bar = healthFillBar.Get();
  if (!bar) return;
  // The tween may outlast the panel, so its callback checks a weak handle; a target of 0.02 hides,
  // 0.03 does not.
  platform::Weak<platform::GameObject> self = &gameObject();
  platform::Tweens::Fill(*bar, value, kFillSeconds).OnComplete([self, value] {
    platform::GameObject* panel = self.Get();
    if (panel && value <= kHideAtOrBelow) panel->SetActive(false);
  });
}

}  // namespace game
