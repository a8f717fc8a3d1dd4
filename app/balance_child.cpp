/*
 * Plays one level in a child process and turns its stderr into a BalanceRun. It writes a save into
 * a scratch directory of its own, starts the program on it, and reads lines until one parses as
 * the autoplay report or the stream ends. The child is then killed if it reported, reaped in
 * either case, and its directory removed.
 */
#include "app/balance_child.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <vector>

extern char** environ;

namespace app {

BalanceRun RunBalanceChild(const BalanceChildSetup& setup, const BalanceLevel& level,
                           int levelNumber, unsigned seed, const BalancePolicy& policy) {
  namespace fs = std::filesystem;
  BalanceRun run;
  run.level = levelNumber;
  run.seed = seed;
  run.policy = policy.name;
  const auto started = std::chrono::steady_clock::now();

  // Level, seed and policy are all in the name, so runs that differ in any of them do not share a
  // save: level 2 with seed 7 gives "2-7-" and the policy's name.
  const fs::path dataDir = setup.scratch / (std::to_string(levelNumber) + "-" +
                                            std::to_string(seed) + "-" + policy.name);
  std::error_code ec;
  fs::remove_all(dataDir, ec);
  fs::create_directories(dataDir, ec);
  WriteBalanceSave(dataDir, levelNumber, level, policy);

  // A level is about a hundred seconds of play; the limit only stops a run that hangs.
  std::vector<std::string> args = {setup.program,
                                   "--headless",
                                   "--autoplay",
                                   "--bot-upgrades",
                                   policy.losses > 0 ? "cheapest" : "none",
                                   "--scene",
                                   std::to_string(level.buildIndex),
                                   "--seed",
                                   std::to_string(seed),
                                   "--data-dir",
                                   dataDir.string(),
                                   "--content",
                                   setup.contentDir,
                                   "--seconds",
                                   "900"};
  // These pointers lead into the strings of args, which must stay unchanged until the spawn; the
  // null marks the end of the list.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int pipeFds[2];
  // Close-on-exec drops both pipe ends in the child, which keeps just the copy that dup2 makes as
  // its stderr.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    run.error = "cannot make a pipe";
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, setup.program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held a write end, read would never see the end of the stream after the child
  // exits.
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    run.error = "cannot start " + setup.program;
    return run;
  }

  std::string pending, lastLine;
  char buf[4096];
  bool done = false;
  while (!done) {
    const ssize_t n = read(pipeFds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // A read can stop in mid-line or bring several lines: "ab\ncd" yields "ab" and keeps "cd" for
    // the next read.
    pending.append(buf, static_cast<size_t>(n));
    size_t end;
    while (!done && (end = pending.find('\n')) != std::string::npos) {
      std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      if (line.rfind("autoplay: level ", 0) == 0 && ParseAutoplayLine(line, run.report)) {
        run.reported = true;
        done = true;
      } else if (!line.empty()) {
        lastLine = line;
      }
    }
  }
  // Past its report the child goes on to the next level, which is no part of this run.
  if (done) kill(pid, SIGKILL);
  close(pipeFds[0]);
  int status = 0;
  // The child must be gone before its directory is removed below, and a wait cut short by a signal
  // is taken up again.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!run.reported) {
    run.error = lastLine.empty() ? "the run ended without a report" : lastLine;
  }
  fs::remove_all(dataDir, ec);
  run.wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return run;
}

}  // namespace app
