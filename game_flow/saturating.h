#pragma once
// Saved counters (money, levels won, attempts) are 32-bit and come back from the store as they
// were written, however large: adding to one stops at the type's limit instead of wrapping.

#include <cstdint>
#include <limits>

namespace game {

constexpr std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
  const std::int64_t sum = std::int64_t{a} + std::int64_t{b};
  if (sum > std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  if (sum < std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(sum);
}

}  // namespace game
