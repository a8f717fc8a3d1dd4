#include "app/window_runner.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/autoplay_bot.h"
#include "app/content_commands.h"
#include "app/frame_pacer.h"
#include "app/game_session.h"
#include "app/input_recorder.h"
#include "app/render_fixtures.h"
#include "app/renderer.h"
#include "app/screenshot.h"
#include "app/sdl_audio.h"
#include "app/window.h"
#include "platform/audio.h"
#include "platform/navigation/navigation_world.h"
#include "platform/physics/debug_guides.h"
#include "platform/physics/physics_world.h"
#include "platform/rendering/before_draw.h"
#include "platform/rendering/screen.h"
#include "platform/scene_loading.h"
#include "platform/time.h"
#include "platform/ui/ui_system.h"

namespace app {
namespace {

// A frame that took longer than this (a stall, a debugger) advances the game by this much only.
constexpr double kLongestFrame = 0.1;

std::vector<DebugSegment> CollectDebugLines() {
  std::vector<DebugSegment> out;
  std::vector<platform::DebugLine> lines;
  if (platform::PhysicsWorld* world = platform::PhysicsWorld::Active()) {
    world->CollectDebugLines(lines);
  }
  // Guides of the components themselves, such as a magnet's reach.
  platform::DebugGuides::Collect(lines);
  for (const auto& l : lines) out.push_back({l.from, l.to, l.color});
  // Navigation edges a hair above the ground, so they show over it.
  const glm::vec3 lift(0.0f, 0.03f, 0.0f);
  for (const auto& l : platform::NavigationWorld::Instance().DebugLines()) {
    glm::vec3 colour = l.outline ? glm::vec3(1.0f, 0.55f, 0.1f) : glm::vec3(0.2f, 0.8f, 1.0f);
    out.push_back({l.from + lift, l.to + lift, colour});
  }
  return out;
}

}  // namespace

int RunWindow(const Options& options) {
  std::optional<int> fixture;
  if (options.fixture) {
    fixture = FindRenderFixture(*options.fixture);
    if (!fixture) {
      std::fprintf(stderr, "sinkhole: --fixture: no test scene named '%s' (%s)\n",
                   options.fixture->c_str(), RenderFixtureNames().c_str());
      return 2;
    }
  }
  const bool screenshot = options.screenshot.has_value();
  Window window;
  std::string error;
  if (!window.Open("Sinkhole Swarm", {options.windowWidth, options.windowHeight}, !screenshot,
                   error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  Renderer renderer;
  if (!renderer.Init(error)) {
    std::fprintf(stderr, "sinkhole: %s\n", error.c_str());
    return 1;
  }
  glm::ivec2 pixels = window.drawableSize();
  platform::Screen::SetSize(pixels.x, pixels.y);

  int exitCode = 1;
  SessionExtras extras;
  if (fixture) extras.buildList = RenderFixtureList();
  // The bot's finger comes after the window's events, so it wins over a stray mouse.
  std::unique_ptr<AutoplayBot> bot;
  if (options.autoplay && !fixture) {
    bot = std::make_unique<AutoplayBot>(
        [](const AutoplayLevelReport& report) {
          std::fprintf(stderr, "%s\n", report.Line().c_str());
        },
        options.botUpgrades.value_or(UpgradePolicy::Cheapest));
  }
  extras.inputSource = [&window, &bot](platform::InputState& input) {
    window.ApplyInput(input);
    if (bot) bot->Feed(input);
  };
  // The window's own events are recorded as the game frame that applied them saw them.
  InputRecorder recorder;
  if (options.recordFile) {
    if (!recorder.Open(*options.recordFile, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    recorder.SetDrawn();
    recorder.Attach(extras, options);
  }
  Options sessionOptions = options;
  if (fixture) sessionOptions.scene = *fixture;
  std::unique_ptr<GameSession> session =
      GameSession::Create(sessionOptions, error, exitCode, std::move(extras));
  if (!session) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return exitCode;
  }

  // Sound plays in a window someone is in front of. A picture run races through its frames
  // faster than real time and is made on machines without a sound card, so it stays silent.
  SdlAudio audio;
  struct AudioInstall {
    explicit AudioInstall(SdlAudio* a) { platform::Audio::Use(a); }
    ~AudioInstall() { platform::Audio::Use(nullptr); }
  };
  std::optional<AudioInstall> audioInstalled;
  if (!screenshot && audio.Open(std::filesystem::path(ContentDirectory(options)) / "sounds")) {
    audioInstalled.emplace(&audio);
  }

  platform::UiSystem& ui = platform::UiSystem::Instance();
  ui.SetScreenSize(glm::vec2(pixels));
  const auto draw = [&] {
    // What the frame shows is built from where things stand now, after the last game frame.
    platform::BeforeDraw::Run();
    if (options.debugDraw) renderer.SetDebugLines(CollectDebugLines());
    glm::ivec2 size = window.drawableSize();
    renderer.Render(size.x, size.y, &ui.drawList());
  };

  long frames = -1;  // game frames until the window closes
  if (options.frames) frames = *options.frames;
  if (options.seconds) {
    frames = long(std::ceil(*options.seconds / platform::Time::kHeadlessFrameTime - 1e-6));
  }
  if (screenshot && frames < 0) frames = 1;

  // The game runs the headless runner's fixed frames here too, as many as real time asks for;
  // a screenshot runs exactly one per drawn frame.
  FramePacer pacer(platform::Time::kHeadlessFrameTime);
  const uint64_t ticksPerSecond = SDL_GetPerformanceFrequency();
  uint64_t last = SDL_GetPerformanceCounter();
  int result = 0;
  long frame = 0;
  bool first = true;
  while ((frames < 0 || frame < frames) && !window.quitRequested() && result == 0) {
    uint64_t start = SDL_GetPerformanceCounter();
    window.PumpEvents();
    pixels = window.drawableSize();
    platform::Screen::SetSize(pixels.x, pixels.y);
    ui.SetScreenSize(glm::vec2(pixels));
    int run = 1;
    if (!screenshot && !first) {
      run = pacer.Advance(std::min(kLongestFrame, double(start - last) / double(ticksPerSecond)));
    }
    first = false;
    last = start;
    if (frames >= 0) run = int(std::min<long>(run, frames - frame));
    for (int i = 0; i < run; ++i, ++frame) {
      session->Frame(pacer.frameTime());
      if (auto failure = session->TakeFailure()) {
        std::fprintf(stderr, "%s\n", failure->c_str());
        result = 1;
        break;
      }
    }
    if (result != 0) break;
    draw();
    recorder.Drawn();
    if (screenshot && frame == frames) {
      glm::ivec2 size = window.drawableSize();
      if (!WritePng(*options.screenshot, size.x, size.y, ReadFramebuffer(size.x, size.y), error)) {
        std::fprintf(stderr, "sinkhole: %s\n", error.c_str());
        result = 1;
      }
    }
    window.Swap();
    if (!screenshot) {
      int fps = platform::Time::targetFrameRate() > 0 ? platform::Time::targetFrameRate() : 60;
      double budget = 1.0 / fps;
      double spent = double(SDL_GetPerformanceCounter() - start) / double(ticksPerSecond);
      if (spent < budget) SDL_Delay(Uint32((budget - spent) * 1000.0));
    }
  }
  if (screenshot && frames == 0) {
    std::fprintf(stderr, "sinkhole: --screenshot needs at least one frame\n");
    result = 2;
  }
  std::fflush(stdout);
  if (!recorder.Finish(error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    if (result == 0) result = 1;
  }
  if (result == 0 && options.dumpState) {
    if (const platform::Scene* scene = platform::SceneManager::Instance().activeScene()) {
      if (!WriteStateDump(*options.dumpState, *scene, session->content(), error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        result = 1;
      }
    }
  }
  return result;
}

}  // namespace app
