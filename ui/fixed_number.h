#pragma once
// Numbers as the HUD shows them: fixed-point with two decimals, no digit grouping, the same in
// every locale (12.5 -> "12.50", 1234.5 -> "1234.50").

#include <string>

namespace game {

// Writes into `out`, reusing its storage, so a label refreshed every frame allocates nothing once
// warm.
void AppendTwoDecimals(std::string& out, float value);
std::string TwoDecimals(float value);

}  // namespace game
