// The tween manager driven by the frame loop: timing and completion, delay, speed, start values,
// killing, targets that go away, rotations, shakes, jumps, sequences, and awaiting a tween from a
// timed sequence.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/scene_loading.h"
#include "platform/sequence.h"
#include "platform/time.h"
#include "platform/tween.h"

namespace platform {
namespace {

// The frame counts in these tests come from this step: 0.5 s is 30 frames and 0.25 s is 15.
constexpr double kFrame = 1.0 / 60.0;

float Yaw(const Transform& t) {
  return t.localEulerAngles().y;
}

// Distance between two angles in degrees, whichever way round.
float AngleGap(float a, float b) {
  // Whole turns are dropped first, then the shorter way round is taken: 350 and 10 differ by 340,
  // which becomes 20.
  const float d = std::fmod(std::abs(a - b), 360.0f);
  return std::min(d, 360.0f - d);
}

float DegreesBetween(glm::quat a, glm::quat b) {
  // The angle between two rotations is twice the arc cosine of their dot product. The absolute
  // value treats q and -q as equal, and the cap at 1 keeps rounding from pushing acos outside its
  // domain, where it returns NaN.
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

struct TweenTest : ::testing::Test {
  Engine engine;
  Scene* scene = nullptr;

  TweenTest() {
    TweenManager::Install(engine);
    // The manager is a single shared instance, so tweens left over from an earlier test would
    // otherwise keep running in this one.
    TweenManager::Instance().KillAll();
    SceneManager::Instance().SetBuildList({{"tweens", nullptr}});
    // Loads at once instead of waiting for a frame, so the active scene can be fetched on the next
    // line.
    SceneManager::Instance().LoadSceneNow(0);
    scene = SceneManager::Instance().activeScene();
  }
  // Callbacks capture locals of the test body by reference, and those are gone by now; pending
  // tweens are dropped without completing, so none of them is called.
  ~TweenTest() override { TweenManager::Instance().KillAll(); }

  // The scene owns the object; the reference holds until the object is destroyed.
  GameObject& Make(const char* name = "thing") { return scene->CreateGameObject(name); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }
};

TEST_F(TweenTest, MoveFollowsTheDefaultEaseAndLandsExactlyOnItsEndAtItsDuration) {
  Transform& t = Make().transform();
  t.SetPosition({1, 0, 0});
  const glm::vec3 end(3, -2, 5);
  int completions = 0;
  Tween tween = Tweens::Move(t, end, 0.5f).OnComplete([&] { ++completions; });

  Frames(15);  // half the time: OutQuad has covered three quarters of the way
  // OutQuad at half time is 1 - (1 - 0.5)^2 = 0.75.
  const glm::vec3 mid = glm::vec3(1, 0, 0) + (end - glm::vec3(1, 0, 0)) * 0.75f;
  EXPECT_NEAR(glm::distance(t.position(), mid), 0.0f, 1e-4f);
  // Now at frame 29 of 30, the last one on which the tween must still be running.
  Frames(14);
  EXPECT_NE(t.position(), end);
  EXPECT_TRUE(tween.IsActive());
  EXPECT_EQ(completions, 0);

  Frames(1);
  // Compared exactly: the last frame has to leave the end value itself, not an interpolated one
  // that is nearly there.
  EXPECT_EQ(t.position(), end);
  EXPECT_FALSE(tween.IsActive());
  EXPECT_EQ(completions, 1);
  Frames(10);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(t.position(), end);
}

TEST_F(TweenTest, DelayedTweenStartsFromTheValueItFindsAfterTheDelay) {
  Transform& t = Make().transform();
  int completions = 0;
  Tweens::MoveX(t, 10.0f, 0.5f).SetDelay(0.25f).SetEase(Ease::Linear).OnComplete([&] {
    ++completions;
  });
  Frames(10);
  EXPECT_EQ(t.position().x, 0.0f);
  t.SetPosition({4, 1, 0});  // moved by someone else during the delay
  Frames(5 + 15);            // the delay, then half the tween
  // The start is read when the delay ends, so half way is 4 + (10 - 4) / 2 = 7. Reading it at
  // creation would give 5.
  EXPECT_NEAR(t.position().x, 7.0f, 1e-4f);
  // MoveX must leave the other axes alone, including the y that was set during the delay.
  EXPECT_EQ(t.position().y, 1.0f);
  // Frame 44 of the 45 that delay and tween take together.
  Frames(14);
  EXPECT_EQ(completions, 0);
  Frames(1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(t.position().x, 10.0f);
}

TEST_F(TweenTest, SpeedBasedDurationIsDistanceOverSpeed) {
  Transform& a = Make("a").transform();
  Transform& b = Make("b").transform();
  Tween move = Tweens::Move(a, {3, 4, 0}, 10.0f).SetSpeedBased();  // 5 units at 10/s
  Tween turn = Tweens::LocalRotate(b, glm::vec3(0, 90, 0), 180.0f).SetSpeedBased();  // 90 deg
  EXPECT_EQ(move.Duration(), 0.0f);  // unknown until it starts
  Frames(1);
  // The first frame reads the start value and so fixes the distance: 5 units at 10 per second, and
  // 90 degrees at 180 per second, both take 0.5 s.
  EXPECT_NEAR(move.Duration(), 0.5f, 1e-6f);
  EXPECT_NEAR(turn.Duration(), 0.5f, 1e-3f);
  Frames(28);
  EXPECT_TRUE(move.IsActive());
  Frames(1);
  EXPECT_FALSE(move.IsActive());
  EXPECT_EQ(a.position(), glm::vec3(3, 4, 0));
}

TEST_F(TweenTest, FromPutsTheTargetAtTheGivenStartAtOnceUnlessAskedNotTo) {
  Transform& a = Make("a").transform();
  Transform& b = Make("b").transform();
  // From() applies the start value immediately, so the object does not stay at full size through
  // the delay of 60 frames.
  Tweens::Scale(a, 1.0f, 0.5f).From(0.0f).SetDelay(1.0f).SetEase(Ease::Linear);
  Tweens::Scale(b, 2.0f, 0.5f).From(glm::vec3(0.5f), false).SetEase(Ease::Linear);
  EXPECT_EQ(a.localScale(), glm::vec3(0.0f));  // before any frame, through the delay
  EXPECT_EQ(b.localScale(), glm::vec3(1.0f));
  Frames(1);
  // One linear frame of 30 from 0.5 towards 2 adds 1.5 / 30. The start value is used even though
  // it was not applied up front.
  EXPECT_NEAR(b.localScale().x, 0.5f + 1.5f / 30.0f, 1e-4f);
  // 75 frames have now run: 60 of delay and 15 of the 30 that the tween takes, so the scale is
  // half way.
  Frames(59 + 15);
  EXPECT_NEAR(a.localScale().y, 0.5f, 1e-4f);
  Frames(15);
  EXPECT_EQ(a.localScale(), glm::vec3(1.0f));
}

TEST_F(TweenTest, KillStopsWhereItIsAndOnlyCompletesWhenAsked) {
  Transform& t = Make().transform();
  int completions = 0;
  Tween stop = Tweens::Move(t, {10, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
  Frames(10);
  const glm::vec3 where = t.position();
  stop.Kill();
  Frames(60);
  EXPECT_EQ(t.position(), where);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(stop.IsActive());

  Tween finish = Tweens::LocalMoveZ(t, -3.0f, 1.0f).OnComplete([&] { ++completions; });
  Frames(3);
  // Kill(true) writes the end value and runs the completion callback right away, without another
  // frame.
  finish.Kill(true);
  EXPECT_EQ(t.localPosition().z, -3.0f);
  EXPECT_EQ(completions, 1);
  // The handle now refers to a finished tween, so a second kill must do nothing, and above all not
  // complete it again.
  finish.Kill(true);
  Frames(2);
  EXPECT_EQ(completions, 1);

  // Completing itself from its own update callback finishes it there, once.
  Tween self;
  self = Tweens::LocalMoveX(t, 8.0f, 1.0f).SetEase(Ease::Linear);
  // The handle is captured by reference and assigned before the first frame, so the callback kills
  // the very tween that is calling it. The value passes 4 well within the 40 frames.
  self.OnUpdate([&] {
        if (t.localPosition().x > 4.0f) self.Kill(true);
      })
      .OnComplete([&] { ++completions; });
  Frames(40);
  // Left alone, a one-second tween would still be short of 8 after 40 frames, so reaching it
  // proves the early completion.
  EXPECT_EQ(t.localPosition().x, 8.0f);
  EXPECT_EQ(completions, 2);
}

TEST_F(TweenTest, KillTweensOfTouchesOnlyThatTarget) {
  GameObject& a = Make("a");
  Transform& b = Make("b").transform();
  float fill = 0.0f;
  int completions = 0;
  auto count = [&] { ++completions; };
  Tweens::Move(a.transform(), {5, 0, 0}, 1.0f).OnComplete(count);
  Tweens::Scale(a.transform(), 3.0f, 1.0f).OnComplete(count);
  Tweens::Move(b, {5, 0, 0}, 0.5f).OnComplete(count);
  // This tween belongs to the GameObject, while the two above belong to its Transform. They count
  // as different targets, as the kills below show.
  Tweens::To(
      a, [&] { return fill; }, [&](float v) { fill = v; }, 1.0f, 1.0f)
      .OnComplete(count);
  Frames(6);
  const glm::vec3 where = a.transform().position();

  EXPECT_EQ(Tweens::KillTweensOf(a.transform()), 2);
  EXPECT_EQ(Tweens::KillTweensOf(a, true), 1);  // the fill, completed
  EXPECT_EQ(fill, 1.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(Tweens::KillTweensOf(a.transform()), 0);
  Frames(30);
  EXPECT_EQ(a.transform().position(), where);
  EXPECT_EQ(b.position(), glm::vec3(5, 0, 0));
  // The fill that was completed on demand and the move of b that ran its course; the two tweens
  // killed on the transform add nothing.
  EXPECT_EQ(completions, 2);
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweensWithoutCompletingOrWritingAgain) {
  GameObject& o = Make();
  int writes = 0, completions = 0;
  Tween value = Tweens::To(
                    o, [] { return 0.0f; }, [&](float) { ++writes; }, 1.0f, 1.0f)
                    .OnComplete([&] { ++completions; });
  Tween move = Tweens::Move(o.transform(), {1, 1, 1}, 1.0f).OnComplete([&] { ++completions; });
  Frames(5);
  EXPECT_EQ(writes, 5);
  scene->Destroy(o);
  Frames(1);  // the object lives to the end of this frame
  // Taken after the frame in which the object goes, because the tween may still write during that
  // frame.
  const int writesBefore = writes;
  Frames(60);
  EXPECT_EQ(writes, writesBefore);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(value.IsActive());
  EXPECT_FALSE(move.IsActive());
  // The tweens have to leave the manager as well, not merely stop, or dead ones would pile up.
  EXPECT_EQ(TweenManager::Instance().activeCount(), 0u);
}

TEST_F(TweenTest, ValueTweensDriveAVectorThroughTheSetterEveryFrame) {
  GameObject& o = Make();
  glm::vec4 colour(1, 1, 1, 1);
  int updates = 0;
  Tweens::To(
      o, [&] { return colour; }, [&](glm::vec4 c) { colour = c; }, glm::vec4(1, 0, 0, 0.5f), 0.5f)
      .SetEase(Ease::Linear)
      .OnUpdate([&] { ++updates; });
  Frames(15);
  // Half way, each component moves by itself: green from 1 to 0 is at 0.5, and alpha from 1 to 0.5
  // is at 0.75.
  EXPECT_NEAR(colour.g, 0.5f, 1e-4f);
  EXPECT_NEAR(colour.a, 0.75f, 1e-4f);
  Frames(20);
  EXPECT_EQ(colour, glm::vec4(1, 0, 0, 0.5f));
  // 35 frames have run, but updates stop with the tween at frame 30.
  EXPECT_EQ(updates, 30);
}

TEST_F(TweenTest, NewestTweenOfAValueWritesLastEvenInAReusedSlot) {
  Transform& t = Make().transform();
  // The first two tweens are identical, so it does not matter which of them got the lower slot and
  // is killed.
  Tween first = Tweens::MoveX(t, -100.0f, 1.0f).SetEase(Ease::Linear);
  Tween second = Tweens::MoveX(t, -100.0f, 1.0f).SetEase(Ease::Linear);
  // Free the lower slot, so the newest tween lands before the older one in the pool.
  const Tween older = first.index() < second.index() ? second : first;
  (first.index() < second.index() ? first : second).Kill();
  // A frame passes after the kill, so the freed slot can be handed out again.
  Frames(1);
  Tween newest = Tweens::MoveX(t, 100.0f, 1.0f).SetEase(Ease::Linear);
  // The premise of the test: if this did not hold, running in slot order would already put the
  // newest last.
  ASSERT_LT(newest.index(), older.index());
  Frames(10);
  // The older tween pulls towards -100 and the newest towards 100, so a positive x shows whose
  // write came last.
  EXPECT_GT(t.position().x, 0.0f);
}

TEST_F(TweenTest, LoopsRepeatAndYoyoComesBack) {
  Transform& a = Make("a").transform();
  Transform& b = Make("b").transform();
  int completions = 0;
  Tweens::MoveX(a, 1.0f, 0.25f).SetEase(Ease::Linear).SetLoops(3).OnComplete([&] {
    ++completions;
  });
  Tweens::MoveX(b, 1.0f, 0.25f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
  Frames(15 + 8);  // into the second loop
  // Each loop takes 15 frames, so frame 23 is the eighth of the second loop. The restarting tween
  // is at 8/15, and the yoyo is on its way back at 1 - 8/15 = 7/15.
  EXPECT_NEAR(a.position().x, 8.0f / 15.0f, 1e-4f);
  EXPECT_NEAR(b.position().x, 7.0f / 15.0f, 1e-4f);
  // Frame 45, the end of the third loop. Completion counts once for all the loops, and the yoyo
  // came to rest at its start 15 frames earlier.
  Frames(22);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(a.position().x, 1.0f);
  EXPECT_EQ(b.position().x, 0.0f);
}

TEST_F(TweenTest, RotationsTakeTheShortWayAndLandOnTheirEnd) {
  Transform& yaw = Make("yaw").transform();
  yaw.SetLocalEulerAngles({0, 10, 0});
  // From 10 to 350 the short way is 20 degrees backwards, so the middle of the tween lies at 0.
  Tweens::LocalRotate(yaw, glm::vec3(0, 350, 0), 1.0f).SetEase(Ease::Linear);

  Transform& turn = Make("turn").transform();
  const glm::quat goal = Transform::EulerToQuat({20, 200, 0});
  Tweens::Rotate(turn, goal, 1.0f);

  Transform& looker = Make("looker").transform();
  looker.SetPosition({1, 0, 1});
  Tweens::LookAt(looker, {4, 0, 5}, 1.0f);

  Frames(30);
  EXPECT_LT(AngleGap(Yaw(yaw), 0.0f), 0.01f);  // back through 0, not round through 180
  Frames(30);
  EXPECT_LT(AngleGap(Yaw(yaw), 350.0f), 0.01f);
  EXPECT_LT(DegreesBetween(turn.rotation(), goal), 0.01f);
  EXPECT_LT(glm::distance(looker.forward(), glm::vec3(0.6f, 0, 0.8f)), 1e-4f);
}

TEST_F(TweenTest, ShakesMoveAroundAndEndExactlyWhereTheyBegan) {
  // A way to start one shake, and the largest offset it may reach.
  struct Case {
    const char* name;
    std::function<Tween(Transform&)> shake;
    float strength;
  };
  const Case cases[] = {
      {"position", [](Transform& t) { return Tweens::ShakePosition(t, 1.0f, 2.0f); }, 2.0f},
      {"position per axis, no fade, fully random",
       [](Transform& t) {
         return Tweens::ShakePosition(t, 1.0f, glm::vec3(3, 1, 0), 20, 180.0f, false, false);
       },
       3.0f},
      {"rotation", [](Transform& t) { return Tweens::ShakeRotation(t, 0.5f, 30.0f, 6); }, 30.0f},
      {"scale", [](Transform& t) { return Tweens::ShakeScale(t, 0.3f, 0.4f, 10, 90.0f); }, 0.4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Transform& t = Make(c.name).transform();
    t.SetLocalPosition({1, 2, 3});
    t.SetLocalEulerAngles({10, 20, 30});
    t.SetLocalScale({2, 2, 2});
    const glm::vec3 position = t.localPosition();
    const glm::quat rotation = t.localRotation();
    const glm::vec3 scale = t.localScale();
    // A rotation shake kicks by Euler offsets from the start; read them back.
    auto eulerOffset = [&] {
      // The start rotation is divided out first, which leaves only the turn that the shake added.
      glm::vec3 e = Transform::QuatToEuler(glm::inverse(rotation) * t.localRotation());
      // Angles come back in 0 to 360, so a small kick backwards reads as, say, 350; it is mapped
      // to -10 before the length is taken.
      for (int i = 0; i < 3; ++i) e[i] = e[i] > 180.0f ? e[i] - 360.0f : e[i];
      return glm::length(e);
    };
    // The properties that are not shaken stay put, so the largest of the three distances is that
    // of the shaken one.
    auto deviation = [&] {
      return std::max({glm::distance(t.localPosition(), position), eulerOffset(),
                       glm::distance(t.localScale(), scale)});
    };
    Tween shake = c.shake(t);
    float largest = 0.0f;
    // The limit makes a shake that never ends fail the test instead of hanging it.
    for (int frame = 0; frame < 600 && shake.IsActive(); ++frame) {
      Frames(1);
      // Skipped on the frame that ends the shake, when the target is back at its start.
      if (shake.IsActive()) largest = std::max(largest, deviation());
    }
    EXPECT_FALSE(shake.IsActive());
    // The bounds work as a pair: the lower one catches a shake that barely moves, the upper one a
    // kick beyond its strength, with a little room for rounding.
    EXPECT_GT(largest, 0.2f * c.strength);
    EXPECT_LE(largest, c.strength * 1.001f);
    EXPECT_EQ(t.localPosition(), position);
    EXPECT_EQ(t.localScale(), scale);
    EXPECT_LT(DegreesBetween(t.localRotation(), rotation), 1e-3f);
  }
}

TEST_F(TweenTest, ShakeWithFadeOutCalmsDown) {
  Transform& t = Make().transform();
  Tween shake = Tweens::ShakePosition(t, 1.0f, 1.0f, 10, 90.0f).SetEase(Ease::Linear);
  float early = 0.0f, late = 0.0f;
  for (int frame = 1; frame < 60; ++frame) {
    Frames(1);
    // The object starts at the origin, so the length of its position is the offset itself.
    const float d = glm::length(t.localPosition());
    // Takes the peak over a stretch of frames, since a shake may pass close to its centre on any
    // single frame.
    if (frame <= 20) early = std::max(early, d);
    if (frame >= 45) late = std::max(late, d);
  }
  EXPECT_LT(late, 0.5f * early);
  Frames(1);
  EXPECT_FALSE(shake.IsActive());
}

TEST_F(TweenTest, JumpHopsPowerAboveTheStraightPathAndLandsOnItsEnd) {
  Transform& one = Make("one").transform();
  one.SetPosition({0, 1, 0});
  Tweens::Jump(one, {4, 1, 2}, 2.0f, 1, 1.0f).SetEase(Ease::Linear);

  Transform& parent = Make("parent").transform();
  // The parent's height makes local and world y differ by 10, so a local jump that worked in world
  // space would show.
  parent.SetPosition({0, 10, 0});
  Transform& two = Make("two").transform();
  two.SetParent(&parent, false);
  Tweens::LocalJump(two, {2, 0, 0}, 0.5f, 2, 1.0f).SetEase(Ease::Linear);

  float highest = 0.0f;
  for (int frame = 1; frame <= 60; ++frame) {
    Frames(1);
    highest = std::max(highest, one.position().y);
    // Two hops in 60 frames take 30 each, so their tops fall on frames 15 and 45.
    if (frame == 15 || frame == 45) {
      EXPECT_NEAR(two.localPosition().y, 0.5f, 1e-4f) << frame;
    }
    if (frame == 30) {
      // Half way along the straight path is (2, 1, 1), and the full power of 2 is added to y
      // there.
      EXPECT_LT(glm::distance(one.position(), glm::vec3(2, 3, 1)), 1e-4f);
      EXPECT_NEAR(two.localPosition().y, 0.0f, 1e-4f);  // between the two hops
    }
  }
  EXPECT_NEAR(highest, 3.0f, 1e-4f);
  EXPECT_EQ(one.position(), glm::vec3(4, 1, 2));
  EXPECT_EQ(two.localPosition(), glm::vec3(2, 0, 0));
}

TEST_F(TweenTest, SequencePlaysItsStepsInOrderOnOneTimeline) {
  Transform& t = Make().transform();
  std::vector<std::string> journal;
  // Makes a callback that records its label with the frame it ran on. The label is copied, as the
  // parameter is gone by the time the callback runs; the journal is shared by reference.
  auto note = [&](std::string what) {
    return [&journal, what] { journal.push_back(what + "@" + std::to_string(Time::frameCount())); };
  };
  TweenSequence seq = Tweens::Sequence();
  seq.Append(Tweens::MoveX(t, 2.0f, 0.5f).SetEase(Ease::Linear).OnComplete(note("out")))
      .AppendInterval(0.25f)
      .AppendCallback(note("call"))
      .Append(Tweens::MoveX(t, 0.0f, 0.5f).SetEase(Ease::Linear).OnComplete(note("back")))
      .Join(Tweens::Scale(t, 3.0f, 0.5f).OnComplete(note("grow")))
      .Insert(0.0f, Tweens::MoveZ(t, 5.0f, 0.25f).OnComplete(note("side")));
  seq.OnComplete(note("done"));
  // The move out of 0.5, the pause of 0.25 and the move back of 0.5. Join runs beside the move
  // back, and Insert at 0 beside the move out, so neither adds time.
  EXPECT_FLOAT_EQ(seq.Duration(), 1.25f);
  EXPECT_EQ(TweenManager::Instance().activeCount(), 1u);  // the steps run inside it

  Frames(30);
  EXPECT_EQ(t.position().x, 2.0f);
  Frames(30);  // the second move started from where the first ended
  // Frame 60 is 1.0 s, half way through the move back that began at 0.75 s. Its start was read
  // when it began; the value at creation was 0, which would have left nothing to move.
  EXPECT_NEAR(t.position().x, 1.0f, 1e-4f);
  Frames(14);
  EXPECT_TRUE(seq.IsActive());
  Frames(1);
  EXPECT_FALSE(seq.IsActive());
  EXPECT_EQ(t.position(), glm::vec3(0, 0, 5));
  EXPECT_EQ(t.localScale(), glm::vec3(3.0f));
  // The inserted step was added last but ends first. Steps that end on the same frame complete in
  // the order they were added, and the sequence itself completes after them.
  EXPECT_EQ(journal, (std::vector<std::string>{"side@15", "out@30", "call@45", "back@75", "grow@75",
                                               "done@75"}));
}

TEST_F(TweenTest, OneLongFrameRunsASequencesStepsInTimelineOrder) {
  Transform& t = Make().transform();
  std::vector<std::string> journal;
  TweenSequence seq = Tweens::Sequence();
  // Added in reverse on purpose: running the steps in the order of the calls would leave x at 2.
  seq.Insert(0.5f, Tweens::MoveX(t, 5.0f, 0.25f).OnComplete([&] { journal.push_back("to 5"); }))
      .Insert(0.0f, Tweens::MoveX(t, 2.0f, 0.25f).OnComplete([&] { journal.push_back("to 2"); }));
  engine.Frame(1.0);  // a hitch that crosses the whole timeline
  EXPECT_EQ(journal, (std::vector<std::string>{"to 2", "to 5"}));
  EXPECT_EQ(t.position().x, 5.0f);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, KillingASequenceStopsWhatIsLeftWithoutCompleting) {
  Transform& t = Make().transform();
  int completions = 0;
  auto count = [&] { ++completions; };
  Tween second = Tweens::MoveX(t, 0.0f, 0.5f).OnComplete(count);
  TweenSequence seq = Tweens::Sequence();
  seq.Append(Tweens::MoveX(t, 2.0f, 0.5f)).Append(second).AppendCallback(count);
  seq.OnComplete(count);
  // The first move ended at frame 30, so the kill finds the second one 10 frames in, with the
  // callback still ahead.
  Frames(40);
  const float x = t.position().x;
  seq.Kill();
  // Killing the sequence also ends the steps inside it, which the handle kept from before shows.
  EXPECT_FALSE(second.IsActive());
  Frames(60);
  EXPECT_EQ(t.position().x, x);
  EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, ATweenThatAlreadyRunsCannotJoinASequence) {
  Transform& t = Make().transform();
  Tween running = Tweens::MoveX(t, 1.0f, 0.5f);
  Frames(1);
  LogCapture log;
  TweenSequence seq = Tweens::Sequence();
  seq.Append(running);
  // The refusal is reported with a single log line, and the sequence stays empty, with a duration
  // of 0.
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(seq.Duration(), 0.0f);
  Frames(29);
  EXPECT_EQ(t.position().x, 1.0f);  // it went on by itself
}

class Awaiter : public Component {
  SINKHOLE_COMPONENT(Awaiter)
 public:
  // Set before the routine is started, because the routine reads it when it begins to wait.
  Tween tween;
  // Stays 0 until the wait is over, so it also tells whether the routine ever resumed.
  uint64_t resumedAt = 0;
  Routine AwaitTween() {
    co_await tween;
    resumedAt = Time::frameCount();
  }
};

TEST_F(TweenTest, TimedSequenceAwaitingATweenResumesTheFrameAfterItEnds) {
  GameObject& o = Make();
  Awaiter& completes = o.AddComponent<Awaiter>();
  Awaiter& killed = o.AddComponent<Awaiter>();
  Awaiter& sequenced = o.AddComponent<Awaiter>();
  uint64_t completedAt = 0;
  completes.tween = Tweens::MoveX(o.transform(), 1.0f, 0.5f).OnComplete([&] {
    completedAt = Time::frameCount();
  });
  killed.tween = Tweens::MoveY(o.transform(), 1.0f, 1.0f);
  TweenSequence seq = Tweens::Sequence();
  seq.AppendInterval(0.25f);
  // A sequence is awaited through the same kind of handle as a single tween. This one holds only a
  // pause of 15 frames, so its wait is over on frame 16.
  sequenced.tween = seq;
  completes.StartSequence(completes.AwaitTween());
  killed.StartSequence(killed.AwaitTween());
  sequenced.StartSequence(sequenced.AwaitTween());

  Frames(10);
  killed.tween.Kill();
  Frames(1);
  // Killed after frame 10 and without completing, yet the wait still ends on the next frame;
  // otherwise the routine would hang for good.
  EXPECT_EQ(killed.resumedAt, 11u);
  // Brings the count to 31, just enough for the routine whose tween completes on frame 30 to
  // resume.
  Frames(20);
  EXPECT_EQ(completedAt, 30u);
  EXPECT_EQ(completes.resumedAt, 31u);
  EXPECT_EQ(sequenced.resumedAt, 16u);
}

}  // namespace
}  // namespace platform
