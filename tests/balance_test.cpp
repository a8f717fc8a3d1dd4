// The balance report: its reading of the bot's report line, the saves its runs start from, the
// shipped levels it plays, and a whole report being the same for any number of jobs.

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "app/balance_command.h"
#include "app/balance_content.h"
#include "app/balance_run.h"
#include "app/command_line.h"
#include "game_flow/save_keys.h"
#include "game_flow/scene_loader.h"
#include "platform/prefs.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

using app::AutoplayLevelReport;

// A file that cannot be opened reads as an empty string instead of failing, so comparing two
// results proves nothing unless their content is checked too.
std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Sends three states of one report through text and back: ended and paid, ended but unpaid, and
// still being played. The last two are copies of `won` that keep its coin figures, so the outcome
// and the paid flag alone set them apart.
TEST(BalanceReportLine, ReadsBackWhatTheBotWrites) {
  AutoplayLevelReport won;
  won.level = 2;
  won.insectsCollected = 14;
  won.insectsTotal = 17;
  won.powerCollected = 40.5f;
  won.powerTotal = 44;
  won.sizeLevel = 3;
  won.seconds = 58.2;
  won.upgrades = {1, 2, 3};
  won.outcome = "won";
  won.foodPercent = 130;
  won.insectsFired = 14;
  won.paid = true;
  won.coinsPaid = 60;
  won.money = 120;
  AutoplayLevelReport unpaid = won;
  unpaid.outcome = "lost";
  unpaid.paid = false;
  AutoplayLevelReport unfinished = won;
  unfinished.outcome.clear();
  unfinished.paid = false;

  for (const AutoplayLevelReport& sent : {won, unpaid, unfinished}) {
    SCOPED_TRACE(sent.Line());
    AutoplayLevelReport read;
    ASSERT_TRUE(app::ParseAutoplayLine(sent.Line(), read));
    // Printing the parsed report again and comparing the text covers whatever the line carries,
    // without stumbling over digits that printing a float may drop.
    EXPECT_EQ(read.Line(), sent.Line());
    EXPECT_EQ(read.upgrades.power, sent.upgrades.power);
    EXPECT_EQ(read.outcome, sent.outcome);
  }
  AutoplayLevelReport read;
  // Text that must be refused: nothing at all, a level that is not a number, another message of
  // the program, and a report broken off after its insect count.
  for (const char* other : {"", "autoplay: level x", "sinkhole: content/scenes/garden.json: bad",
                            "autoplay: level 1: insects 3/4"}) {
    EXPECT_FALSE(app::ParseAutoplayLine(other, read)) << other;
  }
}

TEST(BalanceContent, ReadsTheShippedLevelsAndWritesEachPolicysSave) {
  std::vector<app::BalanceLevel> levels;
  std::string error;
  ASSERT_TRUE(app::ReadBalanceLevels(SINKHOLE_SOURCE_DIR "/content", levels, error)) << error;
  // In the order a fresh save meets them, each at the build index the boot scene opens.
  ASSERT_EQ(levels.size(), 3u);
  const char* played[] = {"garden", "kitchen", "picnic"};
  for (size_t i = 0; i < levels.size(); ++i) {
    EXPECT_EQ(levels[i].scene, played[i]);
    EXPECT_EQ(levels[i].buildIndex, game::SceneLoader::LevelSceneFor(static_cast<int>(i), 4));
    EXPECT_GT(levels[i].failCoinReward, 0) << levels[i].scene;
    ASSERT_EQ(levels[i].upgrades.size(), 3u) << levels[i].scene;
    for (const app::BalanceUpgrade& u : levels[i].upgrades) EXPECT_EQ(u.maxLevel, 4) << u.itemName;
  }

  namespace keys = game::save_keys;
  const app::BalanceLevel& kitchen = levels[1];
  for (const app::BalancePolicy& policy : app::BalancePolicies()) {
    SCOPED_TRACE(policy.name);
    testing_support::TempDir dir;
    // Level numbers count from 1 but `levels` from 0, so level 2 goes with levels[1], the kitchen.
    app::WriteBalanceSave(dir.path, 2, kitchen, policy);
    platform::PreferenceStore store(dir.path);
    EXPECT_EQ(store.GetInt(keys::kLevel), 1);  // level 1 won
    EXPECT_EQ(store.GetInt(keys::kFirstGamePlayed), 1);
    // The money is what the policy's losses would have paid at this level: with a loss reward of
    // 20, three losses give 60. Maxed upgrades take nothing off it.
    EXPECT_EQ(store.GetInt(keys::kMoney), policy.losses * kitchen.failCoinReward);
    for (const app::BalanceUpgrade& u : kitchen.upgrades)
      EXPECT_EQ(store.GetInt(keys::UpgradeLevelKey(u.itemName)), policy.maxed ? u.maxLevel : 0);
    // A player who reaches the level has walked through its tutorials.
    EXPECT_EQ(store.GetInt(keys::TutorialCompletedKey("upgradeButtons")), 1);
    EXPECT_EQ(store.GetInt(keys::TutorialCompletedKey("fireButton")), 1);
  }

  testing_support::TempDir broken;
  std::ofstream(std::filesystem::path(broken.path) / "build.json")
      << "{ \"scenes\": [\"boot\", \"nowhere\"] }";
  EXPECT_FALSE(app::ReadBalanceLevels(broken.path, levels, error));
  EXPECT_NE(error.find("nowhere.json"), std::string::npos) << error;
}

TEST(BalanceCommandLine, OptionsBelongToTheReport) {
  auto parse = [](std::vector<std::string> args) { return app::ParseCommandLine(args); };
  const app::ParseResult good =
      parse({"--balance", "--levels", "2", "--seeds", "3", "--jobs", "4", "--out", "x"});
  // Stops the test on a refused command line, before the optional values below are dereferenced.
  ASSERT_EQ(good.error, "");
  EXPECT_EQ(*good.options.balanceLevels, 2);
  EXPECT_EQ(good.options.balanceSeeds, 3);
  EXPECT_EQ(*good.options.balanceJobs, 4u);
  EXPECT_EQ(good.options.balanceOut, "x");
  // Three ways to be refused: an option without the --balance it belongs to, a job count of zero,
  // and an option whose value is missing.
  EXPECT_NE(parse({"--seeds", "3"}).error.find("--seeds needs --balance"), std::string::npos);
  EXPECT_NE(parse({"--balance", "--jobs", "0"}).error.find("--jobs: '0'"), std::string::npos);
  EXPECT_NE(parse({"--balance", "--out"}).error.find("--out needs a directory"), std::string::npos);
}

// Plays the first level for real: one seed under every policy, on one job and on three.
TEST(BalanceCommand, SameReportOnAnyNumberOfJobs) {
  testing_support::TempDir dir;
  std::string csv[2];
  const char* jobs[] = {"1", "3"};
  for (int i = 0; i < 2; ++i) {
    // Each pass writes to its own directory, named after its job count, so the second report
    // cannot overwrite the first.
    const std::string out = (std::filesystem::path(dir.path) / jobs[i]).string();
    const testing_support::RunResult r = testing_support::RunProgram(
        std::string("--balance --levels 1 --seeds 1 --jobs ") + jobs[i] + " --out " + out,
        dir.path);
    ASSERT_EQ(r.code, 0) << r.err;
    csv[i] = ReadAll(std::filesystem::path(out) / "balance.csv");
    EXPECT_TRUE(std::filesystem::file_size(std::filesystem::path(out) / "balance.png") > 1000);
    EXPECT_NE(r.out.find("\n    1 "), std::string::npos) << r.out;  // the level's summary line
    // One level times one seed times five policies makes five runs.
    EXPECT_NE(r.err.find("5/5 runs"), std::string::npos) << r.err;  // the progress bar
  }
  // The tables must match byte for byte, so the order of the rows may not depend on which job
  // finishes first.
  EXPECT_EQ(csv[0], csv[1]);
  // The header and one row per policy, each reported and with its upgrades in force.
  EXPECT_EQ(std::count(csv[0].begin(), csv[0].end(), '\n'), 6);
  EXPECT_EQ(csv[0].find("failed"), std::string::npos) << csv[0];
  // The leading newline ties the match to the start of a row; the three numbers after the policy's
  // name are its upgrade levels.
  EXPECT_NE(csv[0].find("\n1,1,max,4,4,4,"), std::string::npos) << csv[0];
  EXPECT_NE(csv[0].find("\n1,1,none,0,0,0,"), std::string::npos) << csv[0];
}

}  // namespace
