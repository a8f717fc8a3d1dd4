#pragma once
// The run's random numbers, in the manner of Unity's Random: one generator for the whole run,
// seeded once (--seed N, default 1), so a run with the same seed and input repeats exactly. The
// generator is PCG32 and every mapping to floats and ranges is our own integer arithmetic, so the
// numbers are the same on every platform.

#include <cstdint>

#include <glm/vec3.hpp>

namespace platform {

class Random {
 public:
  static constexpr std::uint32_t kDefaultSeed = 1;

  // Restarts the sequence; the same seed gives the same numbers.
  static void Seed(std::uint32_t seed);

  // Uniform in [0, 1], both ends included (24 bits of resolution).
  static float value();

  // Uniform between min and max, both included: min + (max - min) * value(). With min > max this
  // mirrors the range, so the result lies in [max, min].
  static float Range(float min, float max);

  // Uniform integer from min included to max excluded; min when they are equal. With min > max it
  // counts down from min: Range(5, 2) gives 5, 4 or 3.
  static int Range(int min, int max);

  // Uniform point inside the unit sphere (radius <= 1), by rejection sampling.
  static glm::vec3 insideUnitSphere();

  // The next raw 32 bits.
  static std::uint32_t NextUInt();
};

}  // namespace platform
