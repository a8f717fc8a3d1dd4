#pragma once
// Where the autoplay bot taps a button: its centre, as a person would.
#include <optional>

#include <glm/vec2.hpp>

#include "platform/input.h"
#include "platform/ui.h"

namespace app {

// The centre of `button` when a tap there would reach it: the button is shown and interactable,
// and nothing laid over it (a tutorial's shade, or the button still scaled down to nothing) takes
// the press instead.
inline std::optional<glm::vec2> ReachableCentre(platform::Button& button) {
  if (!button.isActiveAndEnabled() || !button.interactable) return std::nullopt;
  platform::UiSystem& ui = platform::UiSystem::Instance();
  auto box = ui.BoxOf(button.gameObject());
  if (!box) return std::nullopt;
  const glm::vec2 centre = box->Centre();
  if (ui.HandlerAt(centre) != &button) return std::nullopt;
  return centre;
}

// A tap as a person makes it: pressed in one frame, lifted in the next.
class HeldTap {
 public:
  bool held() const { return held_; }
  void Press(platform::InputState& input, glm::vec2 at) {
    at_ = at;
    input.PointerDown(at_);
    held_ = true;
  }
  // Lifts a tap pressed in an earlier frame; true when there was one.
  bool Lift(platform::InputState& input) {
    if (!held_) return false;
    input.PointerUp(at_);
    held_ = false;
    return true;
  }

 private:
  bool held_ = false;
  glm::vec2 at_{0.0f};
};

}  // namespace app
