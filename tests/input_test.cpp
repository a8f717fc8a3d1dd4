/*
 * Tests input at three levels: the switch state kept per frame, the parsing of script text with
 * its error messages, and the replay of parsed events against game time. State tests press and
 * release by hand, with BeginFrame marking where one frame's edges end. Replay tests mostly go
 * through ScriptRun, which parses a text, then moves a clock, opens a frame and applies the due
 * events to one InputState. Frame n runs at about n/60 s, so an expected frame is the event's time
 * times 60, rounded up and at least 1. The tap resolver and installed input are reached through
 * static calls, so scope objects restore them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/log.h"

namespace platform {
namespace {

// --- InputState edges ------------------------------------------------------------------------

TEST(InputStateTest, KeyPressHoldAndReleaseAcrossFrames) {
  InputState state;
  state.BeginFrame();
  state.PressKey(Key::M);
  EXPECT_TRUE(state.GetKeyDown(Key::M));
  EXPECT_TRUE(state.GetKey(Key::M));
  EXPECT_FALSE(state.GetKey(Key::N));

  // BeginFrame drops the edges of the frame before but keeps what is held, which is why GetKey
  // stays true here while GetKeyDown turns false.
  state.BeginFrame();
  state.PressKey(Key::M);  // still held: repeats from the window are no new press
  EXPECT_FALSE(state.GetKeyDown(Key::M));
  EXPECT_TRUE(state.GetKey(Key::M));

  state.BeginFrame();
  state.ReleaseKey(Key::M);
  EXPECT_TRUE(state.GetKeyUp(Key::M));
  EXPECT_FALSE(state.GetKey(Key::M));

  // An up edge lasts one frame too, so a frame with no calls after the release reports nothing for
  // the key.
  state.BeginFrame();
  EXPECT_FALSE(state.GetKeyUp(Key::M));
  EXPECT_FALSE(state.GetKey(Key::M));
}

// A tap shorter than a frame must not get lost. GetKey is therefore true for a key that went down
// in this frame even if it is up again by the end of it, and turns false only after the next
// BeginFrame.
TEST(InputStateTest, PressAndReleaseInOneFrameStillReportsThePress) {
  InputState state;
  state.BeginFrame();
  state.PressKey(Key::K);
  state.ReleaseKey(Key::K);
  EXPECT_TRUE(state.GetKeyDown(Key::K));
  EXPECT_TRUE(state.GetKeyUp(Key::K));
  EXPECT_TRUE(state.GetKey(Key::K));

  state.BeginFrame();
  EXPECT_FALSE(state.GetKeyDown(Key::K));
  EXPECT_FALSE(state.GetKeyUp(Key::K));
  EXPECT_FALSE(state.GetKey(Key::K));
}

// The order matters: a press of a key that is still held counts as a repeat, so only the release
// before it makes the second press a new one.
TEST(InputStateTest, ReleaseAndPressAgainInOneFrameReportsBothAndStaysHeld) {
  InputState state;
  state.PressKey(Key::Space);
  // Clears the down edge of the press above, so the GetKeyDown checked below can only come from
  // the second press.
  state.BeginFrame();
  state.ReleaseKey(Key::Space);
  state.PressKey(Key::Space);
  EXPECT_TRUE(state.GetKeyUp(Key::Space));
  EXPECT_TRUE(state.GetKeyDown(Key::Space));
  state.BeginFrame();
  EXPECT_TRUE(state.GetKey(Key::Space));
}

// One pointer call changes three things together: the primary button, the touch count and the
// position. The count is 1 while the pointer is down and 0 from the frame in which it goes up.
TEST(InputStateTest, PointerEdgesAndPosition) {
  InputState state;
  state.BeginFrame();
  state.PointerDown({540.0f, 600.0f});
  EXPECT_TRUE(state.GetMouseButtonDown(kPrimaryButton));
  EXPECT_TRUE(state.GetMouseButton(kPrimaryButton));
  EXPECT_EQ(state.touchCount(), 1);
  EXPECT_EQ(state.mousePosition(), glm::vec2(540.0f, 600.0f));

  state.BeginFrame();
  state.PointerMove({540.0f, 900.0f});
  EXPECT_FALSE(state.GetMouseButtonDown(kPrimaryButton));
  EXPECT_TRUE(state.GetMouseButton(kPrimaryButton));
  EXPECT_EQ(state.mousePosition(), glm::vec2(540.0f, 900.0f));

  state.BeginFrame();
  // The release carries its own position, so the pointer jumps from (540, 900) to (10, 20) in the
  // same frame as the up edge.
  state.PointerUp({10.0f, 20.0f});
  EXPECT_TRUE(state.GetMouseButtonUp(kPrimaryButton));
  EXPECT_FALSE(state.GetMouseButton(kPrimaryButton));
  EXPECT_EQ(state.touchCount(), 0);
  EXPECT_EQ(state.mousePosition(), glm::vec2(10.0f, 20.0f));

  state.BeginFrame();
  EXPECT_FALSE(state.GetMouseButtonUp(kPrimaryButton));
  EXPECT_EQ(state.mousePosition(), glm::vec2(10.0f, 20.0f));  // the pointer stays where it left
}

// Button numbers outside the known range are accepted by both the press calls and the queries: the
// press has no effect and the query answers false, for 7 as for -1.
TEST(InputStateTest, ButtonsAreIndependentAndOutOfRangeIsFalse) {
  InputState state;
  state.PressButton(kSecondaryButton);
  EXPECT_TRUE(state.GetMouseButtonDown(1));
  EXPECT_FALSE(state.GetMouseButtonDown(0));
  EXPECT_FALSE(state.GetMouseButtonDown(2));
  state.PressButton(7);
  state.PressButton(-1);
  EXPECT_FALSE(state.GetMouseButton(7));
  EXPECT_FALSE(state.GetMouseButtonDown(-1));
}

TEST(InputStateTest, ReleaseAllReportsEveryHeldSwitchUp) {
  InputState state;
  state.PressKey(Key::A);
  state.PointerDown({1.0f, 2.0f});
  state.BeginFrame();
  // Comes after BeginFrame because the up edges it makes belong to the current frame; the other
  // way round they would be cleared before they could be read. Key B was not held, so it gets no
  // edge.
  state.ReleaseAll();
  EXPECT_TRUE(state.GetKeyUp(Key::A));
  EXPECT_TRUE(state.GetMouseButtonUp(kPrimaryButton));
  EXPECT_FALSE(state.GetKeyUp(Key::B));
}

TEST(InputTest, FacadeReadsTheInstalledStateOrTheDefault) {
  InputState mine;
  mine.PressKey(Key::Q);
  mine.PointerDown({3.0f, 4.0f});
  {
    // While this scope lives, the static Input calls read and write `mine`. The block ends before
    // the last checks so that they see what is left once the scope is gone.
    ScopedInput scope(mine);
    EXPECT_TRUE(Input::GetKeyDown(Key::Q));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), glm::vec2(3.0f, 4.0f));
    EXPECT_EQ(Input::touchCount(), 1);
    Input::SetMultiTouchEnabled(false);
    EXPECT_FALSE(mine.multiTouchEnabled());

    InputState other;
    // Use returns the state that was installed before, which lets a caller put it back. The swap
    // shows that Q is held in `mine` only, not in some store shared by all states.
    EXPECT_EQ(Input::Use(&other), &mine);
    EXPECT_FALSE(Input::GetKey(Key::Q));
    // `other` is destroyed before `scope`, so it has to be taken out here or Input would be left
    // pointing at a dead object.
    EXPECT_EQ(Input::Use(&mine), &other);
  }
  // With nothing installed, Current still returns a reference to a usable state, so queries need
  // no check first. The nullptr that Use returns below confirms that the scope left nothing
  // installed.
  EXPECT_NE(&Input::Current(), &mine);
  EXPECT_FALSE(Input::GetKey(Key::Q));
  EXPECT_EQ(Input::Use(nullptr), nullptr);
}

// The round trip fails if two keys share a name or a key has a name that does not read back. The
// lines after the loop cover other spellings: case is ignored, "Enter" is a second name for
// Return, and a doubled or empty name gives no key.
TEST(KeyCodeTest, NamesReadBackAndIgnoreCase) {
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    // Relies on the Key values running from 0 to kKeyCount - 1 without gaps.
    const Key key = static_cast<Key>(i);
    EXPECT_EQ(KeyFromName(KeyName(key)), key) << KeyName(key);
  }
  EXPECT_EQ(KeyFromName("k"), Key::K);
  EXPECT_EQ(KeyFromName("7"), Key::Alpha7);
  EXPECT_EQ(KeyFromName("escape"), Key::Escape);
  EXPECT_EQ(KeyFromName("Enter"), Key::Return);
  EXPECT_EQ(KeyFromName("KK"), std::nullopt);
  EXPECT_EQ(KeyFromName(""), std::nullopt);
}

// --- InputScript ---------------------------------------------------------------------------

constexpr double kFrame = 1.0 / 60.0;

// Runs a script the way the headless loop does: advance game time by 1/60 s, start the frame,
// feed the script.
class ScriptRun {
 public:
  explicit ScriptRun(std::string_view text) {
    InputScriptParse parsed = InputScript::Parse(text, "script.jsonl");
    // A constructor cannot use ASSERT_*, which returns from the function, so a parse error is
    // reported here and the run goes on with a default script.
    EXPECT_EQ(parsed.error, "");
    if (parsed.script) script_ = std::move(*parsed.script);
  }

  // The clock moves first, so the first frame runs at 1/60 s and not at 0. BeginFrame must come
  // before ApplyFrame, or it would clear the edges the script has just made. The returned
  // reference is to the one shared state: after another Step, an earlier result shows the new
  // frame, so check it before stepping on.
  const InputState& Step() {
    now_ += kFrame;
    ++frame_;
    state_.BeginFrame();
    script_.ApplyFrame(state_, now_);
    return state_;
  }

  // Steps until `probe` holds and returns that frame's number (1-based), or 0 after `limit`.
  int FrameWhen(const std::function<bool(const InputState&)>& probe, int limit = 600) {
    // The count goes on from earlier steps, so both the result and `limit` are measured from the
    // start of the run, not from this call. Each call steps before it probes, so the current frame
    // is not looked at again. The default of 600 frames is 10 s of game time.
    while (frame_ < limit) {
      if (probe(Step())) return frame_;
    }
    return 0;
  }

  InputScript& script() { return script_; }
  const InputState& state() const { return state_; }

 private:
  InputScript script_;
  InputState state_;
  double now_ = 0.0;
  int frame_ = 0;
};

// Installs a tap resolver that knows one object, and removes it after.
class TapResolverScope {
 public:
  // SetTapResolver installs the new resolver and returns the old one, which is kept for the
  // destructor. "StartButton" is at (100, 200); other names resolve to nothing.
  TapResolverScope()
      : previous_(
            InputScript::SetTapResolver([](std::string_view name) -> std::optional<glm::vec2> {
              if (name == "StartButton") return glm::vec2(100.0f, 200.0f);
              return std::nullopt;
            })) {}
  // The resolver is not tied to one script, so leaving it installed would let later tests tap
  // "StartButton" by accident.
  ~TapResolverScope() { InputScript::SetTapResolver(std::move(previous_)); }

 private:
  InputScript::TapResolver previous_;
};

TEST(InputScriptParseTest, GoodLinesDoWhatTheySay) {
  // Needed by the "tap" line below, which presses only if its name resolves.
  TapResolverScope taps;
  struct Case {
    const char* line;
    std::function<bool(const InputState&)> firstFrame;  // the state on the frame it fires
  };
  // Each line has t = 0 and so fires in the first step, at 1/60 s. The coordinates are exact as
  // floats (600.5 too), so they can be compared with ==.
  const std::vector<Case> cases = {
      {R"({"t": 0, "key": "K"})", [](auto& s) { return s.GetKeyDown(Key::K); }},
      {R"({"t": 0, "key": "space", "frames": 3})", [](auto& s) { return s.GetKey(Key::Space); }},
      {R"({"t": 0, "key": "7", "seconds": 0.5})", [](auto& s) { return s.GetKey(Key::Alpha7); }},
      {R"({"t": 0, "pointer": "down", "x": 540, "y": 600.5})",
       [](auto& s) {
         return s.GetMouseButtonDown(0) && s.mousePosition() == glm::vec2(540.0f, 600.5f);
       }},
      {R"({"t": 0, "pointer": "move", "x": -5, "y": 2000})",
       [](auto& s) { return s.mousePosition() == glm::vec2(-5.0f, 2000.0f); }},
      {R"({"t": 0, "pointer": "up"})", [](auto& s) { return !s.GetMouseButton(0); }},
      {R"({"t": 0, "pointer": "up", "x": 1, "y": 2})",
       [](auto& s) { return s.mousePosition() == glm::vec2(1.0f, 2.0f); }},
      {R"({"t": 0, "tap": "StartButton"})", [](auto& s) { return s.GetMouseButtonDown(0); }},
      {R"({"t": 0, "mouse": "secondary"})", [](auto& s) { return s.GetMouseButtonDown(1); }},
      {R"({"t": 0, "mouse": "middle"})", [](auto& s) { return s.GetMouseButtonDown(2); }},
      {R"(  {"mouse": "middle", "t": 0}  // trailing comment)",
       [](auto& s) { return s.GetMouseButtonDown(2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptRun run(c.line);
    EXPECT_EQ(run.script().eventCount(), 1u);
    EXPECT_TRUE(c.firstFrame(run.Step()));
  }
}

// Blank lines, lines of spaces and tabs, and comments give no event, with either line ending. A
// text with no events at all is a valid script that is finished from the start, not an error.
TEST(InputScriptParseTest, BlankLinesCommentsAndLineEndingsAreSkipped) {
  const InputScriptParse parsed = InputScript::Parse(
      "\n// a comment\r\n   \t\n  // indented comment\n{\"t\": 1, \"key\": \"K\"}\r\n\n",
      "script.jsonl");
  ASSERT_TRUE(parsed.script) << parsed.error;
  EXPECT_EQ(parsed.script->eventCount(), 1u);
  const InputScriptParse empty = InputScript::Parse("", "empty.jsonl");
  ASSERT_TRUE(empty.script);
  EXPECT_TRUE(empty.script->finished());
}

TEST(InputScriptParseTest, BadLinesGiveOneErrorWithFileAndLine) {
  struct Case {
    const char* line;
    const char* error;
  };
  // Columns count from 1. The first line has 19 characters and lacks its closing brace, so the
  // error is at column 20, just past the end; the second fails on its first character, at column
  // 1.
  const Case cases[] = {
      {R"({"t": 1, "key": "K")", "s.jsonl:1: invalid JSON at column 20"},
      {R"(key K at 1)", "s.jsonl:1: invalid JSON at column 1"},
      {R"({"t": 1e400, "key": "K"})", "s.jsonl:1: invalid JSON (a number out of range)"},
      {R"([1, 2])", "s.jsonl:1: expected a JSON object"},
      {R"({"key": "K"})", R"(s.jsonl:1: missing "t" (game time in seconds))"},
      {R"({"t": "1", "key": "K"})", R"(s.jsonl:1: "t" must be a number of seconds)"},
      {R"({"t": -0.5, "key": "K"})", R"(s.jsonl:1: "t" must not be negative)"},
      {R"({"t": 1})",
       R"(s.jsonl:1: needs one of "key", "pointer", "tap", "mouse", "keyDown", "keyUp", "mouseDown", "mouseUp")"},
      {R"({"t": 1, "jump": "K"})", R"(s.jsonl:1: unknown field "jump")"},
      {R"({"t": 1, "key": "K", "frame": 3})", R"(s.jsonl:1: unknown field "frame")"},
      {R"({"t": 1, "key": "K", "tap": "X"})",
       R"(s.jsonl:1: more than one of "key", "pointer", "tap", "mouse", "keyDown", "keyUp", "mouseDown", "mouseUp")"},
      {R"({"t": 1, "key": 5})", R"(s.jsonl:1: "key" must be a key name)"},
      {R"({"t": 1, "key": "Shift"})", R"(s.jsonl:1: unknown key "Shift")"},
      {R"({"t": 1, "key": "K", "frames": 0})",
       R"(s.jsonl:1: "frames" must be a whole number of frames, at least 1)"},
      {R"({"t": 1, "key": "K", "frames": 2.5})",
       R"(s.jsonl:1: "frames" must be a whole number of frames, at least 1)"},
      {R"({"t": 1, "key": "K", "seconds": 0})", R"(s.jsonl:1: "seconds" must be a number above 0)"},
      {R"({"t": 1, "key": "K", "frames": 2, "seconds": 1})",
       R"(s.jsonl:1: give "frames" or "seconds", not both)"},
      {R"({"t": 1, "key": "K", "x": 3})", R"(s.jsonl:1: "x" does not go with "key")"},
      {R"({"t": 1, "pointer": "press", "x": 1, "y": 2})",
       R"(s.jsonl:1: "pointer" must be "down", "move" or "up", not "press")"},
      {R"({"t": 1, "pointer": "down", "x": 1})",
       R"(s.jsonl:1: "pointer": "down" needs "x" and "y")"},
      {R"({"t": 1, "pointer": "move"})", R"(s.jsonl:1: "pointer": "move" needs "x" and "y")"},
      {R"({"t": 1, "pointer": "down", "x": "1", "y": 2})", R"(s.jsonl:1: "x" must be a number)"},
      {R"({"t": 1, "pointer": "up", "y": 2})",
       R"(s.jsonl:1: "pointer": "up" takes both "x" and "y" or neither)"},
      {R"({"t": 1, "pointer": "up", "frames": 2})",
       R"(s.jsonl:1: "frames" does not go with "pointer")"},
      {R"({"t": 1, "tap": ""})", R"(s.jsonl:1: "tap" must name a UI object)"},
      {R"({"t": 1, "tap": 3})", R"(s.jsonl:1: "tap" must name a UI object)"},
      {R"({"t": 1, "mouse": "left"})",
       R"(s.jsonl:1: "mouse" must be "secondary" or "middle", not "left")"},
      {R"({"t": 1, "keyDown": "Shift"})", R"(s.jsonl:1: unknown key "Shift")"},
      {R"({"t": 1, "keyUp": 7})", R"(s.jsonl:1: "keyUp" must be a key name)"},
      {R"({"t": 1, "keyDown": "K", "frames": 2})",
       R"(s.jsonl:1: "frames" does not go with "keyDown")"},
      {R"({"t": 1, "mouseUp": "primary"})",
       R"(s.jsonl:1: "mouseUp" must be "secondary" or "middle", not "primary")"},
  };
  for (const Case& c : cases) {
    const InputScriptParse parsed = InputScript::Parse(c.line, "s.jsonl");
    EXPECT_FALSE(parsed.script) << c.line;
    EXPECT_EQ(parsed.error, c.error) << c.line;
  }
}

TEST(InputScriptParseTest, ErrorNamesTheLineCountingSkippedLines) {
  const InputScriptParse parsed = InputScript::Parse(
      "// header\r\n{\"t\": 0, \"key\": \"K\"}\r\n\r\n{\"t\": 1, \"mouse\": \"left\"}\r\n"
      "{\"t\": 2, \"nonsense\": 1}\n",
      "levels/run.jsonl");
  EXPECT_FALSE(parsed.script);
  EXPECT_EQ(parsed.error,
            R"(levels/run.jsonl:4: "mouse" must be "secondary" or "middle", not "left")");
}

TEST(InputScriptParseTest, LoadReadsAFileAndNamesItInErrors) {
  const std::string path = ::testing::TempDir() + "input_test_script.jsonl";
  // Binary mode writes the line ends as they stand on every platform.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("{\"t\": 0, \"key\": \"K\"}\n{\"t\": 1}\n", file);
  std::fclose(file);
  EXPECT_EQ(
      InputScript::Load(path).error,
      path +
          R"(:2: needs one of "key", "pointer", "tap", "mouse", "keyDown", "keyUp", "mouseDown", "mouseUp")");
  // Removing the file also sets up the next check, which loads the same path when it no longer
  // exists.
  std::remove(path.c_str());

  const InputScriptParse missing = InputScript::Load(path);
  EXPECT_FALSE(missing.script);
  // Finding the text at position 0 means that the message starts with it; whatever follows may
  // differ.
  EXPECT_EQ(missing.error.rfind(path + ": cannot read", 0), 0u) << missing.error;
}

TEST(InputScriptApplyTest, EventsFireInTimeOrderAndFileOrderForEqualTimes) {
  ScriptRun run(
      "{\"t\": 1.0, \"pointer\": \"move\", \"x\": 600, \"y\": 600}\n"
      "{\"t\": 0.5, \"pointer\": \"down\", \"x\": 100, \"y\": 100}\n"
      "{\"t\": 1.0, \"pointer\": \"move\", \"x\": 700, \"y\": 700}\n"
      "{\"t\": 0.0, \"key\": \"A\"}\n");
  // The line with t = 0 is last in the file and yet fires first, so events are sorted by time.
  EXPECT_TRUE(run.Step().GetKeyDown(Key::A));
  // Thirty frames of 1/60 s sum to a hair below 0.5; the event still fires on frame 30.
  EXPECT_EQ(run.FrameWhen([](auto& s) { return s.GetMouseButtonDown(0); }), 30);
  EXPECT_EQ(run.FrameWhen([](auto& s) { return s.mousePosition() != glm::vec2(100.0f); }), 60);
  // Both moves at t = 1.0 fire on frame 60, first to 600 and then to 700. Ending at 700 shows that
  // equal times keep their file order.
  EXPECT_EQ(run.Step().mousePosition(), glm::vec2(700.0f, 700.0f));

  // Enough equal times that an unstable sort would shuffle them.
  std::string many;
  // Even numbers get t = 0.1 and odd ones t = 0.5, and each event moves x to its own number. All
  // 20 even moves land on frame 6, where the last one leaves x at 38; the odd ones later leave it
  // at 39.
  for (int i = 0; i < 40; ++i) {
    many += "{\"t\": " + std::string(i % 2 ? "0.5" : "0.1") +
            ", \"pointer\": \"move\", \"x\": " + std::to_string(i) + ", \"y\": 0}\n";
  }
  ScriptRun crowd(many);
  EXPECT_EQ(crowd.FrameWhen([](auto& s) { return s.mousePosition().x != 0.0f; }), 6);
  EXPECT_EQ(crowd.state().mousePosition().x, 38.0f);
  crowd.FrameWhen([](auto& s) { return s.mousePosition().x != 38.0f; });
  EXPECT_EQ(crowd.state().mousePosition().x, 39.0f);
}

// One call that jumps from the start to 0.5 s fires everything due by then, here 0.1 and 0.2, and
// leaves the event at 0.9 for later.
TEST(InputScriptApplyTest, EventsPassedInOneLongFrameAllFire) {
  InputScriptParse parsed = InputScript::Parse(
      "{\"t\": 0.1, \"key\": \"A\"}\n{\"t\": 0.2, \"key\": \"B\"}\n{\"t\": 0.9, \"key\": \"C\"}\n",
      "s.jsonl");
  ASSERT_TRUE(parsed.script);
  InputState state;
  state.BeginFrame();
  parsed.script->ApplyFrame(state, 0.5);
  EXPECT_TRUE(state.GetKeyDown(Key::A));
  EXPECT_TRUE(state.GetKeyDown(Key::B));
  EXPECT_FALSE(state.GetKey(Key::C));
}

TEST(InputScriptApplyTest, KeyHeldByFrames) {
  struct Case {
    const char* line;
    int releaseFrame;
  };
  // A key pressed on frame 1 is released on frame 1 + "frames". Without that field the hold is one
  // frame, so the release is on frame 2; with 3 it is held on frames 1 to 3 and released on frame
  // 4.
  for (const Case& c :
       {Case{R"({"t": 0, "key": "M"})", 2}, Case{R"({"t": 0, "key": "M", "frames": 3})", 4}}) {
    SCOPED_TRACE(c.line);
    ScriptRun run(c.line);
    const InputState& first = run.Step();
    EXPECT_TRUE(first.GetKeyDown(Key::M));
    EXPECT_TRUE(first.GetKey(Key::M));
    // Checks the frames between press and release; for the one-frame hold there are none and the
    // loop does not run.
    for (int frame = 2; frame < c.releaseFrame; ++frame) {
      const InputState& held = run.Step();
      EXPECT_TRUE(held.GetKey(Key::M));
      EXPECT_FALSE(held.GetKeyDown(Key::M));
    }
    const InputState& released = run.Step();
    EXPECT_TRUE(released.GetKeyUp(Key::M));
    EXPECT_FALSE(released.GetKey(Key::M));
    EXPECT_TRUE(run.script().finished());
  }
}

TEST(InputScriptApplyTest, KeyHeldBySecondsReleasesOnFirstFrameAtTheEndTime) {
  // The hold ends at 0.1 + 0.5 = 0.6 s. The press shows on frame 6 and the key is up on frame 36.
  ScriptRun run(R"({"t": 0.1, "key": "M", "seconds": 0.5})");
  EXPECT_EQ(run.FrameWhen([](auto& s) { return s.GetKeyDown(Key::M); }), 6);
  EXPECT_EQ(run.FrameWhen([](auto& s) { return !s.GetKey(Key::M); }), 36);  // 36/60 = 0.6
}

// The hold would end at 0.11 s, long before the frame at 0.5 s that fires it. The release still
// waits for the next ApplyFrame, so the press is seen as held for a frame.
TEST(InputScriptApplyTest, ShortHoldThatFiresLateStillLastsOneFrame) {
  InputScriptParse parsed =
      InputScript::Parse(R"({"t": 0.1, "key": "M", "seconds": 0.01})", "s.jsonl");
  ASSERT_TRUE(parsed.script);
  InputState state;
  state.BeginFrame();
  parsed.script->ApplyFrame(state, 0.5);  // already past t + seconds
  EXPECT_TRUE(state.GetKeyDown(Key::M));
  EXPECT_FALSE(state.GetKeyUp(Key::M));
  state.BeginFrame();
  parsed.script->ApplyFrame(state, 0.6);
  EXPECT_TRUE(state.GetKeyUp(Key::M));
}

TEST(InputScriptApplyTest, PressingAHeldKeyKeepsItUntilTheLaterReleaseWithoutANewPress) {
  struct Case {
    int secondFrames;
    int releaseFrame;
  };
  // The first press alone would end on frame 1 + 5 = 6. The second, on frame 2, would end on 2 + 5
  // = 7 or 2 + 1 = 3. The later end wins, which gives 7 and 6: a short second press does not cut
  // the first hold short.
  for (const Case c : {Case{5, 7}, Case{1, 6}}) {
    SCOPED_TRACE(c.secondFrames);
    // The first press (frame 1) holds 5 frames; the second fires on frame 2.
    ScriptRun run(
        "{\"t\": 0, \"key\": \"K\", \"frames\": 5}\n{\"t\": 0.03, \"key\": \"K\", \"frames\": " +
        std::to_string(c.secondFrames) + "}\n");
    int downs = 0;
    int releaseFrame = 0;
    for (int frame = 1; frame <= 10; ++frame) {
      const InputState& s = run.Step();
      // Adds 1 for each frame with a down edge. The total must stay 1, since the second press
      // meets a key that is already held.
      downs += s.GetKeyDown(Key::K);
      if (s.GetKeyUp(Key::K)) releaseFrame = frame;
    }
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(releaseFrame, c.releaseFrame);
  }
}

// The first hold ends on frame 2, and the second press, at 0.02 s, is due on that frame too. With
// the release applied first, the press finds the key up and makes a new down edge; it is then
// released on frame 3.
TEST(InputScriptApplyTest, ReleaseComesBeforeAPressInTheSameFrame) {
  ScriptRun run("{\"t\": 0, \"key\": \"K\"}\n{\"t\": 0.02, \"key\": \"K\"}\n");
  run.Step();
  const InputState& second = run.Step();
  EXPECT_TRUE(second.GetKeyUp(Key::K));
  EXPECT_TRUE(second.GetKeyDown(Key::K));
  EXPECT_TRUE(run.Step().GetKeyUp(Key::K));
}

// The tap at 0.2 s presses on frame 12 and releases on frame 13. Both happen at the point the
// resolver gave, so the game sees a full click on one object.
TEST(InputScriptApplyTest, TapPressesThenReleasesAtTheObjectCentre) {
  TapResolverScope taps;
  ScriptRun run(R"({"t": 0.2, "tap": "StartButton"})");
  const glm::vec2 centre(100.0f, 200.0f);
  EXPECT_EQ(run.FrameWhen([](auto& s) { return s.GetMouseButton(0); }), 12);
  EXPECT_TRUE(run.state().GetMouseButtonDown(0));
  EXPECT_FALSE(run.state().GetMouseButtonUp(0));
  EXPECT_EQ(run.state().mousePosition(), centre);

  const InputState& next = run.Step();
  EXPECT_TRUE(next.GetMouseButtonUp(0));
  EXPECT_FALSE(next.GetMouseButton(0));
  EXPECT_EQ(next.mousePosition(), centre);
  EXPECT_TRUE(run.script().finished());
}

// A name that does not resolve is no parse error; it shows up only in the log, with the file and
// line of the event. The result is the same whether a resolver does not know the name or the test
// installs none.
TEST(InputScriptApplyTest, UnresolvedTapLogsOneLineAndDoesNothing) {
  for (bool withResolver : {true, false}) {
    SCOPED_TRACE(withResolver);
    // Held in an optional so that the scope exists in only one of the two passes and ends with it.
    std::optional<TapResolverScope> taps;
    if (withResolver) taps.emplace();
    LogCapture log;
    ScriptRun run("// tap on a missing object\n{\"t\": 0, \"tap\": \"Missing\"}\n");
    const InputState& first = run.Step();
    EXPECT_FALSE(first.GetMouseButton(0));
    // The release half of the tap must be dropped along with the press, or a stray up edge would
    // appear one frame later.
    EXPECT_FALSE(run.Step().GetMouseButtonUp(0));
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{R"(script.jsonl:2: no UI object named "Missing" to tap)"});
  }
}

TEST(InputScriptApplyTest, MouseClickPressesForOneFrame) {
  ScriptRun run(R"({"t": 0, "mouse": "secondary"})");
  const InputState& first = run.Step();
  EXPECT_TRUE(first.GetMouseButtonDown(kSecondaryButton));
  EXPECT_FALSE(first.GetMouseButton(kPrimaryButton));
  EXPECT_TRUE(run.Step().GetMouseButtonUp(kSecondaryButton));
}

// The explicit presses and releases a recording is written in: held until let go, and a press
// and a release at one time both land in that frame, in file order, whichever way round.
TEST(InputScriptApplyTest, ExplicitPressesHoldUntilTheirReleaseAndShareAFrameInFileOrder) {
  // The times 0, 0.05 and 0.1 s fall on frames 1, 3 and 6. On frame 3 M goes up and then down, so
  // it ends held; on frame 6 Q goes down and then up, so it ends released.
  ScriptRun run(
      "{\"t\": 0, \"keyDown\": \"M\"}\n"
      "{\"t\": 0, \"mouseDown\": \"middle\"}\n"
      "{\"t\": 0.05, \"keyUp\": \"M\"}\n"
      "{\"t\": 0.05, \"keyDown\": \"M\"}\n"
      "{\"t\": 0.1, \"keyUp\": \"M\"}\n"
      "{\"t\": 0.1, \"mouseUp\": \"middle\"}\n"
      "{\"t\": 0.1, \"keyDown\": \"Q\"}\n"
      "{\"t\": 0.1, \"keyUp\": \"Q\"}\n");
  const InputState& first = run.Step();
  EXPECT_TRUE(first.GetKeyDown(Key::M));
  EXPECT_TRUE(first.GetMouseButtonDown(kMiddleButton));
  run.Step();
  EXPECT_TRUE(run.state().GetKey(Key::M));  // no release of its own after a frame
  const InputState& third = run.Step();     // t = 0.05: up, then down again
  EXPECT_EQ(third.KeyEdges(Key::M).held, true);
  EXPECT_TRUE(third.GetKeyUp(Key::M) && third.GetKeyDown(Key::M));
  run.Step();
  run.Step();
  const InputState& sixth = run.Step();  // t = 0.1
  EXPECT_FALSE(sixth.KeyEdges(Key::M).held);
  EXPECT_TRUE(sixth.GetMouseButtonUp(kMiddleButton));
  EXPECT_TRUE(sixth.GetKeyDown(Key::Q) && sixth.GetKeyUp(Key::Q));
  // Reads `held` because GetKey would not do here: it is true for a key pressed in this frame even
  // if it has been let go again.
  EXPECT_FALSE(sixth.KeyEdges(Key::Q).held);
  EXPECT_TRUE(run.script().finished());
}

}  // namespace
}  // namespace platform
