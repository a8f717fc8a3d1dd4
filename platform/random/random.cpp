#include "platform/random/random.h"

#include <algorithm>

#include "platform/random/pcg32.h"

namespace platform {
namespace {

// The stream stays fixed; runs differ only by their seed.
constexpr std::uint64_t kStream = 0xda3e39cb94b95bdbULL;

Pcg32& Generator() {
  static Pcg32 generator(Random::kDefaultSeed, kStream);
  return generator;
}

// A uniform integer in [0, bound) without modulo bias: draws below 2^32 mod bound are rejected.
std::uint32_t Below(std::uint32_t bound) {
  const std::uint32_t threshold = (0u - bound) % bound;
  for (;;) {
    const std::uint32_t draw = Generator().Next();
    if (draw >= threshold) return draw % bound;
  }
}

}  // namespace

void Random::Seed(std::uint32_t seed) {
  Generator().Seed(seed, kStream);
}

std::uint32_t Random::NextUInt() {
  return Generator().Next();
}

float Random::value() {
  // 24 bits fit a float's mantissa exactly, so 0 and 1 are both reachable and every step is even.
  constexpr float kScale = 1.0f / 16777215.0f;
  return static_cast<float>(Generator().Next() >> 8) * kScale;
}

float Random::Range(float min, float max) {
  const float result = min + (max - min) * value();
  // The sum may round a hair past the far bound.
  return std::clamp(result, std::min(min, max), std::max(min, max));
}

int Random::Range(int min, int max) {
  if (min == max) return min;
  const std::int64_t span = static_cast<std::int64_t>(max) - static_cast<std::int64_t>(min);
  const auto offset =
      static_cast<std::int64_t>(Below(static_cast<std::uint32_t>(span > 0 ? span : -span)));
  return static_cast<int>(span > 0 ? min + offset : min - offset);
}

glm::vec3 Random::insideUnitSphere() {
  for (;;) {
    const glm::vec3 point(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    const float lengthSquared = point.x * point.x + point.y * point.y + point.z * point.z;
    if (lengthSquared <= 1.0f) return point;
  }
}

}  // namespace platform
