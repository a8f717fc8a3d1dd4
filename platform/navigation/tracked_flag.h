#pragma once
// Whether a navigation source (a surface or an obstacle) is counted by the navigation world now.
// A copied component starts uncounted: the copy is not in the world's lists until enabled.

namespace platform {

struct TrackedFlag {
  bool on = false;
  TrackedFlag() = default;
  TrackedFlag(const TrackedFlag&) {}
  TrackedFlag& operator=(const TrackedFlag&) { return *this; }
};

}  // namespace platform
