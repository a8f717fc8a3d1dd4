/*
 * Plans the runs of the balance report, plays them on a pool of threads and writes the results.
 * BalanceCommand lists level by seed by policy, and the workers draw indexes into that list from a
 * shared atomic counter. A finished run goes into the slot with its own index, so the order of the
 * results doesn't depend on which child ends first. Meanwhile the calling thread redraws the
 * progress under the mutex that guards the results and the count. Once the count reaches the
 * plan's size it joins the workers, writes the files and prints the summary.
 */
#include "app/balance_command.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <thread>

#include "app/balance_chart.h"
#include "app/balance_child.h"
#include "app/balance_content.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// One run still to be played. `levelNumber` counts from 1, so its level sits at levelNumber - 1;
// `policy` is an index into BalancePolicies().
struct Planned {
  int levelNumber = 0;
  unsigned seed = 0;
  size_t policy = 0;
};

// The time left assumes the average pace so far: 10 of 40 runs after 20 s gives 20 / 10 * 30 = 60
// s, with 30 * 10 / 40 = 7 marks in the bar. With no run done there is no pace to divide by, so
// the time is left out.
std::string ProgressBar(size_t done, size_t total, double elapsed) {
  const int width = 30;
  // Rounds down, so the bar is full only when all runs are done; a total of 0 counts as full
  // instead of dividing by it.
  const int filled = total ? static_cast<int>(width * done / total) : width;
  std::string bar(static_cast<size_t>(filled), '#');
  bar.append(static_cast<size_t>(width - filled), '.');
  char buf[160];
  if (done == 0) {
    std::snprintf(buf, sizeof buf, "balance [%s] %zu/%zu runs", bar.c_str(), done, total);
  } else {
    const double left = elapsed / done * (total - done);
    std::snprintf(buf, sizeof buf, "balance [%s] %zu/%zu runs, %.0f s left", bar.c_str(), done,
                  total, left);
  }
  return buf;
}

// The stream is tested after close() because buffered text may fail to reach the disk only then. A
// file that could not be opened ends in the same message.
bool WriteFile(const fs::path& file, const std::string& text, std::string& error) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    error = "sinkhole: " + file.string() + ": cannot be written";
    return false;
  }
  return true;
}

}  // namespace

std::string BalanceSummary(const std::vector<BalanceRun>& runs, int levels) {
  const auto& policies = BalancePolicies();
  std::string out = "level";
  for (const BalancePolicy& p : policies) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "  %-6s won/eaten", p.name.c_str());
    out += buf;
  }
  out += "\n";
  for (int level = 1; level <= levels; ++level) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%5d", level);
    out += buf;
    for (const BalancePolicy& p : policies) {
      const BalanceCell cell = SummariseCell(runs, level, p.name);
      // The shares become percentages, 0.4 printing as 40%. A cell is 2 + 9 + 1 + 1 + 4 + 1 = 18
      // characters wide, as is a header column (2 + 6 + 1 + 9); change both formats together.
      std::snprintf(buf, sizeof buf, "  %9.0f%%/%4.0f%%", cell.winRate * 100, cell.eaten * 100);
      out += buf;
    }
    out += "\n";
  }
  return out;
}

// Returns 1 when the setup fails, a file cannot be written or a run fails. A failed run does not
// stop the others, and the report is still written with it.
int BalanceCommand(const Options& options) {
  std::string error;
  const std::string contentDir = options.contentDir.value_or(SINKHOLE_CONTENT_DIR);
  std::vector<BalanceLevel> levels;
  if (!ReadBalanceLevels(contentDir, levels, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // --levels can only shorten the list; a number above the build's levels leaves them all.
  if (options.balanceLevels && *options.balanceLevels < static_cast<int>(levels.size()))
    levels.resize(static_cast<size_t>(*options.balanceLevels));
  const int seeds = options.balanceSeeds;
  const fs::path outDir = options.balanceOut;
  std::error_code ec;
  // The error code is not looked at: the test below decides, so a folder that already exists is
  // fine.
  fs::create_directories(outDir, ec);
  if (!fs::is_directory(outDir)) {
    std::fprintf(stderr, "sinkhole: --out: '%s' cannot be made a directory\n",
                 outDir.string().c_str());
    return 1;
  }
  // mkdtemp writes the folder's final name over the X's, so this must be a writable array and not
  // a pointer to a literal.
  char scratchTemplate[] = "/tmp/sinkhole-balance-XXXXXX";
  if (!mkdtemp(scratchTemplate)) {
    std::fprintf(stderr, "sinkhole: cannot make a scratch folder in /tmp\n");
    return 1;
  }
  BalanceChildSetup setup;
  // The link names the running executable, so the children run the same program however this one
  // was found.
  setup.program = fs::read_symlink("/proc/self/exe", ec).string();
  setup.contentDir = fs::absolute(contentDir, ec).string();
  setup.scratch = scratchTemplate;

  const auto& policies = BalancePolicies();
  std::vector<Planned> plan;
  // The policy changes fastest, then the seed, then the level: with 5 seeds and 5 policies, level
  // 2, seed 1, "none" is index 25. The rows of the CSV files come in this order.
  for (size_t l = 0; l < levels.size(); ++l)
    for (int s = 1; s <= seeds; ++s)
      for (size_t p = 0; p < policies.size(); ++p)
        plan.push_back({static_cast<int>(l) + 1, static_cast<unsigned>(s), p});
  // The slots exist before a worker starts, so the vector never grows while threads use it. The
  // plan has at least one entry, as the level reader refuses a build without levels; the division
  // by its size below relies on that.
  std::vector<BalanceRun> runs(plan.size());

  // hardware_concurrency() may return 0 when the count is unknown, hence the floor of 1.
  unsigned jobs = options.balanceJobs.value_or(std::max(1u, std::thread::hardware_concurrency()));
  // More workers than runs would have nothing to do: 8 jobs for 3 runs become 3.
  jobs = std::max(1u, std::min<unsigned>(jobs, static_cast<unsigned>(plan.size())));
  std::atomic<size_t> next{0};
  size_t done = 0;
  std::mutex mutex;
  std::condition_variable changed;
  const auto started = std::chrono::steady_clock::now();
  std::vector<std::thread> workers;
  for (unsigned j = 0; j < jobs; ++j) {
    workers.emplace_back([&] {
      // fetch_add gives an index to one worker alone; a worker stops when it draws one past the
      // end.
      for (size_t i; (i = next.fetch_add(1)) < plan.size();) {
        const Planned& p = plan[i];
        // Played without the lock, which is taken just to store the result; holding it here would
        // make the runs go one after another.
        BalanceRun run = RunBalanceChild(setup, levels[static_cast<size_t>(p.levelNumber - 1)],
                                         p.levelNumber, p.seed, policies[p.policy]);
        std::lock_guard lock(mutex);
        runs[i] = std::move(run);
        ++done;
        changed.notify_one();
      }
    });
  }
  const bool tty = isatty(STDERR_FILENO);
  {
    std::unique_lock lock(mutex);
    // No tenth from 0 to 10 equals this, so a log gets its first line at once.
    size_t shown = static_cast<size_t>(-1);
    while (true) {
      const double elapsed =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      // On a terminal the bar is redrawn in place; in a log, a line at each tenth.
      if (tty) {
        // \r goes back to the line's start and \033[K clears the rest, so a shorter text leaves no
        // tail of the longer one.
        std::fprintf(stderr, "\r%s\033[K", ProgressBar(done, plan.size(), elapsed).c_str());
      } else if (done * 10 / plan.size() != shown) {
        shown = done * 10 / plan.size();
        std::fprintf(stderr, "%s\n", ProgressBar(done, plan.size(), elapsed).c_str());
      }
      if (done == plan.size()) break;
      // Waiting releases the mutex so that workers can store results. The timeout refreshes the
      // time left even when no run ends, and a wake-up without news just redraws.
      changed.wait_for(lock, std::chrono::milliseconds(250));
    }
    if (tty) std::fprintf(stderr, "\n");
  }
  // The workers hold references to locals of this function, so they must end before it goes on to
  // return.
  for (std::thread& w : workers) w.join();
  fs::remove_all(setup.scratch, ec);
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  std::string csv = BalanceCsvHeader(), timings = "level,seed,policy,wall_seconds\n";
  int failed = 0;
  for (const BalanceRun& run : runs) {
    csv += BalanceCsvRow(run);
    char buf[128];
    std::snprintf(buf, sizeof buf, "%d,%u,%s,%.3f\n", run.level, run.seed, run.policy.c_str(),
                  run.wallSeconds);
    timings += buf;
    if (!run.reported) {
      ++failed;
      std::fprintf(stderr, "sinkhole: balance run level %d seed %u policy %s failed: %s\n",
                   run.level, run.seed, run.policy.c_str(), run.error.c_str());
    }
  }
  std::vector<std::string> levelNames;
  for (const BalanceLevel& level : levels) levelNames.push_back(level.scene);
  // Stops at the first file that fails, which leaves that file's message in `error`.
  if (!WriteFile(outDir / "balance.csv", csv, error) ||
      !WriteFile(outDir / "timings.csv", timings, error) ||
      !DrawBalanceChart((outDir / "balance.png").string(), runs, levelNames, seeds, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::fputs(BalanceSummary(runs, static_cast<int>(levels.size())).c_str(), stdout);
  std::printf("%zu runs on %u jobs in %.1f s; wrote %s, %s and %s\n", runs.size(), jobs, wall,
              (outDir / "balance.csv").string().c_str(), (outDir / "balance.png").string().c_str(),
              (outDir / "timings.csv").string().c_str());
  return failed == 0 ? 0 : 1;
}

}  // namespace app
