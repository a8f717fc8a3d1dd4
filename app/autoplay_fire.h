#pragma once
// Phase two for the autoplay bot: it fires every insect it can, the way a person does, by holding
// the fire buttons through the pointer. Once the buttons show, it puts a finger down on the centre
// of the first shown button whose type still has insects, keeps it there until the type is
// empty, lifts it, and goes on to the next such button, until no button has insects left. It
// counts the insects fired (the drop of each held type's count).
//
// It reads only the game's state and game time, so the same seed gives the same shots.

#include <glm/vec2.hpp>

#include "platform/input.h"
#include "platform/scene.h"

namespace game {
class InteractButtonDisplay;
class InteractButtonsGroupDisplay;
}  // namespace game

namespace app {

class AutoplayFire {
 public:
  // Forgets the level before (a new level scene).
  void Reset();
  // This frame's pointer for phase two; call once a frame from the bot once phase two has begun.
  void Feed(platform::InputState& input, double now);
  // Lifts the finger if it is down.
  void Release(platform::InputState& input);

  int fired() const { return fired_; }
  // Nothing left to fire on any shown button.
  bool done() const { return done_; }

 private:
  game::InteractButtonsGroupDisplay* Group() const;
  // The button to hold next, or null when no shown button has insects left.
  game::InteractButtonDisplay* NextButton(const game::InteractButtonsGroupDisplay& group) const;
  static int CountOf(const game::InteractButtonDisplay& button);

  platform::Weak<game::InteractButtonDisplay> held_;
  bool fingerDown_ = false;
  glm::vec2 at_{0.0f};
  int lastCount_ = 0;
  int fired_ = 0;
  bool done_ = false;
  // When the buttons were first seen, and when the finger may next go down.
  double shownAt_ = -1.0;
  double nextPress_ = 0.0;
};

}  // namespace app
