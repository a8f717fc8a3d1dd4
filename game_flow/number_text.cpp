#include "game_flow/number_text.h"

#include <charconv>
#include <cmath>

namespace game {

std::string PlainNumber(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // Wide enough for the largest float in fixed notation (39 digits) with sign and fraction.
  char buffer[96];
  auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (error != std::errc()) return std::to_string(value);
  return std::string(buffer, end);
}

std::string PlainNumber(int value) {
  return std::to_string(value);
}

}  // namespace game
