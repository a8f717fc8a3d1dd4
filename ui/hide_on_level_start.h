#pragma once
// Takes a piece of the before-play layout (the start button, the shop) off the screen when play
// starts. Put it on the object to hide, or name another one in `target`.

#include "platform/content.h"
#include "platform/scene.h"

namespace game {

class HideOnLevelStart : public platform::Component {
  SINKHOLE_COMPONENT(HideOnLevelStart)
 public:
  // Empty hides the component's own object.
  platform::Weak<platform::GameObject> target;

  static void Fields(platform::FieldList<HideOnLevelStart>& f);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Hide();
};

}  // namespace game
