/*
 * Keeps a held flag and the down and up edges of each key and mouse button. Press, release and
 * pointer calls change them through Switch, and the getters read them. Edges pile up until
 * BeginFrame clears them, so it has to run before a frame's input is fed in, or that input is
 * lost.
 */
#include "platform/input/input_state.h"

namespace platform {

void InputState::Switch::Press() {
  if (held) return;
  held = true;
  down = true;
}

void InputState::Switch::Release() {
  // Skipping a switch that is not held keeps ReleaseAll from reporting "up" for keys that were not
  // pressed.
  if (!held) return;
  held = false;
  up = true;
}

void InputState::BeginFrame() {
  for (auto& key : keys_) key.down = key.up = false;
  for (auto& button : buttons_) button.down = button.up = false;
}

void InputState::PressKey(Key key) {
  // Key::Count or anything above it is ignored instead of being used as an index.
  if (key < Key::Count) keys_[static_cast<std::size_t>(key)].Press();
}

void InputState::ReleaseKey(Key key) {
  if (key < Key::Count) keys_[static_cast<std::size_t>(key)].Release();
}

void InputState::PressButton(int button) {
  if (ValidButton(button)) buttons_[button].Press();
}

void InputState::ReleaseButton(int button) {
  if (ValidButton(button)) buttons_[button].Release();
}

void InputState::PointerDown(glm::vec2 position) {
  pointer_ = position;
  buttons_[kPrimaryButton].Press();
}

void InputState::PointerMove(glm::vec2 position) {
  pointer_ = position;
}

void InputState::PointerUp() {
  buttons_[kPrimaryButton].Release();
}

void InputState::PointerUp(glm::vec2 position) {
  pointer_ = position;
  buttons_[kPrimaryButton].Release();
}

void InputState::ReleaseAll() {
  for (auto& key : keys_) key.Release();
  for (auto& button : buttons_) button.Release();
}

InputState::Edges InputState::KeyEdges(Key key) const {
  if (!(key < Key::Count)) return {};
  const Switch& k = keys_[static_cast<std::size_t>(key)];
  return {k.held, k.down, k.up};
}

InputState::Edges InputState::ButtonEdges(int button) const {
  if (!ValidButton(button)) return {};
  const Switch& b = buttons_[button];
  return {b.held, b.down, b.up};
}

bool InputState::GetKey(Key key) const {
  // Reads is true for held or down, so a key pressed and released within one frame still counts
  // here, while KeyEdges reports its held as false.
  return key < Key::Count && keys_[static_cast<std::size_t>(key)].Reads();
}

bool InputState::GetKeyDown(Key key) const {
  return key < Key::Count && keys_[static_cast<std::size_t>(key)].down;
}

bool InputState::GetKeyUp(Key key) const {
  return key < Key::Count && keys_[static_cast<std::size_t>(key)].up;
}

bool InputState::GetMouseButton(int button) const {
  return ValidButton(button) && buttons_[button].Reads();
}

bool InputState::GetMouseButtonDown(int button) const {
  return ValidButton(button) && buttons_[button].down;
}

bool InputState::GetMouseButtonUp(int button) const {
  return ValidButton(button) && buttons_[button].up;
}

}  // namespace platform
