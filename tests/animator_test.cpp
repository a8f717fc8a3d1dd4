// The animator's pose against the plain formulas it keeps results of: the walk cycle wrapped with
// fmod, the stride eased with exp of the frame time, and the parameters looked up by name, over
// frame times that change, a WalkSpeed set only after other parameters and after the first
// frames, and triggers set on some frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/animation.h"

namespace {

using platform::Animator;

constexpr float kTwoPi = 6.28318530718f;

// The pose as the formulas give it, frame by frame.
struct ReferencePose {
  float phase = 0.0f, stride = 0.0f, tuck = 0.0f, tuckTarget = 0.0f;

  void Advance(const Animator& a, float walkSpeed, bool walk, bool fall, float dt) {
    dt *= a.speed;
    if (walk) tuckTarget = 0.0f;
    if (fall) tuckTarget = 1.0f;
    const float w = std::clamp(walkSpeed, 0.0f, 2.0f);
    const float ease = 1.0f - std::exp(-dt * 10.0f);
    stride += (std::min(w, 1.0f) - stride) * ease;
    phase = std::fmod(phase + w * a.strideRate * kTwoPi * dt, kTwoPi);
    const float step = a.tuckTime > 0 ? dt / a.tuckTime : 1.0f;
    if (tuck < tuckTarget) tuck = std::min(tuckTarget, tuck + step);
    if (tuck > tuckTarget) tuck = std::max(tuckTarget, tuck - step);
  }
};

struct Frame {
  float dt;
  float walkSpeed;  // negative: WalkSpeed not set this frame
  const char* trigger;
};

TEST(AnimatorTest, PoseMatchesTheFormulasFrameForFrame) {
  struct Case {
    const char* name;
    float speed;
    std::vector<Frame> frames;
  };
  std::vector<Frame> steady, changing, wrapping;
  for (int i = 0; i < 300; ++i) {
    steady.push_back({1.0f / 60.0f, i < 20 ? -1.0f : 0.8f,
                      i == 40   ? "Fall"
                      : i == 90 ? "Walk"
                                : ""});
    changing.push_back({i % 3 == 0   ? 0.02f
                        : i % 3 == 1 ? 1.0f / 60.0f
                                     : 0.0f,
                        float(i % 7) * 0.35f,
                        i % 50 == 10   ? "Fall"
                        : i % 50 == 30 ? "Walk"
                                       : ""});
    // One and a half turns a frame, then three, then backwards through zero.
    wrapping.push_back({i < 100 ? 0.1f : i < 150 ? 0.2f : -0.05f, 2.0f, ""});
  }
  const Case cases[] = {
      {"steady frames, WalkSpeed set late", 1.0f, steady},
      {"changing and zero frame times", 1.0f, changing},
      {"a turn or more per frame, and backwards", 3.0f, wrapping},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Animator a;
    a.speed = c.speed;
    a.SetFloat("InsectID", 2.0f);  // WalkSpeed is not the first parameter
    ReferencePose ref;
    float walkSpeed = 0.0f;
    for (size_t i = 0; i < c.frames.size(); ++i) {
      const Frame& f = c.frames[i];
      if (f.walkSpeed >= 0.0f) {
        a.SetFloat("WalkSpeed", f.walkSpeed);
        walkSpeed = f.walkSpeed;
      }
      const std::string trigger = f.trigger;
      if (!trigger.empty()) a.SetTrigger(trigger);
      a.Advance(f.dt);
      ref.Advance(a, walkSpeed, trigger == "Walk", trigger == "Fall", f.dt);
      ASSERT_EQ(a.legPose().phase, ref.phase) << "frame " << i;
      ASSERT_EQ(a.legPose().stride, ref.stride) << "frame " << i;
      ASSERT_EQ(a.legPose().tuck, ref.tuck) << "frame " << i;
    }
    EXPECT_EQ(a.GetFloat("WalkSpeed"), walkSpeed);
    EXPECT_EQ(a.GetFloat("InsectID"), 2.0f);
  }
}

TEST(AnimatorTest, TriggersAreConsumedOnlyWhenUsedAndACopyKeepsItsParameters) {
  Animator a;
  a.SetTrigger("Jump");  // no use for it: it stays set
  a.SetTrigger("Fall");
  a.Advance(0.1f);
  EXPECT_TRUE(a.falling());
  EXPECT_TRUE(a.GetTrigger("Jump"));
  EXPECT_FALSE(a.GetTrigger("Fall"));

  a.SetFloat("WalkSpeed", 1.0f);
  a.Advance(0.1f);
  auto copy = a.Clone();
  auto& b = static_cast<Animator&>(*copy);
  b.SetFloat("WalkSpeed", 0.25f);
  EXPECT_EQ(b.GetFloat("WalkSpeed"), 0.25f);
  EXPECT_EQ(a.GetFloat("WalkSpeed"), 1.0f);
  const float before = b.legPose().phase;
  b.Advance(0.1f);
  EXPECT_FLOAT_EQ(b.legPose().phase,
                  std::fmod(before + 0.25f * b.strideRate * kTwoPi * 0.1f, kTwoPi));
}

}  // namespace
