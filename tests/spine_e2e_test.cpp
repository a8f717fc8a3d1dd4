// The game's spine through the real program: a fresh start, the start button and the debug keys,
// and the boot scene's choice of level across restarts, with the real build and fixture builds.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using testing_support::RunResult;

int Count(const std::string& text, const std::string& line) {
  int n = 0;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) n += l == line;
  return n;
}

class SpineE2eTest : public ::testing::Test {
 protected:
  RunResult Run(const std::string& args) {
    return testing_support::RunProgram(args + " --data-dir " + data_, dir_);
  }

  std::string Script(const std::string& lines) {
    std::string path = dir_ + "/input.jsonl";
    std::ofstream(path) << lines;
    return path;
  }

  // A headless run from the boot scene; returns the name of the scene active at its end.
  std::string RunFromBoot(const std::string& extra, RunResult* result = nullptr) {
    std::string dump = dir_ + "/state.json";
    fs::remove(dump);
    RunResult r = Run("--headless --seconds 1.5 --dump-state " + dump + " " + extra);
    EXPECT_EQ(r.code, 0) << r.err;
    if (result) *result = r;
    std::ifstream in(dump);
    if (!in) return "";
    return nlohmann::json::parse(in).value("scene", "");
  }

  std::string Prefs() { return Run("--prefs").out; }

  testing_support::TempDir tmp_;
  const std::string dir_ = tmp_.path;
  const std::string data_ = dir_ + "/data";
};

std::vector<std::string> SceneNames(const std::string& contentDir) {
  std::ifstream in(contentDir + "/build.json");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  // build.json may open with comment lines.
  std::string json;
  std::istringstream lines(text);
  for (std::string l; std::getline(lines, l);)
    if (l.rfind("//", 0) != 0) json += l + "\n";
  return nlohmann::json::parse(json)["scenes"].get<std::vector<std::string>>();
}

TEST_F(SpineE2eTest, FreshStartPrintsTheSetUpOfTheOpenedLevelAndStoresOnlyMoney) {
  RunResult r = Run("--headless --seconds 2");
  ASSERT_EQ(r.code, 0) << r.err;
  std::istringstream in(r.out);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 3u) << r.out;
  const std::string number = R"(-?[0-9]+(\.[0-9]+)?)";
  EXPECT_TRUE(std::regex_match(lines[0], std::regex("[1-9][0-9]* Insect in scene, total power "
                                                    "of them: " +
                                                    number)))
      << lines[0];
  EXPECT_TRUE(std::regex_match(
      lines[1],
      std::regex("[1-9][0-9]* Food in scene, total power \\(To Win\\): " + number + " %" + number)))
      << lines[1];
  EXPECT_TRUE(std::regex_match(lines[2], std::regex("Single piece Power: " + number))) << lines[2];
  EXPECT_EQ(Prefs(), "money\tint\t0\n");
}

TEST_F(SpineE2eTest, StartButtonThenTwoWinsInOneLevelCountOnce) {
  std::string script = Script(
      "{\"t\": 0.2, \"tap\": \"StartButton\"}\n{\"t\": 0.5, \"key\": \"K\"}\n"
      "{\"t\": 0.8, \"key\": \"K\"}\n");
  RunResult r = Run("--headless --seconds 1.5 --input " + script);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Count(r.out, "LevelCompleted:True"), 1) << r.out;
  EXPECT_EQ(r.out.find("no UI object"), std::string::npos) << r.out;
  EXPECT_NE(Prefs().find("level\tint\t1\n"), std::string::npos) << Prefs();

  // The tap started play once, with the levels won before it, and the level ended once.
  std::ifstream analytics(data_ + "/analytics.jsonl");
  std::vector<nlohmann::json> events;
  for (std::string l; std::getline(analytics, l);) events.push_back(nlohmann::json::parse(l));
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["event"], "level_started");
  EXPECT_EQ(events[0]["data"]["levelsWon"], 0);
  EXPECT_EQ(events[1]["event"], "level_completed");
}

TEST_F(SpineE2eTest, HoldingMForThreeFramesStoresThirtyCoins) {
  RunResult r = Run("--headless --seconds 1 --input " +
                    Script("{\"t\": 0.3, \"key\": \"M\", \"frames\": 3}\n"));
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Prefs(), "money\tint\t30\n");
}

// Boot, win with K, restart: every restart must open the scene the win's LoadNextLevel would
// have opened, (c mod (S - 1)) + 1 for the scene c that was won. Enough rounds to wrap round.
TEST_F(SpineE2eTest, RestartAfterWinsOpensTheSceneLoadNextLevelWouldOpen) {
  const std::string source = SINKHOLE_SOURCE_DIR;
  struct Build {
    std::string contentDir;
    std::string option;
  };
  const Build builds[] = {
      {source + "/content", ""},
      {source + "/tests/fixtures/spine_builds/s2",
       "--content " + source + "/tests/fixtures/spine_builds/s2"},
      {source + "/tests/fixtures/spine_builds/s5",
       "--content " + source + "/tests/fixtures/spine_builds/s5"},
  };
  std::string win = Script("{\"t\": 0.5, \"key\": \"K\"}\n");
  for (const Build& build : builds) {
    SCOPED_TRACE(build.contentDir);
    fs::remove_all(data_);
    std::vector<std::string> names = SceneNames(build.contentDir);
    const int S = static_cast<int>(names.size());
    ASSERT_GE(S, 2);
    auto index = [&](const std::string& name) {
      return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
    };
    // A fresh install opens ((0 + 1) mod (S - 1)) + 1.
    int expected = (1 % (S - 1)) + 1;
    for (int round = 0; round < S + 1; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      std::string opened = RunFromBoot(build.option + " --input " + win);
      ASSERT_EQ(index(opened), expected) << opened;
      expected = (expected % (S - 1)) + 1;
    }
    EXPECT_NE(Prefs().find("level\tint\t" + std::to_string(S + 1) + "\n"), std::string::npos);
  }
}

}  // namespace
