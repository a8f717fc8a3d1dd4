#pragma once
// Where the autoplay bot taps a button: its centre, as a person would.
#include <optional>

#include <glm/vec2.hpp>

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

}  // namespace app
