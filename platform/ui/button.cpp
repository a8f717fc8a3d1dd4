/*
 * Turns pointer events into listener calls and keeps the target graphic's tint in step with the
 * button's state. Press and release update pressed_ and the tint before raising their event, so
 * listeners already see the new state.
 */
#include "platform/ui/button.h"

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

namespace platform {

void Button::Fields(FieldList<Button>& f) {
  f.Add("interactable", &Button::interactable);
  f.Add("targetGraphic", &Button::targetGraphic);
  f.Add("normalColor", &Button::normalColor);
  f.Add("pressedColor", &Button::pressedColor);
  f.Add("disabledColor", &Button::disabledColor);
}

Image* Button::target() const {
  if (Image* image = targetGraphic.Get()) return image;
  // An assigned targetGraphic skips this cache. A null result is kept too, so an object without an
  // Image is not searched again until the structure version changes.
  if (ownImageVersion_ != Transform::structureVersion()) {
    ownImage_ = gameObject().GetComponent<Image>();
    ownImageVersion_ = Transform::structureVersion();
  }
  return ownImage_;
}

void Button::RefreshTint() {
  Image* image = target();
  if (!image) return;
  // Disabled wins over pressed: a button turned off while held shows disabledColor although
  // pressed_ stays true until the release.
  if (!interactable) {
    image->SetTint(disabledColor);
  } else {
    image->SetTint(pressed_ ? pressedColor : normalColor);
  }
}

void Button::OnPointerDown(const PointerEvent&) {
  if (!interactable) return;
  pressed_ = true;
  RefreshTint();
  onPointerDown.Raise();
}

void Button::OnPointerUp(const PointerEvent&) {
  // A press the button took while interactable always gets its release, so a widget that acts
  // while held never sticks.
  if (!pressed_) return;
  pressed_ = false;
  RefreshTint();
  onPointerUp.Raise();
}

void Button::OnPointerClick(const PointerEvent&) {
  if (interactable) onClick.Raise();
}

void Button::OnDisable() {
  pressed_ = false;
  RefreshTint();
}

}  // namespace platform
