#pragma once
// One fire button of phase two: the type it fires, its icon and reload gauge, the count left.

#include "platform/content.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace game {

class InsectSO;

class InteractButtonDisplay : public platform::Component {
  SINKHOLE_COMPONENT(InteractButtonDisplay)
 public:
  platform::Weak<platform::Image> image;
  platform::Weak<platform::Text> countText;
  platform::Weak<InsectSO> insectSo;
  bool isFiring = false;
  bool isReloading = false;

  static void Fields(platform::FieldList<InteractButtonDisplay>& f);

 private:
  platform::Weak<platform::Button> _button;
};

}  // namespace game
