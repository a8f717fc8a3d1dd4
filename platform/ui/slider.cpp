/*
 * Keeps a slider's number within 0..1 and turns it into anchors for the fill and handle
 * rectangles. The setters just store the number, and SetValue also raises the event; the
 * rectangles keep their old anchors until UpdateVisuals runs.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {
// NaN needs its own test: it compares false with both bounds, so std::clamp would hand it back
// unchanged.
float Clamp01(float v) {
  return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}
}  // namespace

void Slider::Fields(FieldList<Slider>& f) {
  f.Add("value", &Slider::value);
  f.Add("direction", &Slider::direction,
        {{"LeftToRight", SliderDirection::LeftToRight},
         {"RightToLeft", SliderDirection::RightToLeft},
         {"BottomToTop", SliderDirection::BottomToTop},
         {"TopToBottom", SliderDirection::TopToBottom}});
  f.Add("fillRect", &Slider::fillRect);
  f.Add("handleRect", &Slider::handleRect);
}

void Slider::SetValue(float v) {
  v = Clamp01(v);
  if (v == value) return;
  // Stored before the event, so a listener that reads the slider sees the new number.
  value = v;
  onValueChanged.Raise(v);
}

void Slider::SetValueWithoutNotify(float v) {
  value = Clamp01(v);
}

void Slider::UpdateVisuals() {
  // Clamped again because the public field can be written without the setters.
  float v = Clamp01(value);
  bool horizontal =
      direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  bool reversed =
      direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  int axis = horizontal ? 0 : 1;
  int other = 1 - axis;
  if (RectTransform* fill = fillRect.Get()) {
    glm::vec2 min = fill->anchorMin();
    glm::vec2 max = fill->anchorMax();
    min[other] = 0.0f;
    max[other] = 1.0f;
    // At 0.3, LeftToRight fills 0..0.3; RightToLeft fills 0.7..1.
    min[axis] = reversed ? 1.0f - v : 0.0f;
    max[axis] = reversed ? 1.0f : v;
    fill->SetAnchors(min, max);
  }
  if (RectTransform* handle = handleRect.Get()) {
    float at = reversed ? 1.0f - v : v;
    glm::vec2 min = handle->anchorMin();
    glm::vec2 max = handle->anchorMax();
    min[other] = 0.0f;
    max[other] = 1.0f;
    min[axis] = at;
    max[axis] = at;
    handle->SetAnchors(min, max);
  }
}

}  // namespace platform
