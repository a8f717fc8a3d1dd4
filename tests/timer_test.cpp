// The level countdown: its label format, AddTime replacing the start value, the one-second steps
// with the bar's fill and colour, the half-time and last-seconds cues, the end of phase one (on
// time, by StopTimer or by key Q) and, through the start button, the switch to phase two.

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/spine/level_fixture.h"
#include "ui/canvas_button_binding.h"

namespace {

using game::Timer;
using platform::Colour;
using platform::GameObject;
using spine_fixture::LevelPlan;
using spine_fixture::Session;
using spine_fixture::TempDir;

TEST(TimerLabel, MinutesAndSecondsRoundHalfToEvenAndCarrySixty) {
  struct Case {
    float remaining;
    const char* label;
  };
  for (Case c : {Case{75, "01:15"},
                 {59.5f, "01:00"},
                 {30.5f, "00:30"},
                 {0, "00:00"},
                 {35, "00:35"},
                 {9, "00:09"},
                 {61.5f, "01:02"},
                 {62.5f, "01:02"},
                 {119.5f, "02:00"},
                 {600, "10:00"},
                 {3599.6f, "60:00"},
                 {6000, "100:00"}}) {
    EXPECT_EQ(Timer::TimeLabel(c.remaining), c.label) << c.remaining;
  }
}

// Green with all the time left, red at the end.
platform::Gradient GreenToRed() {
  return platform::Gradient({{0.0f, Colour(1, 0, 0)}, {1.0f, Colour(0, 1, 0)}},
                            {{0.0f, 1.0f}, {1.0f, 1.0f}});
}

// The fixture's level with the timer's label, half-time cue and bar, a base duration, the
// designer's start value, and a HUD canvas with a start button.
void BuildTimedLevel(platform::Scene& s, int base, float start, LevelPlan contents = {}) {
  spine_fixture::BuildLevel(s, contents);
  GameObject& hud = *s.Find("hud");
  hud.AddComponent<platform::Canvas>();
  auto& button = s.CreateGameObject("StartButton", &hud.transform());
  auto& rect = button.AddComponent<platform::RectTransform>();
  rect.SetSizeDelta({400, 120});
  button.AddComponent<platform::Image>();
  button.AddComponent<platform::Button>();
  button.AddComponent<game::CanvasButtonBinding>().action =
      game::CanvasButtonBinding::Action::StartTheGame;

  // Plain transforms: the layout leaves them where the tweens put them.
  auto& label = s.CreateGameObject("timerText");
  auto& half = s.CreateGameObject("halfTimeText");
  half.SetActive(false);
  auto& bar = s.CreateGameObject("timerFill");
  Timer& timer = *s.Find("timer")->GetComponent<Timer>();
  timer.timerText = &label.AddComponent<platform::Text>();
  timer.halfTimeText = &half.AddComponent<platform::Text>();
  timer.fillImage = &bar.AddComponent<platform::Image>();
  timer.fillColor = GreenToRed();
  timer._remainingDuration = start;
  s.Find("level")->GetComponent<game::LevelDisplay>()->levelDurationInSecond = base;
}

struct TimerTest : ::testing::Test {
  TempDir dir;

  std::unique_ptr<Session> Start(int base, float start, LevelPlan contents = {}) {
    std::vector<platform::SceneEntry> build{spine_fixture::Boot(),
                                            {"level", [base, start, contents](platform::Scene& s) {
                                               BuildTimedLevel(s, base, start, contents);
                                             }}};
    auto session = std::make_unique<Session>(std::move(build), 1, dir.path);
    session->Frames(1);
    return session;
  }
  Timer& timer() { return *Timer::instance.Get(); }
  std::string label() { return timer().timerText->text; }
  GameObject& halfTime() { return timer().halfTimeText->gameObject(); }
  glm::vec3 labelPosition() { return timer().timerText->transform().localPosition(); }
  GameObject& secondPhase() { return *game::LevelDisplay::instance->secondPhase.Get(); }
  game::Player& hole() { return *game::GameManager::instance->player.Get(); }
};

TEST_F(TimerTest, AddTimeReplacesTheStartValueWithBasePlusUpgrade) {
  auto s = Start(30, 99);
  timer().AddTime(5);
  EXPECT_EQ(timer().remainingDuration(), 35.0f);
  EXPECT_EQ(label(), "00:35");
  // A second purchase replaces the first one's value rather than adding to it.
  timer().AddTime(10);
  EXPECT_EQ(timer().remainingDuration(), 40.0f);
  EXPECT_EQ(label(), "00:40");
}

TEST_F(TimerTest, CountsInSecondStepsWithCuesAtHalfTimeAndTenSecondsLeft) {
  auto s = Start(30, 0);
  timer().AddTime(5);
  glm::vec3 rest = labelPosition();
  game::LevelDisplay::instance->Activate();
  EXPECT_TRUE(timer().isTimerActive());
  EXPECT_EQ(label(), "00:35");

  // Each step tweens the bar towards the share left after it, in the gradient's colour there.
  s->Seconds(0.5);
  platform::Image& bar = *timer().fillImage.Get();
  EXPECT_NEAR(bar.fillAmount, 1.0f - 0.5f / 35.0f, 1e-3f);
  s->Seconds(0.55);
  EXPECT_EQ(label(), "00:34");
  EXPECT_NEAR(bar.fillAmount, 34.0f / 35.0f, 2e-3f);
  Colour expected = GreenToRed().Evaluate(34.0f / 35.0f);
  EXPECT_NEAR(bar.color.r, expected.r, 2e-3f);
  EXPECT_NEAR(bar.color.g, expected.g, 2e-3f);

  s->Seconds(16.3);  // 17.35 s in
  EXPECT_EQ(label(), "00:18");
  EXPECT_FALSE(halfTime().activeSelf());
  s->Seconds(0.25);
  EXPECT_TRUE(halfTime().activeSelf());
  EXPECT_LT(halfTime().transform().localScale().x, 0.5f);  // popping in from nothing

  s->Seconds(7.3);  // 24.9 s in: not shaken before 25 s
  EXPECT_EQ(labelPosition(), rest);
  float furthest = 0.0f;
  for (int i = 0; i < 30; ++i) {
    s->Frames(1);
    furthest = std::max(furthest, glm::distance(labelPosition(), rest));
  }
  EXPECT_GT(furthest, 1.0f);
  EXPECT_TRUE(timer().gameObject().activeSelf());
}

TEST_F(TimerTest, AtZeroTheBarEmptiesAndTheTimerHandsOverToPhaseTwo) {
  auto s = Start(0, 3);
  game::LevelDisplay::instance->Activate();
  s->Seconds(2.5);
  EXPECT_EQ(label(), "00:01");
  EXPECT_EQ(hole().moveSpeed, 5.0f);
  s->Seconds(0.55);
  EXPECT_EQ(label(), "00:00");
  EXPECT_FALSE(timer().gameObject().activeSelf());
  EXPECT_EQ(hole().moveSpeed, 0.0f);
  EXPECT_FALSE(hole()._canControl);
  // The bar's last tweens go on although the timer's object is off.
  s->Seconds(1.05);
  EXPECT_NEAR(timer().fillImage->fillAmount, 0.0f, 1e-4f);
  EXPECT_FALSE(secondPhase().activeSelf());
  s->Seconds(1.6);
  EXPECT_TRUE(secondPhase().activeSelf());
}

TEST_F(TimerTest, StartValuesThatLeaveNoRoomForTheCues) {
  {
    // Below ten seconds the label shakes from the frame after play starts.
    auto s = Start(0, 8);
    glm::vec3 rest = labelPosition();
    game::LevelDisplay::instance->Activate();
    s->Frames(3);
    EXPECT_NE(labelPosition(), rest);
  }
  {
    // Zero ends phase one at once, and neither cue ever shows.
    auto s = Start(0, 0);
    glm::vec3 rest = labelPosition();
    game::LevelDisplay::instance->Activate();
    EXPECT_FALSE(timer().gameObject().activeSelf());
    EXPECT_EQ(hole().moveSpeed, 0.0f);
    s->Seconds(1);
    EXPECT_FALSE(halfTime().activeSelf());
    EXPECT_EQ(labelPosition(), rest);
    EXPECT_EQ(label(), "");  // nothing wrote the label: no step ran
  }
}

TEST_F(TimerTest, StoppingEarlyFinishesTheStepThenEndsWithoutTheLaterCues) {
  for (const char* how : {"StopTimer", "key Q"}) {
    SCOPED_TRACE(how);
    auto s = Start(0, 30);
    glm::vec3 rest = labelPosition();
    game::LevelDisplay::instance->Activate();
    s->Seconds(10.5);
    EXPECT_EQ(label(), "00:20");
    if (std::string(how) == "StopTimer") {
      timer().StopTimer();
    } else {
      s->Press(platform::Key::Q);
      s->Frames(1);
    }
    EXPECT_FALSE(timer().isTimerActive());
    EXPECT_TRUE(timer().gameObject().activeSelf());
    s->Seconds(0.55);
    // The step under way still counts its second, then the end branch runs.
    EXPECT_EQ(label(), "00:19");
    EXPECT_FALSE(timer().gameObject().activeSelf());
    EXPECT_EQ(hole().moveSpeed, 0.0f);
    s->Seconds(1.05);
    EXPECT_NEAR(timer().fillImage->fillAmount, 0.0f, 1e-4f);
    // Past half time and into the last ten seconds: the cues were cancelled with the timer.
    s->Seconds(20);
    EXPECT_FALSE(halfTime().activeSelf());
    EXPECT_EQ(labelPosition(), rest);
    EXPECT_EQ(label(), "00:19");
  }
}

TEST_F(TimerTest, CollectingEveryInsectEndsTheCountdownWithinASecond) {
  game::InsectSO ant;
  LevelPlan contents;
  contents.insects = {{&ant, 3}};
  contents.scales = {{&ant, {1, 1, 1, 2}}};
  auto s = Start(0, 30, contents);
  game::LevelDisplay& level = *game::LevelDisplay::instance.Get();
  level.Activate();
  s->Seconds(4.3);
  for (int i = 0; i < 3; ++i) level.PickedUp(2);
  int frames = 0;
  while (timer().gameObject().activeSelf() && frames < 120) {
    s->Frames(1);
    ++frames;
  }
  EXPECT_LE(frames, 61);
  EXPECT_EQ(label(), "00:25");
  EXPECT_EQ(hole().moveSpeed, 0.0f);
}

// Time upgrades are floats: a start that is not a whole number still reads no negative time and
// ends phase one at zero, after exactly the time it gave.
TEST_F(TimerTest, AFractionalStartCountsItsFractionFirstAndEndsAtZero) {
  for (float start : {2.5f, 0.4f, 10.25f}) {
    SCOPED_TRACE(start);
    auto s = Start(0, start);
    game::LevelDisplay::instance->Activate();
    std::vector<std::string> labels{label()};
    int endFrame = -1;
    for (int frame = 1; frame <= 60 * 15 && endFrame < 0; ++frame) {
      s->Frames(1);
      if (labels.back() != label()) labels.push_back(label());
      if (!timer().gameObject().activeSelf()) endFrame = frame;
    }
    for (const std::string& l : labels) EXPECT_EQ(l.find('-'), std::string::npos) << l;
    EXPECT_EQ(labels.back(), "00:00");
    EXPECT_EQ(timer().remainingDuration(), 0.0f);
    ASSERT_GE(endFrame, 0);
    EXPECT_NEAR(endFrame / 60.0, start, 0.05);
    EXPECT_EQ(hole().moveSpeed, 0.0f);
  }
}

// What a newcomer runs: a 5 s level started by tapping the start button.
TEST_F(TimerTest, TappingStartCountsFiveSecondsDownAndPhaseTwoFollows) {
  std::string script = dir.path + "/tap.jsonl";
  std::ofstream(script) << "{\"t\": 0.2, \"tap\": \"StartButton\"}\n";
  app::Options options;
  options.dataDir = dir.path;
  options.scene = 1;
  options.inputFile = script;
  app::SessionExtras extras;
  extras.buildList = std::vector<platform::SceneEntry>{
      spine_fixture::Boot(), {"level", [](platform::Scene& s) { BuildTimedLevel(s, 5, 0); }}};
  std::string error;
  int code = 0;
  auto session = app::GameSession::Create(options, error, code, std::move(extras));
  ASSERT_TRUE(session) << error;
  // The upgrade buttons apply the time upgrade before play; here there is none to buy.
  timer().AddTime(0);

  std::vector<std::string> labels;
  int endFrame = -1, phaseTwoFrame = -1;
  for (int frame = 0; frame < 60 * 10; ++frame) {
    session->Frame(platform::Time::kHeadlessFrameTime);
    if (labels.empty() || labels.back() != label()) labels.push_back(label());
    if (endFrame < 0 && !timer().gameObject().activeSelf()) endFrame = frame;
    if (phaseTwoFrame < 0 && secondPhase().activeSelf()) phaseTwoFrame = frame;
  }
  EXPECT_EQ(labels,
            (std::vector<std::string>{"00:05", "00:04", "00:03", "00:02", "00:01", "00:00"}));
  ASSERT_GE(endFrame, 0);
  // The countdown began with the tap, about 0.2 s in.
  EXPECT_NEAR(endFrame / 60.0, 5.2, 0.1);
  ASSERT_GE(phaseTwoFrame, 0);
  EXPECT_NEAR((phaseTwoFrame - endFrame) / 60.0, 2.6, 0.05);
}

}  // namespace
