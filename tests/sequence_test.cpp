// Timed sequences: waits and their overshoot, ownership, and the ways a sequence ends.

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/scene_loading.h"
#include "platform/sequence.h"
#include "platform/time.h"

using namespace platform;

namespace {

// 60 of these make one second of game time, which is how the tests below turn waits into frame
// counts.
constexpr double kFrame = 1.0 / 60.0;

// Holds the routines under test and records which steps ran and when. A routine writes to the
// Runner it was called on, even when another Runner starts it.
class Runner : public Component {
  SINKHOLE_COMPONENT(Runner)
 public:
  std::vector<std::string> log;
  std::vector<double> stamps;
  int steps = 0;
  bool finished = false;

  // Each wait starts when the one before it resumed, not on a fixed second, so a late frame pushes
  // back every later stamp.
  Routine Countdown(int seconds) {
    for (int i = 0; i < seconds; ++i) {
      co_await Wait(1.0);
      stamps.push_back(Time::timeAsDouble());
    }
    finished = true;
  }
  // Counts before it waits: starting it gives one step at once, then one for each frame that
  // resumes it.
  Routine Ticker() {
    for (;;) {
      ++steps;
      co_await NextFrame();
    }
  }
  Routine Inner() {
    log.push_back("inner start");
    co_await Wait(0.1);
    log.push_back("inner end");
  }
  Routine Outer() {
    log.push_back("outer start");
    co_await Inner();
    log.push_back("outer end");
  }
  Routine WaitZero() {
    log.push_back("before " + std::to_string(Time::frameCount()));
    co_await Wait(0);
    log.push_back("after " + std::to_string(Time::frameCount()));
  }
  Routine DeactivateSelfThenContinue() {
    gameObject().SetActive(false);
    log.push_back("same step goes on");
    co_await NextFrame();
    log.push_back("never");
  }
};

struct SequenceFixture : ::testing::Test {
  Engine engine;
  Scene* scene = nullptr;
  Runner* a = nullptr;
  Runner* b = nullptr;

  void SetUp() override {
    SceneManager::Instance().SetBuildList({{"s", [this](Scene& s) {
                                              a = &s.CreateGameObject("a").AddComponent<Runner>();
                                              b = &s.CreateGameObject("b").AddComponent<Runner>();
                                            }}});
    // Runs the lambda above, so a and b are set before a test uses them.
    SceneManager::Instance().LoadSceneNow(0);
    scene = SceneManager::Instance().activeScene();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }
};

TEST_F(SequenceFixture, OneSecondStepsOfACountdownOvershootByLessThanAFrameEach) {
  a->StartSequence(a->Countdown(30));
  // 30 s at 60 frames a second is 1800 frames; five more leave room for rounding.
  Frames(60 * 30 + 5);
  ASSERT_TRUE(a->finished);
  ASSERT_EQ(a->stamps.size(), 30u);
  double previous = 0;
  for (double t : a->stamps) {
    EXPECT_GE(t - previous, 1.0 - 1e-9);
    EXPECT_LT(t - previous, 1.0 + kFrame);
    previous = t;
  }
  // At a steady 60 frames a second each wait ends exactly on its second.
  EXPECT_NEAR(a->stamps.back(), 30.0, 1e-6);
}

TEST_F(SequenceFixture, CountdownOvershootAccumulatesWhenFramesDoNotDivideTheSecond) {
  a->StartSequence(a->Countdown(30));
  // 30 waits of 34 frames need 1020 frames, so the limit of 3000 only matters if the countdown
  // never finishes.
  for (int i = 0; i < 3000 && !a->finished; ++i) engine.Frame(0.03);
  ASSERT_TRUE(a->finished);
  // Each wait of 1 s ends on the first 0.03 s frame at or past it: 34 frames = 1.02 s.
  EXPECT_NEAR(a->stamps.front(), 1.02, 1e-6);
  EXPECT_NEAR(a->stamps.back(), 30 * 1.02, 1e-6);
}

TEST_F(SequenceFixture, FirstStepRunsAtOnceAndWaitZeroResumesNextFrame) {
  Frames(1);
  a->StartSequence(a->WaitZero());
  EXPECT_EQ(a->log, (std::vector<std::string>{"before 1"}));
  Frames(1);
  EXPECT_EQ(a->log, (std::vector<std::string>{"before 1", "after 2"}));
}

TEST_F(SequenceFixture, NestedRoutineRunsInsideItsSequence) {
  a->StartSequence(a->Outer());
  EXPECT_EQ(a->log, (std::vector<std::string>{"outer start", "inner start"}));
  // 0.1 s is six frames; the seventh covers a sum that rounds to just under it.
  Frames(7);
  EXPECT_EQ(a->log,
            (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
  EXPECT_EQ(a->runningSequenceCount(), 0);
}

TEST_F(SequenceFixture, DeactivationEndsButDisablingDoesNot) {
  a->StartSequence(a->Ticker());
  Frames(3);
  a->SetEnabled(false);
  Frames(3);
  EXPECT_EQ(a->steps, 7);  // one at once, one per frame
  a->gameObject().SetActive(false);
  Frames(3);
  EXPECT_EQ(a->steps, 7);
  a->gameObject().SetActive(true);
  Frames(3);
  EXPECT_EQ(a->steps, 7);  // a reactivated object does not get its sequences back
  EXPECT_EQ(a->runningSequenceCount(), 0);
}

TEST_F(SequenceFixture, StopAllAndStopOne) {
  SequenceId first = a->StartSequence(a->Ticker());
  a->StartSequence(a->Countdown(5));
  EXPECT_EQ(a->runningSequenceCount(), 2);
  a->StopSequence(first);
  EXPECT_EQ(a->runningSequenceCount(), 1);
  a->StopAllSequences();
  EXPECT_EQ(a->runningSequenceCount(), 0);
  // The 5 s countdown needs about 300 frames, so after 400 finished would be true had it survived.
  // The single step is the one the ticker took when it was started.
  Frames(400);
  EXPECT_EQ(a->steps, 1);
  EXPECT_FALSE(a->finished);
}

TEST_F(SequenceFixture, StartOnAnInactiveObjectIsRefused) {
  a->gameObject().SetActive(false);
  // The refusal has to come before the first step: a started ticker would already have counted
  // one.
  SequenceId id = a->StartSequence(a->Ticker());
  EXPECT_FALSE(id.valid());
  EXPECT_EQ(a->steps, 0);
}

TEST_F(SequenceFixture, ASequenceBelongsToItsOwnerNotToTheMethodsObject) {
  // b owns a's routine: deactivating a does not end it...
  b->StartSequence(a->Ticker());
  Frames(2);
  a->gameObject().SetActive(false);
  Frames(2);
  // One step at the start and four frames, the last two with a inactive.
  EXPECT_EQ(a->steps, 5);
  // ...deactivating or destroying b does.
  scene->Destroy(b->gameObject());
  Frames(3);
  EXPECT_EQ(a->steps, 6);  // the frame of the destroy still resumed it once
}

TEST_F(SequenceFixture, DestroyingTheMethodsObjectEndsTheSequenceWithoutTouchingIt) {
  // The routine works on a's members while b owns the sequence and stays alive, so it is a's
  // destruction that has to end it.
  b->StartSequence(a->Ticker());
  Frames(1);
  scene->Destroy(a->gameObject());
  Frames(5);  // under the sanitizers this would report a use after free if it resumed
  EXPECT_EQ(b->runningSequenceCount(), 0);
}

TEST_F(SequenceFixture, DeactivatingItsOwnObjectFinishesTheStepThenEnds) {
  // Deactivation doesn't cut off a running step: SetActive(false) returns into the routine, which
  // logs once more and ends at its next co_await, before the last entry.
  a->StartSequence(a->DeactivateSelfThenContinue());
  Frames(3);
  EXPECT_EQ(a->log, (std::vector<std::string>{"same step goes on"}));
  EXPECT_EQ(a->runningSequenceCount(), 0);
}

TEST_F(SequenceFixture, WaitUntilResumesOnTheFirstFrameTheConditionHolds) {
  bool flag = false;
  int resumedAt = -1;
  struct Local {
    // The routine keeps f and at as references across frames, so the caller's variables must stay
    // alive for as long as it can resume.
    static Routine Watch(Runner&, bool& f, int& at) {
      co_await WaitUntil([&] { return f; });
      at = static_cast<int>(Time::frameCount());
    }
  };
  a->StartSequence(Local::Watch(*a, flag, resumedAt));
  Frames(4);
  EXPECT_EQ(resumedAt, -1);
  flag = true;
  // The flag went up between frames 4 and 5, so the check in frame 5 is the first to see it.
  Frames(1);
  EXPECT_EQ(resumedAt, 5);
}

}  // namespace
