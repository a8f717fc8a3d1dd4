/*
 * Keeps one clock state for the whole process, created on first use.
 */
#include "platform/time.h"

namespace platform {

Time::State& Time::state() {
  static State s;
  return s;
}

}  // namespace platform
