#pragma once
// What the game reads about input in one frame. A source (the window, an input script) feeds it:
// the frame loop calls BeginFrame(), which forgets last frame's edges, and then the source reports
// what happened since. Positions are canvas units: origin bottom-left, X right, Y up, on the
// 1080 x 1920 reference canvas.
//
// Edge rules:
// - A press reports "down" only on the frame it happened; holding on does not repeat it.
// - A press and a release within one frame report both "down" and "up" that frame, and the button
//   counts as held for that frame, so a quick tap is never lost by code that polls "held".
// - A press while already held is no new press.

#include <array>

#include <glm/vec2.hpp>

#include "platform/input/key_code.h"

namespace platform {

// Mouse buttons as the game numbers them. The primary pointer (a touch or the left button) is 0.
enum MouseButton : int { kPrimaryButton = 0, kSecondaryButton = 1, kMiddleButton = 2 };
inline constexpr int kMouseButtonCount = 3;

class InputState {
 public:
  // Starts a frame: clears the went-down and went-up edges; held state and position stay.
  void BeginFrame();

  // --- Fed by the source -------------------------------------------------------------------
  void PressKey(Key key);
  void ReleaseKey(Key key);

  // Buttons outside 0..2 are ignored.
  void PressButton(int button);
  void ReleaseButton(int button);

  // The primary pointer: button 0 plus a position.
  void PointerDown(glm::vec2 position);
  void PointerMove(glm::vec2 position);
  void PointerUp();
  void PointerUp(glm::vec2 position);

  // Releases every key and button, reporting each as "up" this frame (focus lost, script ended).
  void ReleaseAll();

  // --- Read by the game ---------------------------------------------------------------------
  bool GetKey(Key key) const;
  bool GetKeyDown(Key key) const;
  bool GetKeyUp(Key key) const;

  // False for buttons outside 0..2.
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;

  // The primary pointer's last known position; it stays where the pointer was last seen.
  glm::vec2 mousePosition() const { return pointer_; }

  // One key or button as it stands: held now, and the edges seen since BeginFrame. "held" is
  // apart from "down": a press and a release within the frame read down and up, held no more.
  // For a recorder that must rebuild the frame exactly; the game reads the calls above.
  struct Edges {
    bool held = false;
    bool down = false;
    bool up = false;
  };
  Edges KeyEdges(Key key) const;
  Edges ButtonEdges(int button) const;

  // 1 while the primary pointer is held, else 0: one finger is all the game follows.
  int touchCount() const { return GetMouseButton(kPrimaryButton) ? 1 : 0; }

  // Stored for the window, which decides whether a second finger becomes a pointer.
  bool multiTouchEnabled() const { return multiTouch_; }
  void SetMultiTouchEnabled(bool enabled) { multiTouch_ = enabled; }

 private:
  // One key or button: held now, and the edges seen since BeginFrame.
  struct Switch {
    bool held = false;
    bool down = false;
    bool up = false;
    void Press();
    void Release();
    bool Reads() const { return held || down; }
  };

  static bool ValidButton(int button) { return button >= 0 && button < kMouseButtonCount; }

  std::array<Switch, kKeyCount> keys_{};
  std::array<Switch, kMouseButtonCount> buttons_{};
  glm::vec2 pointer_{0.0f, 0.0f};
  bool multiTouch_ = true;
};

}  // namespace platform
