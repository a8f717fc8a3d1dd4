#pragma once
// Enable order within a level scene: the game manager first (it builds the power-text pool and
// zeroes the insect counts), then the level (its set-up reads the power of each insect type),
// then the hole, then the upgrade buttons (they apply bought values to the hole and the timer),
// and the insects last. Scene file order does not decide this.

namespace game::execution_order {

inline constexpr int kGameManager = -500;
inline constexpr int kLevel = -400;
inline constexpr int kHole = -300;
inline constexpr int kUpgradeButtons = -200;
inline constexpr int kInsects = -100;

}  // namespace game::execution_order
