// `sinkhole --prefs` only lists: it never creates, changes or moves anything, keeps warnings off
// its output, and fails with one line when there is no store to list.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/prefs.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunProgram;

TEST(PrefsCommandTest, ListsWithoutSideEffectsOrFailsWithOneLine) {
  testing_support::TempDir tmp;
  const std::string data = tmp.path + "/data";

  auto missing = RunProgram("--prefs --data-dir " + data, tmp.path);
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 1) << missing.err;
  EXPECT_NE(missing.err.find("does not exist"), std::string::npos) << missing.err;
  EXPECT_FALSE(fs::exists(data));

  {
    platform::PreferenceStore store{fs::path(data)};
    store.SetInt("money", 1200);
    store.SetFloat("maxScore", 0.5f);
  }
  auto listed = RunProgram("--prefs --data-dir " + data, tmp.path);
  EXPECT_EQ(listed.code, 0) << listed.err;
  EXPECT_EQ(listed.out, "maxScore\tfloat\t0.5\nmoney\tint\t1200\n");
  EXPECT_EQ(listed.err, "");
  EXPECT_EQ(std::distance(fs::directory_iterator(data), fs::directory_iterator()), 1);

  std::ofstream(data + "/prefs.db", std::ios::trunc) << std::string(5000, 'x');
  auto damaged = RunProgram("--prefs --data-dir " + data, tmp.path);
  EXPECT_EQ(damaged.code, 1);
  EXPECT_EQ(damaged.out, "");
  EXPECT_NE(damaged.err.find("damaged"), std::string::npos) << damaged.err;
  EXPECT_EQ(std::distance(fs::directory_iterator(data), fs::directory_iterator()), 1);
}

}  // namespace
