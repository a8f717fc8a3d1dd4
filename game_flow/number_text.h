#pragma once
// Numbers as the debug log and labels print them: ints in plain decimal digits, floats in their
// shortest plain decimal form (20, 4.5, 0.1), never with an exponent.

#include <string>

namespace game {

std::string PlainNumber(float value);
std::string PlainNumber(int value);

}  // namespace game
