#pragma once
// Routes the primary pointer to the UI. A press goes to the pointer handler of the top-most
// raycast-target graphic under it (screen-space canvases in sortOrder, later siblings and
// children over earlier ones); every movement while held goes to that handler as a drag, and
// the release goes to it too, wherever the pointer is by then. A click follows the release when
// the pointer is over the same handler again. Only the primary pointer exists (multi-touch off:
// the first finger is the pointer), so one press is in progress at a time.
//
// A handler that is no longer active and enabled when its event comes gets nothing; one that was
// destroyed is forgotten.

#include <glm/glm.hpp>

#include "platform/input/input_state.h"
#include "platform/scene/weak.h"
#include "platform/ui/pointer_handler.h"

namespace platform {

class EventSystem {
 public:
  // Reads this frame's primary pointer (edges, held state, position) and sends the events.
  void Process(const InputState& input);
  // Whether Process will look for what lies under the pointer (a press, or a release of a press
  // in progress): only then must the layout be current.
  bool WillHitTest(const InputState& input) const;
  // Forgets a press in progress without telling anyone.
  void Reset();

  // The handler that took the press in progress, if any.
  PointerHandler* pressTarget() const { return target_.Get(); }
  bool pointerHeld() const { return held_; }

 private:
  void Press(glm::vec2 p);
  void Drag(glm::vec2 p);
  void Release(glm::vec2 p);
  static bool Live(PointerHandler* h) { return h && h->isActiveAndEnabled(); }

  Weak<PointerHandler> target_;
  bool held_ = false;
  glm::vec2 pressPosition_{0.0f};
  glm::vec2 last_{0.0f};
};

}  // namespace platform
