// The renderer's frame time for a scene of 300 walking insects at 540 x 960. Needs a display
// (run under `xvfb-run -a` for Mesa's software renderer); without one the benchmarks skip.
//
// RenderSwarm times drawing alone (to glFinish, so the GPU's work counts); FrameSwarm times the
// whole frame: the engine's frame with the animators, then drawing.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>

#include "app/render_fixtures.h"
#include "app/renderer.h"
#include "app/window.h"
#include "platform/engine.h"
#include "platform/rendering/screen.h"
#include "platform/scene_loading.h"
#include "platform/time.h"

namespace {

struct SwarmWorld {
  app::Window window;
  std::unique_ptr<app::Renderer> renderer;
  std::unique_ptr<platform::Engine> engine;
  std::string error;

  bool Open(int insects) {
    if (!app::DisplayAvailable()) {
      error = "no display: run under xvfb-run -a";
      return false;
    }
    if (!window.Open("render bench", {540, 960}, false, error)) return false;
    renderer = std::make_unique<app::Renderer>();
    if (!renderer->Init(error)) return false;
    glm::ivec2 size = window.drawableSize();
    platform::Screen::SetSize(size.x, size.y);
    engine = std::make_unique<platform::Engine>();
    platform::SceneManager::Instance().SetBuildList(
        {{"swarm", [insects](platform::Scene& s) { app::BuildInsectSwarm(s, insects); }}});
    platform::SceneManager::Instance().LoadSceneNow(0);
    for (int i = 0; i < 10; ++i) engine->Frame(platform::Time::kHeadlessFrameTime);
    return true;
  }
  ~SwarmWorld() {
    platform::SceneManager::Instance().UnloadAll();
    renderer.reset();
  }
};

void Report(benchmark::State& state, const app::Renderer& r) {
  state.counters["draw_calls"] = r.stats().drawCalls;
  state.counters["instances"] = r.stats().instances;
  state.counters["leg_segments"] = r.stats().legSegments;
}

void BM_RenderSwarm300(benchmark::State& state) {
  SwarmWorld w;
  if (!w.Open(300)) {
    state.SkipWithError(w.error.c_str());
    return;
  }
  glm::ivec2 size = w.window.drawableSize();
  for (auto _ : state) {
    w.renderer->Render(size.x, size.y, nullptr);
    glFinish();
  }
  Report(state, *w.renderer);
}
BENCHMARK(BM_RenderSwarm300)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FrameSwarm300(benchmark::State& state) {
  SwarmWorld w;
  if (!w.Open(300)) {
    state.SkipWithError(w.error.c_str());
    return;
  }
  glm::ivec2 size = w.window.drawableSize();
  for (auto _ : state) {
    w.engine->Frame(platform::Time::kHeadlessFrameTime);
    w.renderer->Render(size.x, size.y, nullptr);
    glFinish();
  }
  Report(state, *w.renderer);
}
BENCHMARK(BM_FrameSwarm300)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
