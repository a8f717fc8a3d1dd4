#pragma once
// --headless --replay FILE: plays a recording (app/recording.h) back. The session starts as the
// recorded one did, from its seed, its first scene and its saved data, with the view at its size;
// every frame gets the input the recorded frame had, at the same game time, so it plays frame for
// frame as it did and ends where it ended. It runs as many frames as the recording, unless
// --frames or --seconds say otherwise.
//
// The saved data it plays on is the recording's, so the player's own is never touched: it lives in
// a scratch folder removed afterwards, or in --data-dir when that names a folder without saved
// data (to look at with --prefs).

#include "app/command_line.h"

namespace app {

// Returns the process exit code: 2 for a bad recording or options, else as RunHeadless.
int RunReplay(const Options& options);

}  // namespace app
