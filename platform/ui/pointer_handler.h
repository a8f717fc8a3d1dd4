#pragma once
// A widget that takes pointer presses: buttons, drag areas, joysticks. The event system hands a
// press to the nearest live handler on the top-most raycast-target graphic under the pointer (the
// graphic's object, then its ancestors); drags and the release go to the handler that took the
// press, wherever the pointer is by then; a click follows the release when the pointer is still
// over the same handler.

#include <glm/glm.hpp>

#include "platform/scene/component.h"

namespace platform {

struct PointerEvent {
  glm::vec2 position{0.0f};       // canvas units, origin bottom-left
  glm::vec2 pressPosition{0.0f};  // where the press began
  glm::vec2 delta{0.0f};          // movement since the previous event of this press
};

class PointerHandler : public Component {
 public:
  virtual void OnPointerDown(const PointerEvent& e) { (void)e; }
  virtual void OnDrag(const PointerEvent& e) { (void)e; }
  virtual void OnPointerUp(const PointerEvent& e) { (void)e; }
  virtual void OnPointerClick(const PointerEvent& e) { (void)e; }
};

}  // namespace platform
