#pragma once
// The windowed game loop: the window's input feeds the session, each frame is drawn at the end of
// the frame, and game time advances by the real frame time with the frame rate capped at the
// game's target (60 when it sets none). With --screenshot it instead runs --frames N frames (1 by
// default) of exactly 1/60 s, as headless runs do, writes the last one to a PNG and exits.

#include "app/command_line.h"

namespace app {

// Returns the process exit code: 0, 1 when the window or the picture fails, 2 for bad options.
int RunWindow(const Options& options);

}  // namespace app
