#pragma once
// One fire button of phase two: the type it fires, its icon and reload gauge, the count left.
// Held, it fires one insect every fireRate seconds (plus a frame) until its type runs out; a
// press that begins during a reload is ignored until the finger lifts and presses again. The
// button's pointer-down and pointer-up drive it.

#include "platform/content.h"
#include "platform/scene.h"
#include "platform/sequence.h"
#include "platform/ui.h"

namespace game {

class InsectSO;

class InteractButtonDisplay : public platform::Component {
  SINKHOLE_COMPONENT(InteractButtonDisplay)
 public:
  static constexpr double kTypePoll = 0.1;

  // The type's icon; its fill doubles as the reload gauge.
  platform::Weak<platform::Image> image;
  // Insects of the type still in the hole.
  platform::Weak<platform::Text> countText;
  // Assigned by the group when phase two begins.
  platform::Weak<InsectSO> insectSo;
  // A finger is held on the button.
  bool isFiring = false;
  // A shot was fired and its reload time has not passed yet.
  bool isReloading = false;

  static void Fields(platform::FieldList<InteractButtonDisplay>& f);

  // Listens to the button's pointer and starts the firing loop, afresh each time.
  void OnEnable() override;
  void OnDisable() override;

  void OnPress();
  void OnPressEnd();

 private:
  platform::Routine Fire();

  platform::Weak<platform::Button> _button;
};

}  // namespace game
