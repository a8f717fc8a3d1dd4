/*
 * Forwards UI pointer callbacks to shared events through parameterless overloads, which can also
 * be called without a pointer event.
 */
#include "hole/input_handler.h"

#include "game_flow/event_manager.h"

namespace game {

void InputHandler::OnPointerDown() {
  EventManager::OnPointerDown.Raise();
}

void InputHandler::OnPointerDrag() {
  EventManager::OnPointerDrag.Raise();
}

void InputHandler::OnPointerUp() {
  EventManager::OnPointerUp.Raise();
}

// The argument stays unnamed because its data goes no further.
void InputHandler::OnPointerDown(const platform::PointerEvent&) {
  OnPointerDown();
}

void InputHandler::OnDrag(const platform::PointerEvent&) {
  OnPointerDrag();
}

void InputHandler::OnPointerUp(const platform::PointerEvent&) {
  OnPointerUp();
}

}  // namespace game
