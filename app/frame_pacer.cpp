#include "app/frame_pacer.h"

#include <algorithm>
#include <cmath>

namespace app {
namespace {

// Real time within this much of a whole frame counts as the whole frame: a display at exactly
// 60 Hz measures its frames a hair short or long of 1/60 s.
constexpr double kSlack = 1e-4;

}  // namespace

FramePacer::FramePacer(double frameTime, int mostPerDraw)
    : frameTime_(frameTime), mostPerDraw_(std::max(1, mostPerDraw)) {}

int FramePacer::Advance(double realSeconds) {
  if (std::isfinite(realSeconds) && realSeconds > 0.0) owed_ += realSeconds;
  int frames = static_cast<int>(std::floor((owed_ + kSlack) / frameTime_));
  frames = std::clamp(frames, 0, mostPerDraw_);
  // A frame taken a hair early is owed back (owed_ may dip below 0 by the slack).
  owed_ -= frames * frameTime_;
  // What a stall left beyond that is dropped: at most one frame stays owed.
  owed_ = std::min(owed_, frameTime_);
  return frames;
}

}  // namespace app
