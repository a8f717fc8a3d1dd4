#pragma once
// SQLite's heap for this process: blocks SQLite frees are kept by size and handed out again, so a
// write during play, whose statement builds the same records and cursors every time, reaches
// malloc only until the first few writes have filled the lists. (Debian's SQLite is built without
// lookaside, the per-connection pool that would otherwise serve these.)
//
// Must come before SQLite's first use in the process; later it changes nothing.

namespace platform {

void InstallSqliteHeap();

}  // namespace platform
