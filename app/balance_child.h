#pragma once
// Plays one balance run in a child process of the program itself (headless, the bot playing from
// a prepared save), so that no process-wide state of one run reaches another and runs can go on
// side by side.

#include <filesystem>
#include <string>

#include "app/balance_content.h"
#include "app/balance_run.h"

namespace app {

struct BalanceChildSetup {
  std::string program;            // the sinkhole executable
  std::string contentDir;         // passed on as --content
  std::filesystem::path scratch;  // a folder for the run's save, removed afterwards
};

// Runs the level until the bot reports it, then ends the child. A child that fails or stops
// without a report gives a run with `reported` false and its last line of standard error.
BalanceRun RunBalanceChild(const BalanceChildSetup& setup, const BalanceLevel& level,
                           int levelNumber, unsigned seed, const BalancePolicy& policy);

}  // namespace app
