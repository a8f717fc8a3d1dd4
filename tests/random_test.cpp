/*
 * Checks Pcg32 against a known sequence, and Random for repeatable draws, bounds and even spread.
 * Random is reached through static calls that share one state, so the tests that use it seed it
 * before drawing. With the seed fixed, the statistical checks see the same numbers on each run,
 * and their tolerances decide about that one sequence.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/random.h"

namespace platform {
namespace {

TEST(Pcg32Test, MatchesTheReferenceSequence) {
  // The first outputs of the reference implementation's demo, seeded with state 42, stream 54.
  Pcg32 generator(42u, 54u);
  const std::uint32_t expected[] = {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u,
                                    0x83d2f293u, 0xbfa4784bu, 0xcbed606eu};
  for (std::uint32_t value : expected) EXPECT_EQ(generator.Next(), value);
}

// Mixes every kind of draw, six floats a round and 300 in all, so a kind that ignored the seed
// would show up as a difference.
std::vector<float> Draws(std::uint32_t seed) {
  Random::Seed(seed);
  std::vector<float> draws;
  for (int i = 0; i < 50; ++i) {
    draws.push_back(Random::value());
    draws.push_back(Random::Range(-3.0f, 8.0f));
    draws.push_back(static_cast<float>(Random::Range(0, 1000)));
    const glm::vec3 p = Random::insideUnitSphere();
    draws.insert(draws.end(), {p.x, p.y, p.z});
  }
  return draws;
}

TEST(RandomTest, SameSeedSameNumbers) {
  const std::vector<float> first = Draws(7);
  EXPECT_EQ(Draws(7), first);
  EXPECT_NE(Draws(8), first);
  EXPECT_NE(Draws(Random::kDefaultSeed), first);
}

TEST(RandomTest, FloatRangesStayInsideTheirBounds) {
  Random::Seed(3);
  struct Case {
    float min, max;
  };
  for (const Case c : {Case{0.3f, 0.5f}, Case{-1.0f, 1.0f}, Case{0.1f, 0.7f}, Case{5.0f, -5.0f},
                       Case{2.5f, 2.5f}}) {
    const float lo = std::min(c.min, c.max);
    const float hi = std::max(c.min, c.max);
    // The extremes start at the opposite ends, so the first draw replaces both.
    float seenLo = hi;
    float seenHi = lo;
    for (int i = 0; i < 20000; ++i) {
      const float x = Random::Range(c.min, c.max);
      ASSERT_GE(x, lo) << c.min << ".." << c.max;
      ASSERT_LE(x, hi) << c.min << ".." << c.max;
      seenLo = std::min(seenLo, x);
      seenHi = std::max(seenHi, x);
    }
    // Spread over the whole range, not a corner of it.
    EXPECT_LE(seenLo, lo + (hi - lo) * 0.01f);
    // For -1..1 the largest draw must reach 0.98.
    EXPECT_GE(seenHi, hi - (hi - lo) * 0.01f);
  }
}

TEST(RandomTest, ValueIsUniformOnTheUnitInterval) {
  Random::Seed(11);
  double sum = 0.0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    const float v = Random::value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    sum += v;
  }
  EXPECT_NEAR(sum / n, 0.5, 0.02);
}

TEST(RandomTest, IntRangesExcludeMaxAndCoverEveryValue) {
  Random::Seed(5);
  struct Case {
    int min, max;
    std::vector<int> values;
  };
  // With the bounds reversed the first one is still included: 5, 2 gives 3, 4 and 5. Equal bounds
  // give that value.
  const Case cases[] = {
      {0, 3, {0, 1, 2}}, {-2, 1, {-2, -1, 0}}, {5, 2, {3, 4, 5}}, {7, 7, {7}}, {4, 5, {4}}};
  for (const Case& c : cases) {
    std::map<int, int> counts;
    for (int i = 0; i < 3000; ++i) ++counts[Random::Range(c.min, c.max)];
    std::vector<int> seen;
    for (const auto& [value, count] : counts) {
      seen.push_back(value);
      // With three values, each is expected about 1000 times and must come up more than 500.
      EXPECT_GT(count, 3000 / static_cast<int>(c.values.size()) / 2) << value;  // roughly even
    }
    EXPECT_EQ(seen, c.values) << c.min << ".." << c.max;
  }
  // The width of this range does not fit in an int.
  for (int i = 0; i < 1000; ++i) {
    const int x = Random::Range(INT_MIN, INT_MAX);
    ASSERT_LT(x, INT_MAX);
  }
}

TEST(RandomTest, InsideUnitSphereIsInsideAndUniform) {
  Random::Seed(9);
  const int n = 20000;
  glm::dvec3 sum(0.0);
  double sumCubedRadius = 0.0;
  for (int i = 0; i < n; ++i) {
    const glm::vec3 p = Random::insideUnitSphere();
    const double r = std::sqrt(double(p.x) * p.x + double(p.y) * p.y + double(p.z) * p.z);
    ASSERT_LE(r, 1.0 + 1e-6);
    sum += glm::dvec3(p);
    sumCubedRadius += r * r * r;
  }
  // Uniform in volume: the cube of the radius is uniform on [0, 1].
  EXPECT_NEAR(sum.x / n, 0.0, 0.02);
  EXPECT_NEAR(sum.y / n, 0.0, 0.02);
  EXPECT_NEAR(sum.z / n, 0.0, 0.02);
  // A radius drawn evenly would crowd the centre and give about 0.25 here.
  EXPECT_NEAR(sumCubedRadius / n, 0.5, 0.02);
}

}  // namespace
}  // namespace platform
