// Recorded play: a session written by --record and played back by --headless --replay ends where
// it ended, from a headless run or from a window under a virtual X server, and a recording that
// cannot be played says which line is wrong.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/game_session.h"
#include "app/input_recorder.h"
#include "app/recording.h"
#include "platform/rendering/screen.h"
#include "platform/time.h"
#include "support/build_order.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/xvfb.h"

namespace {

using testing_support::RunProgram;
using testing_support::RunResult;

// A file that cannot be opened reads as an empty string rather than an error, so the tests check
// that a dump is not empty before they compare it with another.
std::string ReadAll(const std::string& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Each test gets a fresh fixture and so its own temporary folder. Saves, recordings and dumps of
// one test cannot reach another.
struct ReplayTest : ::testing::Test {
  testing_support::TempDir dir;
  // The build index as text, ready to be joined into a command line or a recording's header. It is
  // looked up by name, so the tests keep working when scenes change places in the build.
  const std::string garden = std::to_string(testing_support::BuildIndexOf("garden"));

  RunResult Run(const std::string& args) { return RunProgram(args, dir.path); }
  // The unnamed stream is destroyed at the end of its statement, which flushes and closes the file
  // before the path is returned, so a program started with that path sees the whole text. Writing
  // the same name again replaces the file.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir.path + "/" + name;
    std::ofstream(path) << text;
    return path;
  }
};

// A returning player's save (coins, the first game played), the bot playing with a debug key
// that wins the level on the way, so the replay buys upgrades from the recorded save, crosses the
// end screen, the coin burst and the next level's load.
TEST_F(ReplayTest, AHeadlessSessionReplaysToTheSameStateAndLogWithoutTouchingTheSave) {
  const std::string data = dir.path + "/data";
  std::filesystem::create_directories(data);
  // This run exists only to leave a save behind: the 8 frames of M are what the check for 80 money
  // in the recording's header rests on. Write is evaluated while the argument is built, so the
  // script exists before the program starts.
  ASSERT_EQ(Run("--headless --scene " + garden + " --seconds 0.5 --data-dir " + data + " --input " +
                Write("save.jsonl",
                      "{\"t\": 0.1, \"key\": \"T\"}\n"
                      "{\"t\": 0.1, \"key\": \"M\", \"frames\": 8}\n"))
                .code,
            0);
  const std::string recording = dir.path + "/session.jsonl";
  // The K at 12 s falls halfway through the 24 s, which leaves about as much play after the win as
  // before it.
  const RunResult played =
      Run("--headless --autoplay --seconds 24 --seed 7 --scene " + garden + " --data-dir " + data +
          " --input " + Write("win.jsonl", "{\"t\": 12, \"key\": \"K\"}\n") + " --record " +
          recording + " --dump-state " + dir.path + "/played.json");
  ASSERT_EQ(played.code, 0) << played.err;
  // The header is the recording's first line. If there were no newline, find would give npos and
  // substr would take the whole text.
  const std::string header = ReadAll(recording).substr(0, ReadAll(recording).find('\n'));
  EXPECT_NE(header.find("[\"money\",\"int\",80]"), std::string::npos) << header;
  EXPECT_NE(header.find("\"seed\":7"), std::string::npos) << header;
  // Taken before any replay runs, as the reference for two later checks: that the replay left this
  // folder alone, and that a replay into an empty folder ends with the same save.
  const std::string saveAfterPlay = Run("--prefs --data-dir " + data).out;

  // No scene, seed or data folder is given here, so the replay has to take all three starting
  // points from the recording.
  const RunResult replayed =
      Run("--headless --replay " + recording + " --dump-state " + dir.path + "/replayed.json");
  ASSERT_EQ(replayed.code, 0) << replayed.err;
  EXPECT_EQ(replayed.err, "");
  // Equal output proves little if the level was never won, so this makes sure the session really
  // crossed the win.
  EXPECT_NE(played.out.find("LevelCompleted:True"), std::string::npos) << played.out;
  EXPECT_EQ(replayed.out, played.out);
  const std::string dump = ReadAll(dir.path + "/played.json");
  EXPECT_FALSE(dump.empty());
  // Comparing inside EXPECT_TRUE makes a failure print the short message instead of two whole
  // dumps.
  EXPECT_TRUE(ReadAll(dir.path + "/replayed.json") == dump) << "the replay ended elsewhere";
  EXPECT_EQ(Run("--prefs --data-dir " + data).out, saveAfterPlay);

  // Into a folder of one's own, to look at its saves; never over saved data.
  const std::string mine = dir.path + "/mine";
  std::filesystem::create_directories(mine);
  EXPECT_EQ(Run("--headless --replay " + recording + " --data-dir " + mine).code, 0);
  EXPECT_EQ(Run("--prefs --data-dir " + mine).out, saveAfterPlay);
  const RunResult refused = Run("--headless --replay " + recording + " --data-dir " + data);
  EXPECT_EQ(refused.code, 2);
  EXPECT_EQ(refused.err, "sinkhole: --replay: " + data +
                             " already holds saved data; the replay plays on the recording's, so "
                             "give an empty folder or leave out --data-dir\n");

  // Cut short (the program killed): it plays on to a second past its last event.
  std::string text = ReadAll(recording);
  // Cuts from the start of the last event line to the end of the text, which removes the end line
  // and keeps the newline before it. The replay then still exits with 0, but warns on stderr,
  // where the complete recording left stderr empty.
  text.erase(text.rfind("{\"t\""));
  const RunResult cut = Run("--headless --replay " + Write("cut.jsonl", text));
  EXPECT_EQ(cut.code, 0);
  EXPECT_NE(cut.err.find("has no end line"), std::string::npos) << cut.err;
}

// The window steps the same 1/60 s frames as headless, whatever it draws in between; a landscape
// window maps the pointer onto a wider canvas, which the recording carries.
TEST_F(ReplayTest, AWindowSessionUnderXvfbReplaysHeadlessToTheSameState) {
  // The shell returns non-zero when the command is not found, and the test is then skipped instead
  // of failed.
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "xvfb-run is not installed";
  }
  const std::string recording = dir.path + "/window.jsonl";
  const std::string data = dir.path + "/data";
  std::filesystem::create_directories(data);
  // Leak checks stay with the in-process tests: the GL driver keeps memory past exit.
  const std::string window = "env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 " +
                             testing_support::XvfbRun() +
                             SINKHOLE_BINARY
                             " --autoplay --frames 720 --window 800x600 --seed 5 "
                             "--scene " +
                             garden + " --data-dir " + data + " --record " + recording +
                             " --dump-state " + dir.path + "/window.json >/dev/null 2>" + dir.path +
                             "/window.err";
  // The program's stderr goes to a file because std::system gives back only a status; the file is
  // read to explain a failure.
  ASSERT_EQ(std::system(window.c_str()), 0) << ReadAll(dir.path + "/window.err");
  // The replay below is not told the window's size, so the recording must carry it.
  EXPECT_NE(ReadAll(recording).find("\"screen\":[800,600],\"drawn\":true"), std::string::npos);

  const RunResult replayed =
      Run("--headless --replay " + recording + " --dump-state " + dir.path + "/replayed.json");
  ASSERT_EQ(replayed.code, 0) << replayed.err;
  const std::string dump = ReadAll(dir.path + "/window.json");
  EXPECT_FALSE(dump.empty());
  EXPECT_TRUE(ReadAll(dir.path + "/replayed.json") == dump) << "the replay ended elsewhere";
}

// What a frame's sources did, however tangled (a key let go and pressed again, a tap inside one
// frame, a pointer moved twice, the view resized), reads back from the recording as the same
// input state, frame by frame.
TEST_F(ReplayTest, EveryFramesInputReadsBackFromTheRecordingAsItStood) {
  using platform::InputState;
  using platform::Key;
  // One entry per frame, run in order on the same input state, so what one leaves held the next
  // starts with: K pressed in the first is still down when the third lets it go. The last entry
  // does nothing, to cover a frame without events.
  const std::vector<std::function<void(InputState&)>> frames = {
      [](InputState& in) {
        in.PressKey(Key::K);
        in.PointerDown({100, 200});
      },
      [](InputState& in) {
        in.PointerMove({150, 250.5f});
        in.PressButton(platform::kSecondaryButton);
      },
      [](InputState& in) {
        in.ReleaseKey(Key::K);
        in.PressKey(Key::K);
        in.PointerUp({300, 300});
        in.PointerDown({310, 320});
        in.ReleaseButton(platform::kSecondaryButton);
        in.PressButton(platform::kSecondaryButton);
      },
      [](InputState& in) {
        in.ReleaseKey(Key::K);
        in.PointerMove({1, 2});
        in.PointerMove({3.25f, 4});
        in.ReleaseButton(platform::kSecondaryButton);
      },
      [](InputState& in) {
        // K starts and ends this frame up, so comparing only the held state would miss the tap.
        in.PressKey(Key::K);
        in.ReleaseKey(Key::K);
        in.PointerUp();
        platform::Screen::SetSize(800, 600);
      },
      [](InputState& in) {
        in.PressKey(Key::K);
        in.ReleaseKey(Key::K);
        in.PressKey(Key::K);
        in.PointerMove({-20, 2000});
      },
      [](InputState& in) {
        // K comes in held from the frame before, so this frame has two releases around one press.
        in.ReleaseKey(Key::K);
        in.PressKey(Key::K);
        in.ReleaseKey(Key::K);
        in.PointerDown({5, 6});
        in.PointerUp({7, 8});
      },
      [](InputState&) {},
  };
  // A copy of what one frame showed, kept so that it can be compared after the session and its
  // input state are gone.
  struct Seen {
    InputState::Edges k, primary, secondary;
    glm::vec2 pointer;
  };
  auto see = [](const InputState& in) {
    return Seen{in.KeyEdges(Key::K), in.ButtonEdges(platform::kPrimaryButton),
                in.ButtonEdges(platform::kSecondaryButton), in.mousePosition()};
  };
  std::vector<Seen> played;
  const std::string file = dir.path + "/frames.jsonl";
  {
    // The recorder is declared before the session, so it is destroyed after it. The block closes
    // both before the file is read back.
    app::InputRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.Open(file, error)) << error;
    app::SessionExtras extras;
    extras.buildList = std::vector<platform::SceneEntry>{{"boot", [](platform::Scene&) {}}};
    size_t frame = 0;
    // The lambda captures locals by reference, all declared before the session and so outliving
    // it. It must run once per frame, since each call moves to the next entry, and it takes the
    // snapshot after the entry's changes.
    extras.inputSource = [&](InputState& in) {
      frames[frame++](in);
      played.push_back(see(in));
    };
    // This has to come before Create, which takes extras by move.
    recorder.Attach(extras, app::Options{});
    app::Options options;
    options.dataDir = dir.path + "/data";
    int code = 0;
    auto session = app::GameSession::Create(options, error, code, std::move(extras));
    ASSERT_TRUE(session) << error;
    for (size_t i = 0; i < frames.size(); ++i) session->Frame(platform::Time::kHeadlessFrameTime);
    ASSERT_TRUE(recorder.Finish(error)) << error;
  }
  // The screen size is shared by the whole process and the fifth frame changed it, so it is put
  // back for whatever runs next.
  platform::Screen::SetSize(platform::Screen::kDefaultWidth, platform::Screen::kDefaultHeight);

  app::Recording recording;
  std::string error;
  ASSERT_TRUE(app::ReadRecording(file, recording, error)) << error;
  EXPECT_EQ(recording.frames, static_cast<long>(frames.size()));
  ASSERT_EQ(recording.screens.size(), 1u);
  EXPECT_EQ(recording.screens[0].size, glm::ivec2(800, 600));
  // The resize came in the fifth frame, and a frame's events carry the time at its end: 5/60,
  // about 0.0833 s.
  EXPECT_NEAR(recording.screens[0].t, 5.0 / 60, 1e-6);
  InputState replayed;
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "frame " << i + 1);
    replayed.BeginFrame();
    // Index i stands for frame i + 1, so the first frame is applied at 1/60 s and the fifth at
    // 5/60 s, the same times the recording holds.
    recording.script->ApplyFrame(replayed, (i + 1) / 60.0);
    const Seen a = played[i], b = see(replayed);
    for (auto [x, y] : {std::pair{a.k, b.k}, {a.primary, b.primary}, {a.secondary, b.secondary}}) {
      EXPECT_EQ(x.held, y.held);
      EXPECT_EQ(x.down, y.down);
      EXPECT_EQ(x.up, y.up);
    }
    EXPECT_EQ(a.pointer, b.pointer);
  }
}

TEST_F(ReplayTest, ABadRecordingOrCommandLineGivesOneLineNamingTheFileAndLine) {
  const std::string header = "{\"recording\": 1, \"seed\": 1, \"scene\": " + garden +
                             ", \"screen\": [540, 960], "
                             "\"prefs\": []}\n";
  struct Case {
    std::string text, error;
  };
  // Each error starts at the colon before the line number, because the loop puts the file's path
  // in front. The last case names the number of scenes in the build and changes with it.
  const Case cases[] = {
      {"", ":1: not a recording made by --record (it is empty)"},
      {"{\"t\": 0, \"key\": \"K\"}\n",
       ":1: not a recording made by --record (its first line has no \"recording\")"},
      {"{\"recording\": 2}\n", ":1: a recording of version 2; this program plays version 1"},
      {"{\"recording\": 1, \"seed\": 1, \"screen\": [540, 960], \"prefs\": [[\"money\", "
       "\"int\", 1.5]]}\n",
       ":1: \"prefs\" entry 1: an int must be a whole number of 32 bits"},
      {"{\"recording\": 1, \"seed\": 1, \"screen\": [0, 960], \"prefs\": []}\n",
       ":1: \"screen\" must be [width, height] in pixels, each from 1 to 16384"},
      {header + "\n{\"t\": 0.5, \"pointer\": \"down\"}\n",
       ":3: \"pointer\": \"down\" needs \"x\" and \"y\""},
      {header + "{\"t\": 0.5, \"draws\": 0}\n",
       ":2: \"draws\" lines belong to a recording whose first line says \"drawn\""},
      {header + "{\"t\": 1, \"end\": 60}\n{\"t\": 1, \"key\": \"K\"}\n",
       ":3: nothing may follow the end line"},
      {"{\"recording\": 1, \"seed\": 1, \"scene\": 9, \"screen\": [540, 960], \"prefs\": "
       "[]}\n{\"t\": 1, \"end\": 60}\n",
       ":1: \"scene\" 9 is not in the build, which has 4 scenes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string file = Write("bad.jsonl", c.text);
    const RunResult r = Run("--headless --replay " + file);
    EXPECT_EQ(r.code, 2);
    // The whole of stderr is compared, so a second message would fail the case too.
    EXPECT_EQ(r.err, "sinkhole: " + file + c.error + "\n");
  }
  // The test never creates x.jsonl, so these messages must come from checking the options, not
  // from reading the file.
  const char* options[][2] = {
      {"--replay x.jsonl", "--replay plays headless: add --headless"},
      {"--headless --replay x.jsonl --seed 3",
       "--replay plays what the recording holds; it excludes --seed"},
      {"--headless --replay x.jsonl --autoplay",
       "--replay plays what the recording holds; it excludes --autoplay"},
      {"--balance --record x.jsonl", "--record records a game session; it excludes --balance"},
  };
  for (const auto& [args, error] : options) {
    SCOPED_TRACE(args);
    const RunResult r = Run(args);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, std::string("sinkhole: ") + error + "\n");
  }
}

}  // namespace
