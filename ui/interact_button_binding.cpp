/*
 * Passes the press and release of the Button on this object on to the InteractButtonDisplay beside
 * it, listening only from OnEnable to OnDisable.
 */
#include "ui/interact_button_binding.h"

#include "phase_two/interact_button_display.h"
#include "platform/ui.h"

namespace game {

void InteractButtonBinding::OnEnable() {
  if (auto* button = GetComponent<platform::Button>()) {
    button->onPointerDown.Add(this, &InteractButtonBinding::Pressed);
    button->onPointerUp.Add(this, &InteractButtonBinding::Released);
  }
}

void InteractButtonBinding::OnDisable() {
  if (auto* button = GetComponent<platform::Button>()) {
    button->onPointerDown.Remove(this, &InteractButtonBinding::Pressed);
    button->onPointerUp.Remove(this, &InteractButtonBinding::Released);
  }
}

// The display is looked up at each event, so without one the press does nothing.
void InteractButtonBinding::Pressed() {
  if (auto* display = GetComponent<InteractButtonDisplay>()) display->OnPress();
}

void InteractButtonBinding::Released() {
  if (auto* display = GetComponent<InteractButtonDisplay>()) display->OnPressEnd();
}

}  // namespace game
