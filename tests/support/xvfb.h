#pragma once
// The start of a command line that runs a program under a fresh X server.
//
// `xvfb-run -a` alone starts every search for a free display at 99, so test programs started
// together by a parallel ctest race for the same number and one of them fails to start its
// server. Each call here starts the search at its own number, spread by process id.

#include <unistd.h>

#include <string>

namespace testing_support {

inline std::string XvfbRun() {
  static int calls = 0;
  const int start = 100 + static_cast<int>(getpid() % 1000) * 8 + (calls++ % 8);
  return "xvfb-run -a -n " + std::to_string(start) + " -s '-screen 0 1280x1024x24' ";
}

}  // namespace testing_support
