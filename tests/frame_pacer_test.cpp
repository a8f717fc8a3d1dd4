// The window's game frames: whatever the display's rate, the game runs 60 fixed frames for each
// second of real time, a few at most per drawn frame, and a stall is not made up for.

#include <gtest/gtest.h>

#include <cmath>

#include "app/frame_pacer.h"
#include "platform/time.h"

namespace {

constexpr double kFrame = platform::Time::kHeadlessFrameTime;

TEST(FramePacer, RunsSixtyGameFramesForEachSecondAtAnyDisplayRate) {
  for (double fps : {20.0, 26.0, 30.0, 59.94, 60.0, 144.0, 240.0}) {
    SCOPED_TRACE("display at " + std::to_string(fps) + " frames a second");
    app::FramePacer pacer(kFrame);
    long frames = 0;
    int most = 0;
    const int draws = static_cast<int>(std::lround(10.0 * fps));
    for (int i = 0; i < draws; ++i) {
      const int run = pacer.Advance(1.0 / fps);
      frames += run;
      most = std::max(most, run);
    }
    EXPECT_NEAR(static_cast<double>(frames), 600.0, 1.0);
    EXPECT_LE(most, static_cast<int>(std::ceil(60.0 / fps)));
  }
}

TEST(FramePacer, AStallRunsAFewFramesAndTheRestOfItIsDropped) {
  app::FramePacer pacer(kFrame);
  EXPECT_EQ(pacer.Advance(1.0 / 60.0), 1);
  EXPECT_EQ(pacer.Advance(2.0), app::FramePacer::kMostFramesPerDraw);
  // Back to a steady 60 Hz: one frame each, nothing of the stall left to catch up on.
  for (int i = 0; i < 10; ++i) EXPECT_LE(pacer.Advance(1.0 / 60.0), 2) << i;
  int steady = 0;
  for (int i = 0; i < 60; ++i) steady += pacer.Advance(1.0 / 60.0);
  EXPECT_EQ(steady, 60);
  // Time that cannot be real adds nothing.
  EXPECT_EQ(pacer.Advance(-1.0), 0);
  EXPECT_EQ(pacer.Advance(std::nan("")), 0);
}

}  // namespace
