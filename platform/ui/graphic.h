#pragma once
// The base of everything the UI draws (images, text labels): a colour with alpha, and whether the
// pointer can hit it. Its rectangle is the RectTransform of its object.
//
// `color` is a plain field so tweens can drive it through a getter and a setter (see
// ui_tweens.h). A button's colour tint multiplies it separately, so tweening a graphic's colour
// and tinting a pressed button do not fight.

#include "platform/content/field_list.h"
#include "platform/curve/colour.h"
#include "platform/scene/component.h"

namespace platform {

class Graphic : public Component {
 public:
  Colour color = Colour::White();
  // Presses on it are taken by the nearest pointer handler among its object and ancestors (or
  // swallowed when there is none). Off: the pointer passes through to what lies beneath.
  bool raycastTarget = true;

  static void Fields(FieldList<Graphic>& f);

  void SetColour(Colour c) { color = c; }
  float alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }

  // Multiplier set by a button's state (pressed, disabled); white when nothing tints it.
  Colour tint() const { return tint_; }
  void SetTint(Colour c) { tint_ = c; }
  // The colour as drawn.
  Colour drawColour() const {
    return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a};
  }

 private:
  Colour tint_ = Colour::White();
};

}  // namespace platform
