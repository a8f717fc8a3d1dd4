#pragma once
// The autoplay bot's shopping before play (--bot-upgrades): with the policy "cheapest" it taps
// the upgrade button with the lowest price among those it can afford (time before size before
// power on a tie), one tap at a time with a pause between, until no button is left that it can
// afford; with "none" it buys nothing. It taps where a person would, the centre of the active
// button, so a purchase goes through the same press and release as a player's.

#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "app/autoplay_tap.h"
#include "platform/input.h"
#include "platform/scene.h"

namespace game {
class GameManager;
class UpgradeButtonDisplay;
}  // namespace game

namespace app {

enum class UpgradePolicy { None, Cheapest };

// "none" or "cheapest"; nothing for any other word.
std::optional<UpgradePolicy> ParseUpgradePolicy(std::string_view word);

// The bought levels in force in the level being played: time, size, power (the speed button).
struct UpgradeLevels {
  int time = 0;
  int size = 0;
  int power = 0;
};
UpgradeLevels LevelsInForce(const game::GameManager& manager);

class AutoplayShop {
 public:
  explicit AutoplayShop(UpgradePolicy policy = UpgradePolicy::Cheapest) : policy_(policy) {}

  UpgradePolicy policy() const { return policy_; }
  // A new level scene: nothing tapped yet.
  void Reset();
  // Puts this frame's tap into `input`; true while shopping is not over, so the start button
  // waits.
  bool Shop(game::GameManager& manager, platform::InputState& input, double now);

 private:
  game::UpgradeButtonDisplay* Choose(game::GameManager& manager);

  UpgradePolicy policy_;
  HeldTap tap_;
  double nextTap_ = 0;
  // The button last tapped and the money before the tap: a tap that bought nothing puts that
  // button aside for the rest of the level, so a button that does not answer cannot hold up play.
  platform::Weak<game::UpgradeButtonDisplay> tapped_;
  int moneyBefore_ = 0;
  std::vector<platform::ObjectId> refused_;
};

}  // namespace app
