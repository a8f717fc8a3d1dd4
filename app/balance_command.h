#pragma once
// sinkhole --balance: the bot plays every level of the build, some seeds each, once per upgrade
// policy, each run in a child process, J at a time. Writes DIR/balance.csv (one row per run, the
// same on every rerun and any number of jobs), DIR/timings.csv (each run's wall time),
// DIR/balance.png (the chart), a summary line per level on standard output and a progress bar on
// standard error.

#include <string>
#include <vector>

#include "app/balance_run.h"
#include "app/command_line.h"

namespace app {

int BalanceCommand(const Options& options);

// The summary on standard output: a header, then one line per level with its win rates and
// mean share eaten under each policy.
std::string BalanceSummary(const std::vector<BalanceRun>& runs, int levels);

}  // namespace app
