#pragma once
// What the balance report needs to know of the shipped levels, read straight from the content
// files: each level scene's loss reward and the upgrades its shop sells, and the save a run
// starts from.

#include <filesystem>
#include <string>
#include <vector>

#include "app/balance_run.h"

namespace app {

struct BalanceUpgrade {
  std::string itemName;
  int maxLevel = 0;  // the last entry of valuesByLevel
};

struct BalanceLevel {
  std::string scene;       // its name in build.json
  int buildIndex = 0;      // for --scene
  int failCoinReward = 0;  // what a loss pays
  std::vector<BalanceUpgrade> upgrades;
  std::vector<std::string> tutorials;  // the tutName of every tutorial step in the scene
};

// The level scenes of the build in the order a fresh save plays them (every scene after the boot
// scene). False with
// one line naming the file when something cannot be read.
bool ReadBalanceLevels(const std::filesystem::path& contentDir, std::vector<BalanceLevel>& out,
                       std::string& error);

// Writes the save a player reaching `level` under `policy` has into `dataDir` (made if missing):
// the levels before it won, the first game played, the losses tried there and their coins, or
// every upgrade at its top level. Its tutorials are done: the report weighs the level, not them.
void WriteBalanceSave(const std::filesystem::path& dataDir, int levelNumber,
                      const BalanceLevel& level, const BalancePolicy& policy);

}  // namespace app
