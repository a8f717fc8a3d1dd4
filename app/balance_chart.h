#pragma once
// The balance report's chart (balance.png): for each level, one bar per upgrade policy with the
// share of seeds won, and over each bar a dot with the mean share of the food eaten.

#include <string>
#include <vector>

#include "app/balance_run.h"

namespace app {

// Runs of levels 1..levelNames.size(), each labelled with its number and scene name (a designer
// thinks of "the kitchen", not of level 2); `seeds` only goes into the title. False with one line
// when the file cannot be written.
bool DrawBalanceChart(const std::string& file, const std::vector<BalanceRun>& runs,
                      const std::vector<std::string>& levelNames, int seeds, std::string& error);

// Share of the runs of `level` under `policy` that were won, and their mean share eaten (0..1);
// runs that failed count as lost with nothing eaten.
struct BalanceCell {
  int runs = 0;
  double winRate = 0;
  double eaten = 0;
};
BalanceCell SummariseCell(const std::vector<BalanceRun>& runs, int level,
                          const std::string& policy);

}  // namespace app
