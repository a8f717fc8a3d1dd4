/*
 * Turns a recording into a headless run: a copy of the options is overridden with what was
 * recorded, hooks supply the recorded state, and RunHeadless does the playing. One hook fills the
 * saved data before the first scene, another sets the view size and applies the scripted input,
 * and a draw callback repeats the recorded draws. The hooks refer to locals of RunReplay,
 * including cursors that only move forward through the recorded lists, so those locals must
 * outlive the RunHeadless call.
 */
#include "app/replay_runner.h"

#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/game_session.h"
#include "app/headless_runner.h"
#include "app/recording.h"
#include "platform/prefs.h"
#include "platform/rendering/before_draw.h"
#include "platform/rendering/screen.h"
#include "platform/scene_loading.h"
#include "platform/time.h"
#include "platform/ui/ui_system.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Screen and the UI each hold a size of their own, so both are set together.
void SetViewSize(glm::ivec2 size) {
  platform::Screen::SetSize(size.x, size.y);
  platform::UiSystem::Instance().SetScreenSize(glm::vec2(size));
}

// Where the replay keeps its saved data; empty with `error` set when it cannot.
std::string ReplayDataDir(const Options& options, bool& scratch, std::string& error) {
  scratch = false;
  if (options.dataDir) {
    std::error_code ec;
    // With the error code, a path that cannot be examined counts as not found, so a folder that
    // does not exist yet passes this check.
    if (fs::exists(fs::path(*options.dataDir) / platform::PreferenceStore::kFileName, ec)) {
      error = "sinkhole: --replay: " + *options.dataDir +
              " already holds saved data; the replay plays on the recording's, so give an "
              "empty folder or leave out --data-dir";
      return {};
    }
    return *options.dataDir;
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/sinkhole-replay-XXXXXX";
  // mkdtemp writes the real name over the X's in the string's own buffer, so pattern is the
  // finished path afterwards.
  if (!mkdtemp(pattern.data())) {
    error = "sinkhole: --replay: cannot make a scratch folder for the saved data";
    return {};
  }
  // Set only once the folder was made here, since the caller deletes it on this flag; a folder
  // named by --data-dir leaves it false.
  scratch = true;
  return pattern;
}

}  // namespace

int RunReplay(const Options& options) {
  Recording recording;
  std::string error;
  if (!ReadRecording(*options.replayFile, recording, error)) {
    std::fprintf(stderr, "sinkhole: %s\n", error.c_str());
    return 2;
  }
  if (!recording.game.empty() && recording.game != SINKHOLE_VERSION) {
    std::fprintf(stderr,
                 "sinkhole: %s was recorded by sinkhole %s; this is %s, which may play it "
                 "differently\n",
                 options.replayFile->c_str(), recording.game.c_str(), SINKHOLE_VERSION);
  }

  Options replay = options;
  replay.headless = true;
  replay.seed = recording.seed;
  replay.scene = recording.scene;
  replay.replayFile.reset();
  if (!options.frames && !options.seconds) {
    // For a recording that was cut short the frame count is rounded up, less 1e-6 so that a
    // quotient a hair too big adds no frame: 120.0000001 counts as 120, and the 60 extra frames
    // make 180.
    if (recording.frames) {
      replay.frames = *recording.frames;
    } else {
      // Cut short: the bug is about where the input stops.
      replay.frames = static_cast<long>(std::ceil(
                          recording.lastEventTime / platform::Time::kHeadlessFrameTime - 1e-6)) +
                      60;
      std::fprintf(stderr,
                   "sinkhole: %s has no end line (the session was cut short); replaying to a "
                   "second past its last event, %ld frames\n",
                   options.replayFile->c_str(), *replay.frames);
    }
  }
  bool scratch = false;
  const std::string dataDir = ReplayDataDir(options, scratch, error);
  if (dataDir.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  replay.dataDir = dataDir;

  SessionExtras extras;
  extras.beforeFirstScene = [&recording](GameSession& session) -> std::string {
    const int scenes = platform::SceneManager::Instance().sceneCountInBuildSettings();
    // Scene indices start at 0, so scene 3 in a build of 3 scenes is refused.
    if (recording.scene && *recording.scene >= scenes) {
      return "sinkhole: " + recording.file + ":1: \"scene\" " + std::to_string(*recording.scene) +
             " is not in the build, which has " + std::to_string(scenes) + " scenes";
    }
    platform::PreferenceStore& prefs = session.prefs();
    // Emptied first, so that only recorded keys remain when the first scene reads them.
    prefs.DeleteAll();
    for (const platform::PrefEntry& e : recording.prefs) {
      if (e.kind == platform::PrefKind::kInt) {
        prefs.SetInt(e.key, e.int_value);
      } else {
        prefs.SetFloat(e.key, e.float_value);
      }
    }
    // The first scene woke in the recorded window at this size.
    platform::Screen::SetSize(recording.screen.x, recording.screen.y);
    return {};
  };
  std::size_t nextScreen = 0;
  glm::ivec2 view = recording.screen;
  extras.inputSource = [&recording, &nextScreen, &view](platform::InputState& input) {
    const double now = platform::Time::timeAsDouble();
    // The 1e-6 lets a change stamped a rounding error after the frame's time still count for it.
    // Changes that fall due together are all passed and the last size stays.
    while (nextScreen < recording.screens.size() && now >= recording.screens[nextScreen].t - 1e-6) {
      view = recording.screens[nextScreen++].size;
    }
    SetViewSize(view);
    recording.script->ApplyFrame(input, now);
  };
  // What the window drew after each frame, built again: the scene then stands as it stood there.
  std::size_t nextDraws = 0;
  const auto draw = [&recording, &nextDraws] {
    if (!recording.drawn) return;
    const double now = platform::Time::timeAsDouble();
    // A frame without an entry draws once. An entry of 3 runs BeforeDraw three times for its
    // frame, then the count is back to 1.
    int draws = 1;
    while (nextDraws < recording.draws.size() && now >= recording.draws[nextDraws].first - 1e-6) {
      draws = recording.draws[nextDraws++].second;
    }
    for (int i = 0; i < draws; ++i) platform::BeforeDraw::Run();
  };
  const int code = RunHeadless(replay, std::move(extras), draw);
  if (scratch) {
    // The error code keeps a failed removal from throwing, so the run's exit code stands.
    std::error_code ec;
    fs::remove_all(dataDir, ec);
  }
  return code;
}

}  // namespace app
