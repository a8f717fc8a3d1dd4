#pragma once
// The game-wide event hub. The events live for the whole run, across scene loads; a listener
// registers when its component is enabled and removes the same callback when it is disabled.

#include "platform/event.h"

namespace game {

class EventManager {
 public:
  // Play starts (raised by the level's Activate).
  static inline platform::Event<> LevelStarted;
  // The target food has been eaten.
  static inline platform::Event<> LevelEnded;
  static inline platform::Event<> OnPointerDown;
  static inline platform::Event<> OnPointerDrag;
  static inline platform::Event<> OnPointerUp;
  static inline platform::Event<int> SizeUp;
};

}  // namespace game
