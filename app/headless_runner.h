#pragma once
// Runs the game without a window at a fixed 1/60 s a frame, so the same seed and input give
// the same run every time.

#include <functional>

#include "app/command_line.h"
#include "app/game_session.h"

namespace app {

// Returns the process exit code. `extras` come before the bot's and the recorder's (a replay
// feeds its input through them); `afterFrame` runs after each frame (a replay draws there what the
// recorded window drew).
int RunHeadless(const Options& options, SessionExtras extras = {},
                const std::function<void()>& afterFrame = {});

}  // namespace app
