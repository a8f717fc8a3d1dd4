/*
 * Runs a game session at a fixed time step without drawing it, for a set length or for as long as
 * autoplay goes on. Optional helpers hook into the session's extras before it is created: the bot
 * feeds input and the recorder attaches after it. Once the loop ends, the bot, the recorder and
 * the state dump finish in that order. It returns 0 on success, 2 when no run length is given, 1
 * for later failures, and the code set by Create when that fails.
 */
#include "app/headless_runner.h"

#include <cmath>
#include <cstdio>

#include "app/autoplay_bot.h"
#include "app/content_commands.h"
#include "app/game_session.h"
#include "app/input_recorder.h"
#include "platform/rendering/drawn_frames.h"
#include "platform/scene_loading.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace app {

int RunHeadless(const Options& options, SessionExtras extras,
                const std::function<void()>& afterFrame) {
  if (!options.seconds && !options.frames && !options.autoplay) {
    std::fprintf(stderr, "sinkhole: --headless needs --seconds, --frames or --autoplay\n");
    return 2;
  }
  std::string error;
  int exitCode = 1;
  // Declared before the session, and so destroyed after it, because the input source handed to the
  // session refers to this variable.
  std::unique_ptr<AutoplayBot> bot;
  if (options.autoplay) {
    bot = std::make_unique<AutoplayBot>(
        [](const AutoplayLevelReport& report) {
          std::fflush(stdout);
          std::fprintf(stderr, "%s\n", report.Line().c_str());
        },
        options.botUpgrades.value_or(UpgradePolicy::Cheapest));
    extras.inputSource = [&bot,
                          inner = std::move(extras.inputSource)](platform::InputState& input) {
      // Any earlier source fills the input first, so the bot acts on top of it.
      if (inner) inner(input);
      bot->Feed(input);
    };
  }
  InputRecorder recorder;
  if (options.recordFile) {
    if (!recorder.Open(*options.recordFile, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    recorder.Attach(extras, options);
  }
  std::unique_ptr<GameSession> session =
      GameSession::Create(options, error, exitCode, std::move(extras));
  if (!session) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return exitCode;
  }
  // No renderer reads the UI's draw list here; layout and pointer routing still run. Nothing
  // draws the frames either, for as long as this run lasts.
  platform::UiSystem::Instance().SetDrawListEachFrame(false);
  // Restores the earlier setting on every return below, including the failures.
  struct Undrawn {
    bool before = platform::DrawnFrames::on();
    Undrawn() { platform::DrawnFrames::Set(false); }
    ~Undrawn() { platform::DrawnFrames::Set(before); }
  } undrawn;
  constexpr double dt = platform::Time::kHeadlessFrameTime;
  // A negative count loops until the session reports a failure. If both limits are given, seconds
  // is applied last and wins.
  long frames = -1;  // forever
  if (options.frames) frames = *options.frames;
  // The slack keeps 1.0 s from becoming 61 frames through rounding.
  if (options.seconds) frames = static_cast<long>(std::ceil(*options.seconds / dt - 1e-6));
  for (long i = 0; frames < 0 || i < frames; ++i) {
    session->Frame(dt);
    if (auto failure = session->TakeFailure()) {
      std::fflush(stdout);
      std::fprintf(stderr, "%s\n", failure->c_str());
      return 1;
    }
    if (afterFrame) afterFrame();
  }
  // A level still being played when the run stops is reported as it stands.
  if (bot) bot->Finish();
  std::fflush(stdout);
  if (!recorder.Finish(error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  if (options.dumpState) {
    const platform::Scene* scene = platform::SceneManager::Instance().activeScene();
    if (scene && !WriteStateDump(*options.dumpState, *scene, session->content(), error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace app
