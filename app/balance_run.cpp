/*
 * Holds the table of policies and the text forms of a run: it reads the bot's report line into a
 * report and writes runs as rows of balance.csv. The header and both kinds of row must keep the
 * same 15 columns in the same order.
 */
#include "app/balance_run.h"

#include <cstdio>

namespace app {

// Built on the first call and kept until the program ends, so callers may hold the reference and
// refer to a policy by its index.
const std::vector<BalancePolicy>& BalancePolicies() {
  static const std::vector<BalancePolicy> policies = {
      {"none", 0, false},  {"lost1", 1, false}, {"lost2", 2, false},
      {"lost3", 3, false}, {"max", 0, true},
  };
  return policies;
}

// Fills a local report and copies it at the end, so `out` is untouched when the line does not
// match.
bool ParseAutoplayLine(const std::string& line, AutoplayLevelReport& out) {
  AutoplayLevelReport r;
  char outcome[32] = {0};
  int consumed = 0;
  // `n` counts the fields read: 10 up to the upgrades, 13 with outcome, food and fired. %n is not
  // counted; it stores where the fired number ended.
  const int n =
      std::sscanf(line.c_str(),
                  "autoplay: level %d: insects %d/%d, power %f/%f, size %d, time %lf s, "
                  "upgrades time %d size %d power %d, outcome %31[a-z], food %d%%, "
                  "fired %d%n",
                  &r.level, &r.insectsCollected, &r.insectsTotal, &r.powerCollected, &r.powerTotal,
                  &r.sizeLevel, &r.seconds, &r.upgrades.time, &r.upgrades.size, &r.upgrades.power,
                  outcome, &r.foodPercent, &r.insectsFired, &consumed);
  // A level still being played when the run stopped has no outcome fragment.
  if (n < 10) return false;
  r.outcome = outcome;
  // The coins part is optional and is read from where the first scan stopped; without it `paid`
  // keeps its default.
  if (n == 13 && consumed > 0 &&
      std::sscanf(line.c_str() + consumed, ", coins %d, money %d", &r.coinsPaid, &r.money) == 2)
    r.paid = true;
  out = r;
  return true;
}

std::string BalanceCsvHeader() {
  return "level,seed,policy,upgrade_time,upgrade_size,upgrade_power,won,outcome,food_share,"
         "insects_collected,insects_total,power_collected,power_total,size_level,"
         "phase_one_seconds\n";
}

std::string BalanceCsvRow(const BalanceRun& run) {
  const AutoplayLevelReport& r = run.report;
  char buf[512];
  if (!run.reported) {
    // A failed run keeps its row, with the measurements empty and `won` at 0, so the columns still
    // line up.
    std::snprintf(buf, sizeof buf, "%d,%u,%s,,,,0,failed,,,,,,,\n", run.level, run.seed,
                  run.policy.c_str());
    return buf;
  }
  std::snprintf(buf, sizeof buf, "%d,%u,%s,%d,%d,%d,%d,%s,%.2f,%d,%d,%.0f,%.0f,%d,%.1f\n",
                run.level, run.seed, run.policy.c_str(), r.upgrades.time, r.upgrades.size,
                r.upgrades.power, run.won() ? 1 : 0, r.outcome.c_str(), r.foodPercent / 100.0,
                r.insectsCollected, r.insectsTotal, r.powerCollected, r.powerTotal, r.sizeLevel,
                r.seconds);
  return buf;
}

}  // namespace app
