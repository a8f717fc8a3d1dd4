// The bot plays the whole loop through the real program: level after level, each tapped through
// its end screen, with the coins of every level paid and the saved progress agreeing with its
// report lines.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct LevelLine {
  int level = 0;
  std::string outcome;
  int coins = 0;
  int money = 0;
};

std::vector<LevelLine> ReportLines(const std::string& err) {
  static const std::regex line(
      R"(autoplay: level (\d+): .*, outcome (won|lost), .*, coins (-?\d+), money (-?\d+))");
  std::vector<LevelLine> out;
  std::string unpaid;
  std::istringstream in(err);
  for (std::string l; std::getline(in, l);) {
    if (l.rfind("autoplay: level", 0) != 0) continue;
    // Only the level still being played when the run stops may lack an outcome and its coins.
    EXPECT_EQ(unpaid, "") << "a level ended without its coins paid";
    std::smatch m;
    if (std::regex_match(l, m, line)) {
      out.push_back({std::stoi(m[1]), m[2], std::stoi(m[3]), std::stoi(m[4])});
    } else {
      unpaid = l;
    }
  }
  return out;
}

std::string Pref(const std::string& prefs, const std::string& key) {
  std::istringstream lines(prefs);
  for (std::string l; std::getline(lines, l);) {
    if (l.rfind(key + "\t", 0) == 0) return l.substr(l.rfind('\t') + 1);
  }
  return "0";
}

TEST(AutoplayLoopTest, FiveLevelsInARowEachPaidWithTheSavesAgreeingWithTheReport) {
  testing_support::TempDir tmp;
  const std::string dir = tmp.path;
  const std::string data = " --data-dir " + dir + "/data";
  // Without shopping, so the money of the last line is what stays saved.
  auto run = testing_support::RunProgram(
      "--headless --autoplay --bot-upgrades none --seconds 400 --seed 3" + data, dir);
  ASSERT_EQ(run.code, 0) << run.err;
  const std::string prefs = testing_support::RunProgram("--prefs" + data, dir).out;

  std::vector<LevelLine> levels = ReportLines(run.err);
  ASSERT_GE(levels.size(), 5u) << run.err;
  int won = 0, money = 0, lossesSinceWin = 0;
  for (const LevelLine& l : levels) {
    SCOPED_TRACE("level " + std::to_string(l.level));
    EXPECT_EQ(l.level, won + 1);
    // Garden, kitchen, picnic, ...: 50, 60, 75 for a win; 15, 20, 25 for a loss.
    EXPECT_GT(l.coins, 0);
    EXPECT_EQ(l.money, money + l.coins);
    money = l.money;
    if (l.outcome == "won") {
      ++won;
      lossesSinceWin = 0;
    } else {
      ++lossesSinceWin;
    }
  }
  EXPECT_EQ(levels[0].coins, levels[0].outcome == "won" ? 50 : 15);
  EXPECT_EQ(Pref(prefs, "level"), std::to_string(won));
  EXPECT_EQ(Pref(prefs, "money"), std::to_string(money));
  EXPECT_EQ(Pref(prefs, "Attempt"), std::to_string(lossesSinceWin));
  EXPECT_EQ(Pref(prefs, "firstGamePlayed"), "1");
}

}  // namespace
