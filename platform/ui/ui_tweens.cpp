/*
 * Builds each tween from a getter, a setter, an end value and a duration, with the widget as
 * owner. The lambdas hold a raw pointer to it, so they rely on the tween ending with the widget.
 */
#include "platform/ui/ui_tweens.h"

#include "platform/tween/value_tweens.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"

namespace platform::Tweens {

Tween Fill(Image& image, float end, float duration) {
  Image* target = &image;
  return To<float>(
      image, [target] { return target->fillAmount; },
      [target](float v) { target->SetFillAmount(v); }, end, duration);
}

Tween Fade(Graphic& graphic, float alpha, float duration) {
  Graphic* target = &graphic;
  return To<float>(
      graphic, [target] { return target->color.a; }, [target](float v) { target->color.a = v; },
      alpha, duration);
}

// Writes alpha too, so a Fade running on the same graphic competes with it.
Tween Tint(Graphic& graphic, Colour end, float duration) {
  Graphic* target = &graphic;
  return To<glm::vec4>(
      graphic, [target] { return target->color.ToVec4(); },
      [target](glm::vec4 v) { target->color = Colour(v); }, end.ToVec4(), duration);
}

}  // namespace platform::Tweens
