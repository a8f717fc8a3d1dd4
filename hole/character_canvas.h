#pragma once
// A small world-space panel over a moving body (the hole's size bar): it keeps the camera's
// orientation every frame, so it always faces the player squarely, and its fill bar hides the
// panel once it has run nearly empty.

#include "platform/content.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace game {

class CharacterCanvas : public platform::Component {
  SINKHOLE_COMPONENT(CharacterCanvas)
 public:
  static constexpr float kFillSeconds = 0.4f;
  // At or below this fill the bar reads as empty and the panel goes.
  static constexpr float kHideAtOrBelow = 0.02f;

  platform::Weak<platform::Image> healthFillBar;
  platform::Weak<platform::Camera> _playerCam;

  static void Fields(platform::FieldList<CharacterCanvas>& f) {
    f.Add("healthFillBar", &CharacterCanvas::healthFillBar);
    f.Add("_playerCam", &CharacterCanvas::_playerCam).RunTime();
  }

  void OnEnable() override;
  // After the camera rig has moved, so the panel matches the camera of the frame being drawn.
  void LateUpdate() override;
  void EnableCanvas();
  void ChangeHealthBar(float value);
};

}  // namespace game
