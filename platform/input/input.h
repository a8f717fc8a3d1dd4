#pragma once
// The game's view of input: static calls that read the InputState the program installed, in the
// manner of Unity's Input. Without an installed state they read a process-wide default state,
// which nothing feeds unless the program does.

#include <glm/vec2.hpp>

#include "platform/input/input_state.h"
#include "platform/input/key_code.h"

namespace platform {

class Input {
 public:
  // Installs the state the calls below read; nullptr goes back to the default state. Returns the
  // state installed before (nullptr for the default), so a scope can put it back.
  static InputState* Use(InputState* state);

  // The state the calls below read.
  static InputState& Current();

  static bool GetKey(Key key) { return Current().GetKey(key); }
  static bool GetKeyDown(Key key) { return Current().GetKeyDown(key); }
  static bool GetKeyUp(Key key) { return Current().GetKeyUp(key); }

  // 0 primary, 1 secondary, 2 middle.
  static bool GetMouseButton(int button) { return Current().GetMouseButton(button); }
  static bool GetMouseButtonDown(int button) { return Current().GetMouseButtonDown(button); }
  static bool GetMouseButtonUp(int button) { return Current().GetMouseButtonUp(button); }

  // Canvas units, origin bottom-left.
  static glm::vec2 mousePosition() { return Current().mousePosition(); }
  static int touchCount() { return Current().touchCount(); }

  static bool multiTouchEnabled() { return Current().multiTouchEnabled(); }
  static void SetMultiTouchEnabled(bool enabled) { Current().SetMultiTouchEnabled(enabled); }
};

// Installs a state for the lifetime of a scope and puts the previous one back; for tests and for
// the frame loop.
class ScopedInput {
 public:
  explicit ScopedInput(InputState& state) : previous_(Input::Use(&state)) {}
  ~ScopedInput() { Input::Use(previous_); }
  ScopedInput(const ScopedInput&) = delete;
  ScopedInput& operator=(const ScopedInput&) = delete;

 private:
  InputState* previous_;
};

}  // namespace platform
