// A game session as the program drives it: the loop's parts installed, an input script feeding
// the frames, saved data in the data directory.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/game_session.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/sequence.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::Log;

// Logs what a player would see it react to.
class Probe : public platform::Component {
  SINKHOLE_COMPONENT(Probe)
 public:
  // The count is read back from saved data, so it tells which session on this data directory is
  // running; with nothing saved yet it logs run 1.
  void Start() override {
    int runs = platform::Prefs::GetInt("probeRuns") + 1;
    platform::Prefs::SetInt("probeRuns", runs);
    Log::Write("run " + std::to_string(runs));
    StartSequence(Hop());
  }
  void Update() override {
    if (platform::Input::GetKeyDown(platform::Key::K)) {
      Log::Write("K at frame " + std::to_string(platform::Time::frameCount()));
    }
    if (platform::Input::GetMouseButtonDown(0)) {
      glm::vec2 p = platform::Input::mousePosition();
      Log::Write("down at " + std::to_string(int(p.x)) + " " + std::to_string(int(p.y)));
    }
  }

 private:
  // The wait can't start until the move has ended, so the second log line depends on the frame the
  // tween finished on.
  platform::Routine Hop() {
    co_await platform::Tweens::LocalMoveY(transform(), 1.0f, 0.25f);
    Log::Write("hop done at frame " + std::to_string(platform::Time::frameCount()));
    co_await platform::Wait(1.0);
    Log::Write("a second later at frame " + std::to_string(platform::Time::frameCount()));
  }
};

struct SessionTest : ::testing::Test {
  // Must stay declared before dir, which copies its path: members are initialised in this order.
  testing_support::TempDir tmp;
  const std::string dir = tmp.path;

  std::unique_ptr<app::GameSession> Start(const std::string& script) {
    // The temporary stream closes at the end of this statement, so the script is written out
    // before the session is created. A second call replaces the first script.
    std::ofstream(dir + "/input.jsonl") << script;
    app::Options options;
    options.dataDir = dir;
    options.inputFile = dir + "/input.jsonl";
    app::SessionExtras extras;
    extras.buildList = std::vector<platform::SceneEntry>{
        {"probe", [](platform::Scene& s) { s.CreateGameObject("probe").AddComponent<Probe>(); }}};
    std::string error;
    int code = 0;
    auto session = app::GameSession::Create(options, error, code, std::move(extras));
    EXPECT_TRUE(session) << error;
    return session;
  }
};

TEST_F(SessionTest, ScriptTweensSequencesAndSavedDataMeetInOneLoop) {
  std::vector<std::string> lines;
  {
    // Shares its scope with the first session, so both are gone before the second session and its
    // capture begin.
    platform::LogCapture log;
    // The lines aren't in time order; the key at 0.5 s must still come before the press at 1.0 s.
    auto session = Start(
        "{\"t\": 1.0, \"pointer\": \"down\", \"x\": 540, \"y\": 600}\n"
        "{\"t\": 0.5, \"key\": \"K\"}\n");
    for (int i = 0; i < 90; ++i) session->Frame(platform::Time::kHeadlessFrameTime);
    lines = log.lines();
  }
  // At 60 frames a second the 0.25 s move begun in frame 1 takes 15 frames and ends on 16; the 1 s
  // wait adds 60 and ends on 76. The key at 0.5 s falls on frame 30.
  EXPECT_EQ(lines, (std::vector<std::string>{"run 1", "hop done at frame 16", "K at frame 30",
                                             "down at 540 600", "a second later at frame 76"}));
  // The count was saved: a second session in the same data directory sees it.
  platform::LogCapture log;
  auto again = Start("");
  again->Frame(platform::Time::kHeadlessFrameTime);
  EXPECT_EQ(log.lines().front(), "run 2");
}

}  // namespace
