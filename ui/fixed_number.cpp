#include "ui/fixed_number.h"

#include <charconv>
#include <cmath>

namespace game {

void AppendTwoDecimals(std::string& out, float value) {
  if (std::isnan(value)) {
    out += "NaN";
    return;
  }
  if (std::isinf(value)) {
    out += value > 0 ? "Infinity" : "-Infinity";
    return;
  }
  // Wide enough for the largest float in fixed notation (39 digits) with sign and fraction.
  char buffer[64];
  auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  if (error != std::errc()) return;
  out.append(buffer, end);
}

std::string TwoDecimals(float value) {
  std::string out;
  AppendTwoDecimals(out, value);
  return out;
}

}  // namespace game
