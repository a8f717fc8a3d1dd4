#pragma once
// One run of the balance report: a level played by the bot from a prepared save, with one seed
// and one upgrade policy, and what it came to.

#include <string>
#include <vector>

#include "app/autoplay_bot.h"

namespace app {

// What the bot owns before play. "none": nothing; "lost1".."lost3": the coins that many losses at
// the level pay, spent by the bot on the cheapest upgrades; "max": every upgrade at its top level.
struct BalancePolicy {
  std::string name;
  int losses = 0;  // the lost-k policies
  bool maxed = false;
};
const std::vector<BalancePolicy>& BalancePolicies();

struct BalanceRun {
  int level = 0;  // 1 = the first level scene
  unsigned seed = 0;
  std::string policy;
  bool reported = false;  // the bot reported the level; false when the child failed
  std::string error;      // why not, when it failed
  AutoplayLevelReport report;
  double wallSeconds = 0;

  bool won() const { return reported && report.outcome == "won"; }
};

// Reads an AutoplayLevelReport::Line() back; false for any other line.
bool ParseAutoplayLine(const std::string& line, AutoplayLevelReport& out);

// balance.csv: wall time is left out so that reruns give the same file.
std::string BalanceCsvHeader();
std::string BalanceCsvRow(const BalanceRun& run);

}  // namespace app
