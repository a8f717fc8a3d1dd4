#pragma once
// Runs the game without a window at a fixed 1/60 s a frame, so the same seed and input give
// the same run every time.

#include "app/command_line.h"

namespace app {

// Returns the process exit code.
int RunHeadless(const Options& options);

}  // namespace app
