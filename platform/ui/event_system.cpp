/*
 * Turns one frame's button edges, held state and position into calls on a single pointer handler.
 * Process settles an older press first, then starts a new one or sends a drag. Press stores the
 * target that Drag and Release read later, and last_ is the point from which drag deltas are
 * measured.
 */
#include "platform/ui/event_system.h"

#include "platform/ui/ui_system.h"

namespace platform {

void EventSystem::Reset() {
  target_.Reset();
  held_ = false;
}

bool EventSystem::WillHitTest(const InputState& input) const {
  if (input.GetMouseButtonDown(kPrimaryButton)) return true;
  // A held press whose button now reads as not down also counts as released, even without an up
  // edge.
  return held_ && (input.GetMouseButtonUp(kPrimaryButton) || !input.GetMouseButton(kPrimaryButton));
}

void EventSystem::Process(const InputState& input) {
  bool down = input.GetMouseButtonDown(kPrimaryButton);
  bool up = input.GetMouseButtonUp(kPrimaryButton);
  bool held = input.GetMouseButton(kPrimaryButton);
  glm::vec2 p = input.mousePosition();

  // A press from an earlier frame that sees a new press this frame was released in between.
  bool released = false;
  if (held_ && (up || !held)) {
    Release(p);
    released = true;
  }
  if (down) {
    Press(p);
    // Pressed and released within the frame: a tap.
    if (up && !released) Release(p);
  } else if (held_ && p != last_) {
    Drag(p);
  }
}

void EventSystem::Press(glm::vec2 p) {
  held_ = true;
  pressPosition_ = p;
  last_ = p;
  PointerHandler* handler = UiSystem::Instance().HandlerAt(p);
  target_ = handler;
  if (Live(handler)) handler->OnPointerDown({p, p, glm::vec2(0.0f)});
}

void EventSystem::Drag(glm::vec2 p) {
  PointerEvent e{p, pressPosition_, p - last_};
  last_ = p;
  PointerHandler* handler = target_.Get();
  if (Live(handler)) handler->OnDrag(e);
}

void EventSystem::Release(glm::vec2 p) {
  if (p != last_) Drag(p);
  held_ = false;
  PointerHandler* handler = target_.Get();
  // Cleared before the callbacks, so a handler asking during OnPointerUp finds no press in
  // progress.
  target_.Reset();
  if (!Live(handler)) return;
  PointerEvent e{p, pressPosition_, glm::vec2(0.0f)};
  handler->OnPointerUp(e);
  if (Live(handler) && UiSystem::Instance().HandlerAt(p) == handler) handler->OnPointerClick(e);
}

}  // namespace platform
