#include "platform/ui/keep_on_canvas.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace platform {

void KeepOnCanvas::Fields(FieldList<KeepOnCanvas>& f) {
  f.Add("margin", &KeepOnCanvas::margin);
}

void KeepOnCanvas::OnEnable() {
  LateUpdate();
}

void KeepOnCanvas::LateUpdate() {
  RectTransform* rt = gameObject().GetComponent<RectTransform>();
  if (!rt || rt->size() == glm::vec2(0.0f)) return;
  Transform& t = transform();
  if (!homed_) {
    home_ = rt->anchoredPosition();
    applied_ = home_;
    homed_ = true;
  } else if (rt->anchoredPosition() != applied_) {
    // Moved by someone else since: that is the new home.
    home_ = rt->anchoredPosition();
  }
  // Where the rectangle would be at home, on the canvas (a screen canvas is the world, unscaled
  // at its origin): its parent's pose with the home offset.
  const glm::vec3 local = t.localPosition();
  const glm::vec2 offset = home_ - rt->anchoredPosition();
  const glm::mat4 parent = t.parent() ? t.parent()->localToWorldMatrix() : glm::mat4(1.0f);
  const glm::mat4 self =
      glm::translate(glm::mat4(1.0f), glm::vec3(glm::vec2(local) + offset, local.z)) *
      glm::mat4_cast(t.localRotation()) * glm::scale(glm::mat4(1.0f), t.localScale());
  const glm::mat4 m = parent * self;
  const UiRect r = rt->rect();
  glm::vec2 lo(1e30f), hi(-1e30f);
  for (glm::vec2 c : {r.min, glm::vec2(r.max.x, r.min.y), glm::vec2(r.min.x, r.max.y), r.max}) {
    const glm::vec2 p(m * glm::vec4(c, 0.0f, 1.0f));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  const glm::vec2 canvas = UiSystem::Instance().screenCanvasSize();
  glm::vec2 push(0.0f);
  for (int axis = 0; axis < 2; ++axis) {
    const float low = margin - lo[axis];
    const float high = canvas[axis] - margin - hi[axis];
    // A rectangle wider than the canvas keeps its low edge on screen.
    push[axis] = low > 0.0f ? low : std::min(high, 0.0f);
  }
  // The push is in canvas units; the parent may scale or turn, so it is taken back to its units.
  glm::vec2 localPush = push;
  if (t.parent()) {
    const glm::mat4 inverse = glm::inverse(parent);
    localPush = glm::vec2(inverse * glm::vec4(push, 0.0f, 0.0f));
  }
  const glm::vec2 wanted = home_ + localPush;
  if (wanted != rt->anchoredPosition()) rt->SetAnchoredPosition(wanted);
  applied_ = wanted;
}

}  // namespace platform
