// The bot plays the whole loop through the real program: level after level, each tapped through
// its end screen, with the coins of every level paid and the saved progress agreeing with its
// report lines, on the shipped levels and on a copy of them too short to win.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/edited_content.h"
#include "tests/support/run_program.h"
#include "tests/support/still_insects_content.h"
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

// The shipped garden's reward `key`, where the first level's coins come from.
int GardenReward(const std::string& key) {
  std::ifstream in(SINKHOLE_SOURCE_DIR "/content/scenes/garden.json");
  std::stringstream text;
  text << in.rdbuf();
  int reward = -1;
  std::function<void(const nlohmann::json&)> find = [&](const nlohmann::json& node) {
    if (node.is_object() && node.contains(key) && node[key].is_number_integer()) {
      reward = node[key].get<int>();
    }
    if (node.is_structured() && reward < 0) {
      for (const auto& value : node) find(value);
    }
  };
  find(nlohmann::json::parse(text.str(), nullptr, false, /*ignore_comments=*/true));
  EXPECT_GT(reward, 0) << "content/scenes/garden.json has no " << key;
  return reward;
}

struct LoopFigures {
  int levels = 0, won = 0, lost = 0, money = 0;
};

// Runs the bot without shopping, so the money of the last line is what stays saved, and checks
// that every level it ended was paid and that the saves agree with the report lines.
LoopFigures PlayTheLoop(const std::string& args) {
  testing_support::TempDir tmp;
  const std::string data = " --data-dir " + tmp.path + "/data";
  auto run = testing_support::RunProgram("--headless --autoplay --bot-upgrades none " + args + data,
                                         tmp.path);
  EXPECT_EQ(run.code, 0) << run.err;
  const std::string prefs = testing_support::RunProgram("--prefs" + data, tmp.path).out;

  LoopFigures figures;
  int money = 0, lossesSinceWin = 0;
  const std::vector<LevelLine> levels = ReportLines(run.err);
  for (const LevelLine& l : levels) {
    SCOPED_TRACE("level " + std::to_string(l.level));
    EXPECT_EQ(l.level, figures.won + 1);
    // Garden, kitchen, picnic, ...: 50, 60, 75 for a win; 15, 20, 25 for a loss.
    EXPECT_GT(l.coins, 0);
    EXPECT_EQ(l.money, money + l.coins);
    money = l.money;
    if (l.outcome == "won") {
      ++figures.won;
      lossesSinceWin = 0;
    } else {
      ++figures.lost;
      ++lossesSinceWin;
    }
  }
  figures.levels = static_cast<int>(levels.size());
  figures.money = money;
  if (!levels.empty()) {
    EXPECT_EQ(levels[0].coins,
              GardenReward(levels[0].outcome == "won" ? "winCoinReward" : "failCoinReward"));
  }
  EXPECT_EQ(Pref(prefs, "level"), std::to_string(figures.won));
  EXPECT_EQ(Pref(prefs, "money"), std::to_string(money));
  EXPECT_EQ(Pref(prefs, "Attempt"), std::to_string(lossesSinceWin));
  EXPECT_EQ(Pref(prefs, "firstGamePlayed"), "1");
  if (testing::Test::HasFailure()) ADD_FAILURE() << run.err;
  return figures;
}

TEST(AutoplayLoopTest, FiveLevelsInARowEachPaidWithTheSavesAgreeingWithTheReport) {
  const LoopFigures f = PlayTheLoop("--seconds 400 --seed 3");
  EXPECT_GE(f.levels, 5);
  // The bot wins most levels without upgrades, the garden nearly always; which ones it loses is
  // the seed's, so the losses are played on content that cannot be won below.
  EXPECT_GE(f.won, 1);
}

// Every level cut to a second, the insects standing still: the bot cannot win, and each loss is
// paid the garden's loss coins, keeps the level where it is and counts one more attempt.
TEST(AutoplayLoopTest, LostLevelsInARowEachPaidWithTheAttemptsCounted) {
  testing_support::TempDir tmp;
  const std::string content = testing_support::EditedContent(tmp.path, [](nlohmann::json& node) {
    int changed = testing_support::StopWandering(node);
    if (node.contains("levelDurationInSecond")) {
      node["levelDurationInSecond"] = 1;
      ++changed;
    }
    return changed;
  });
  const LoopFigures f = PlayTheLoop("--seconds 60 --content " + content);
  EXPECT_GE(f.lost, 3);
  EXPECT_EQ(f.won, 0);
  EXPECT_EQ(f.money, GardenReward("failCoinReward") * f.lost);
}

}  // namespace
