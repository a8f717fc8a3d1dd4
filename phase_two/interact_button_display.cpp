#include "phase_two/interact_button_display.h"

#include "insects/insect_so.h"

namespace game {

void InteractButtonDisplay::Fields(platform::FieldList<InteractButtonDisplay>& f) {
  f.Add("image", &InteractButtonDisplay::image);
  f.Add("countText", &InteractButtonDisplay::countText);
  f.Add("_button", &InteractButtonDisplay::_button);
  f.Add("insectSo", &InteractButtonDisplay::insectSo).RunTime();
  f.Add("isFiring", &InteractButtonDisplay::isFiring).RunTime();
  f.Add("isReloading", &InteractButtonDisplay::isReloading).RunTime();
}

}  // namespace game
