// The level end through the real program and the shipped levels: a win tapped through the end
// screen pays its coins and opens the next level, which a restart opens again; a loss pays its
// coins and replays the level with one more attempt.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunResult;

class LevelEndE2eTest : public ::testing::Test {
 protected:
  RunResult Run(const std::string& args) {
    return testing_support::RunProgram(args + " --data-dir " + data_, dir_);
  }

  // A headless run from the boot scene with `script` as input; the scene active at its end.
  std::string Play(double seconds, const std::string& script, RunResult& r) {
    std::string input = dir_ + "/input.jsonl";
    std::ofstream(input) << script;
    std::string dump = dir_ + "/state.json";
    fs::remove(dump);
    r = Run("--headless --seconds " + std::to_string(seconds) + " --input " + input +
            " --dump-state " + dump);
    std::ifstream in(dump);
    if (!in) return "";
    return nlohmann::json::parse(in).value("scene", "");
  }

  // The stored value of `key` as --prefs prints it, or "" when absent.
  std::string Pref(const std::string& key) {
    std::istringstream lines(Run("--prefs").out);
    for (std::string l; std::getline(lines, l);) {
      if (l.rfind(key + "\t", 0) == 0) return l.substr(l.rfind('\t') + 1);
    }
    return "";
  }

  std::vector<std::string> AnalyticsEvents() {
    std::vector<std::string> events;
    std::ifstream in(data_ + "/analytics.jsonl");
    for (std::string l; std::getline(in, l);) events.push_back(nlohmann::json::parse(l)["event"]);
    return events;
  }

  testing_support::TempDir tmp_;
  const std::string dir_ = tmp_.path;
  const std::string data_ = dir_ + "/data";
};

// A fresh install opens the garden (levels won 0); its win reward is 50 coins.
TEST_F(LevelEndE2eTest, AWinTappedThroughTheEndScreenPaysAndOpensTheNextLevelAcrossARestart) {
  RunResult r;
  std::string scene = Play(8.0,
                           "{\"t\": 0.3, \"tap\": \"StartButton\"}\n"
                           "{\"t\": 1.0, \"key\": \"K\"}\n"
                           "{\"t\": 2.6, \"tap\": \"Other Rewards Button\"}\n"
                           "{\"t\": 4.2, \"tap\": \"Next Level Button\"}\n"
                           "{\"t\": 4.4, \"tap\": \"Next Level Button\"}\n",
                           r);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.find("no UI object"), std::string::npos) << r.out;
  EXPECT_EQ(scene, "kitchen");
  EXPECT_EQ(Pref("level"), "1");
  EXPECT_EQ(Pref("money"), "50");
  EXPECT_EQ(Pref("Attempt"), "0");
  EXPECT_EQ(Pref("firstGamePlayed"), "1");
  EXPECT_EQ(Pref("lastFillValue"), "0.5");
  EXPECT_EQ(AnalyticsEvents(), (std::vector<std::string>{"level_started", "level_completed"}));

  // The restart opens the level the win moved on to, with the coins kept.
  scene = Play(0.5, "", r);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(scene, "kitchen");
  EXPECT_EQ(Pref("money"), "50");
}

TEST_F(LevelEndE2eTest, ALossPaysItsCoinsAndReplaysTheLevelWithOneMoreAttempt) {
  RunResult r;
  std::string scene = Play(6.0,
                           "{\"t\": 0.3, \"tap\": \"StartButton\"}\n"
                           "{\"t\": 1.0, \"key\": \"L\"}\n"
                           "{\"t\": 2.5, \"tap\": \"Next Level Button\"}\n",
                           r);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(scene, "garden");
  EXPECT_EQ(Pref("level"), "");
  EXPECT_EQ(Pref("money"), "15");
  EXPECT_EQ(Pref("Attempt"), "1");
  EXPECT_EQ(Pref("firstGamePlayed"), "1");
  EXPECT_EQ(AnalyticsEvents(), (std::vector<std::string>{"level_started", "level_failed"}));
}

}  // namespace
