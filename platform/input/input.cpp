/*
 * Keeps one process-wide pointer to the installed state; while it is null, reads fall back to a
 * default state built on first use.
 */
#include "platform/input/input.h"

namespace platform {
namespace {

InputState*& Installed() {
  static InputState* state = nullptr;
  return state;
}

InputState& DefaultState() {
  static InputState state;
  return state;
}

}  // namespace

InputState* Input::Use(InputState* state) {
  InputState* previous = Installed();
  Installed() = state;
  return previous;
}

InputState& Input::Current() {
  InputState* state = Installed();
  return state ? *state : DefaultState();
}

}  // namespace platform
