// Saved counters stop at the limits of their 32-bit type: money, levels won and attempts come
// back from the store as they were written, however large, and the game keeps adding to them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "game_flow/saturating.h"
#include "platform/prefs.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(SaturatingAddTest, StopsAtTheLimits) {
  struct Case {
    std::int32_t a, b, sum;
  };
  for (const Case& c : {Case{2147483600, 470, kMax}, Case{kMax, 1, kMax}, Case{kMin, -1, kMin},
                        Case{kMax, kMin, -1}, Case{5, -7, -2}, Case{kMax - 1, 1, kMax}}) {
    EXPECT_EQ(game::SaturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
  }
}

// The shipped game with counters at the edge: ten frames of M and a forced win leave them at
// the limit (a wrap would show negative values, and UBSan reports the overflow).
TEST(SavedCountersTest, MoneyLevelAndAttemptNeverWrap) {
  testing_support::TempDir tmp;
  const std::string data = tmp.path + "/data";
  {
    platform::PreferenceStore store{std::filesystem::path(data)};
    store.SetInt("money", 2147483600);
    store.SetInt("level", kMax);
    store.SetInt("Attempt", kMax);
  }
  const std::string script = tmp.path + "/input.jsonl";
  std::ofstream(script) << "{\"t\": 0.2, \"tap\": \"StartButton\"}\n"
                           "{\"t\": 0.3, \"key\": \"M\", \"frames\": 10}\n"
                           "{\"t\": 0.6, \"key\": \"K\"}\n";
  auto run = testing_support::RunProgram(
      "--headless --seconds 1 --data-dir " + data + " --input " + script, tmp.path);
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("LevelCompleted:True"), std::string::npos) << run.out;

  auto listed = testing_support::RunProgram("--prefs --data-dir " + data, tmp.path);
  EXPECT_NE(listed.out.find("money\tint\t2147483647\n"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("level\tint\t2147483647\n"), std::string::npos) << listed.out;
  EXPECT_EQ(listed.out.find("\t-"), std::string::npos) << listed.out;
}

}  // namespace
