#pragma once
// A button. Click listeners run when a press that began on the button is released over it;
// pointer-down and pointer-up listeners run at the press and at its release (wherever the
// pointer is then), for widgets that act while held. A button that is not interactable still
// takes the press (it lies on top) but runs no listener; its target graphic shows the disabled
// tint.

#include <cstdint>

#include "platform/content/field_list.h"
#include "platform/curve/colour.h"
#include "platform/scene/weak.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/ui_event.h"

namespace platform {

class Button : public PointerHandler {
  SINKHOLE_COMPONENT(Button)
 public:
  bool interactable = true;
  // Tinted by the button's state; the Image on the button's own object when empty.
  Weak<Image> targetGraphic;
  Colour normalColor = Colour::White();
  Colour pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Colour disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  UiEvent<> onClick;
  UiEvent<> onPointerDown;
  UiEvent<> onPointerUp;

  static void Fields(FieldList<Button>& f);

  void SetInteractable(bool value) {
    interactable = value;
    RefreshTint();
  }
  // Held by the pointer right now.
  bool pressed() const { return pressed_; }

  // Applies the state's tint to the target graphic; the layout pass calls it every frame.
  void RefreshTint();

  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnPointerClick(const PointerEvent& e) override;
  void OnDisable() override;

 private:
  Image* target() const;
  bool pressed_ = false;
  // The Image on the button's own object, found again when the scenes change shape: the layout
  // pass refreshes the tint every frame.
  mutable Image* ownImage_ = nullptr;
  mutable std::uint64_t ownImageVersion_ = 0;
};

}  // namespace platform
