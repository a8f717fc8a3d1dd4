#pragma once
// The autoplay bot at the level-end screen: it taps through it the way a person does. Once the
// screen is up it looks at it for a moment (the unlocked insect pops in); after a win it taps the
// button that shows the other rewards and watches the weapon gauge fill; then it taps the main
// button, whose coin burst pays the reward and loads the next level (or the same one after a
// loss). A tap that did not take (a button still popping in, or covered) is tried again. It notes
// the coins paid and the money held once the burst has paid them.
//
// It reads only the game's state and game time, so the same seed gives the same taps.

#include <optional>

#include <glm/vec2.hpp>

#include "app/autoplay_tap.h"
#include "platform/input.h"
#include "platform/scene.h"

namespace game {
class CanvasButtonBinding;
class CanvasManager;
}  // namespace game

namespace app {

class AutoplayEndScreen {
 public:
  // A new level scene: nothing seen or tapped yet.
  void Reset();
  // True while the level-end screen is up: the bot then leaves the pointer to this, which puts
  // this frame's tap into `input`.
  bool Feed(platform::InputState& input, double now);

  // The burst has paid: the coins it paid and the money held right after.
  bool paid() const { return paid_; }
  int coinsPaid() const { return coinsPaid_; }
  int moneyAfter() const { return moneyAfter_; }

 private:
  enum class Step { Looking, Claim, Claimed };

  static game::CanvasManager* Screen();
  // Where a tap on the shown button bound to `action` lands, when a tap would reach it.
  static std::optional<glm::vec2> TapPoint(int action);
  void Tap(platform::InputState& input, glm::vec2 at, double now);

  bool seen_ = false;
  Step step_ = Step::Looking;
  double nextTap_ = 0;
  HeldTap tap_;
  int moneyBefore_ = 0;
  bool paid_ = false;
  int coinsPaid_ = 0;
  int moneyAfter_ = 0;
};

}  // namespace app
