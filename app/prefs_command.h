#pragma once
// `sinkhole --prefs`: the saved preferences as key<TAB>int|float<TAB>value lines.

#include "app/command_line.h"

namespace app {

// Lists the store of the data directory on standard output without creating, changing or moving
// anything; warnings go to standard error. 0, or 1 with one line when there is no store to list.
int PrefsCommand(const Options& options);

}  // namespace app
