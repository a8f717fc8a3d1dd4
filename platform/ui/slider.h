#pragma once
// A slider: a value 0..1 shown by a fill rectangle that grows with it and a handle that sits at
// it. The layout pass sets the anchors of `fillRect` and `handleRect` from the value (both are
// usually descendants of the slider). Value-changed listeners hear SetValue when the value
// changes; SetValueWithoutNotify moves the slider silently. The slider does not take the pointer.

#include "platform/content/field_list.h"
#include "platform/scene/component.h"
#include "platform/scene/weak.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_event.h"

namespace platform {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Component {
  SINKHOLE_COMPONENT(Slider)
 public:
  float value = 0.0f;
  SliderDirection direction = SliderDirection::LeftToRight;
  Weak<RectTransform> fillRect;
  Weak<RectTransform> handleRect;

  UiEvent<float> onValueChanged;

  static void Fields(FieldList<Slider>& f);

  // Clamped to 0..1; listeners run when the value changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);

  // Anchors of the fill and the handle for the current value; run by the layout pass.
  void UpdateVisuals();
};

}  // namespace platform
