#pragma once
// The program's command line: parsed into options, or one error line for standard error.

#include <optional>
#include <string>
#include <vector>

#include "app/autoplay_shop.h"

namespace app {

struct Options {
  bool headless = false;
  bool help = false;
  bool version = false;
  bool prefs = false;
  std::optional<double> seconds;
  std::optional<long> frames;
  unsigned seed = 1;
  std::optional<std::string> inputFile;
  std::optional<std::string> dataDir;
  bool autoplay = false;
  // --bot-upgrades: what the bot buys before play; cheapest when not given.
  std::optional<UpgradePolicy> botUpgrades;
  std::optional<int> scene;
  // The window (ignored headless).
  int windowWidth = 540;
  int windowHeight = 960;
  std::optional<std::string> screenshot;  // write the last frame here and exit
  bool debugDraw = false;                 // physics shapes and navigation mesh over the scene
  std::optional<std::string> fixture;     // a renderer test scene instead of the build
  // Content.
  std::optional<std::string> contentDir;  // --content DIR: where build.json lives
  bool checkContent = false;              // --check-content [DIR]: validate and exit
  std::optional<std::string> describe;    // --describe TYPE: list a type's fields and exit
  std::optional<std::string> dumpState;   // --dump-state FILE: the active scene when the run ends
  std::optional<std::string> recordFile;  // --record FILE: write the session as a recording
  std::optional<std::string> replayFile;  // --replay FILE: play a recording back, headless
  // --balance: the bot plays every level, some seeds, once per upgrade policy (balance_command.h).
  bool balance = false;
  std::optional<int> balanceLevels;     // --levels N: only the first N levels
  int balanceSeeds = 5;                 // --seeds K
  std::optional<unsigned> balanceJobs;  // --jobs J: runs side by side (default: all cores)
  std::string balanceOut = "balance";   // --out DIR
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line is good
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();    // --help
std::string VersionText();  // --version: the version CMake's project() declares

}  // namespace app
