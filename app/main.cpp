/*
 * Parses the command line and hands control to one mode, whose result becomes the exit code. The
 * order of the tests is the priority of the options: help and version come first, then the
 * preferences listing, the content commands, a replay, a headless run and last the window. Options
 * are changed in place when the content folder is found.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/balance_command.h"
#include "app/command_line.h"
#include "app/content_commands.h"
#include "app/content_location.h"
#include "app/game_session.h"
#include "app/headless_runner.h"
#include "app/prefs_command.h"
#include "app/replay_runner.h"
#include "app/window.h"
#include "app/window_runner.h"
#include "platform/prefs.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::ParseResult parsed = app::ParseCommandLine(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "%s\n", parsed.error.c_str());
    // Exit code 2 marks a bad command line; the later failures here return 1.
    return 2;
  }
  app::Options& options = parsed.options;
  if (options.help) {
    std::fputs(app::UsageText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::fputs(app::VersionText().c_str(), stdout);
    return 0;
  }
  if (options.prefs) return app::PrefsCommand(options);
  // These two modes skip the content lookup, and the preferences listing above returns before it,
  // so none of them fails here for a missing folder.
  if (!options.describe && !options.fixture) {
    app::ContentLocation::Found content = app::ContentLocation::Find(
        options.contentDir, app::ContentLocation::Environment::FromProcess());
    if (!content.ok()) {
      std::fprintf(stderr, "%s\n", content.error.c_str());
      return 1;
    }
    options.contentDir = content.dir;
  }
  if (options.checkContent) return app::CheckContentCommand(options);
  if (options.describe) return app::DescribeCommand(options);
  if (options.balance) return app::BalanceCommand(options);
  if (options.replayFile) return app::RunReplay(options);
  if (options.headless) return app::RunHeadless(options);
  if (!app::DisplayAvailable()) {
    if (options.screenshot) {
      std::fprintf(stderr,
                   "sinkhole: --screenshot needs a display ($DISPLAY or $WAYLAND_DISPLAY); "
                   "run it under xvfb-run\n");
      return 1;
    }
    app::Options demo = options;
    demo.headless = true;
    // Nobody can close a run without a window, so one with no limit given gets five seconds.
    if (!demo.seconds && !demo.frames) demo.seconds = 5.0;
    std::fprintf(stderr,
                 "sinkhole: no display ($DISPLAY and $WAYLAND_DISPLAY are unset); running "
                 "headless instead\n");
    return app::RunHeadless(demo);
  }
  return app::RunWindow(options);
}
