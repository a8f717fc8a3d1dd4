// The renderer's own CPU time for a frame of 300 walking insects at 540 x 960, apart from the
// driver's rasterising, and its draw calls (instancing per mesh and material). Needs a display
// (run under `xvfb-run -a`); without one the benchmark skips.
//
// Timed: this thread's CPU clock around Renderer::Render, the GL calls issued but not waited
// for (glFinish comes after, untimed); the rasteriser's threads are not this one. Under Mesa's
// llvmpipe the calling thread still does part of the driver's work; with GALLIUM_NOOP=1 the driver
// drops the drawing and the figure is the renderer's own work plus Mesa's GL front end, an upper
// bound of the renderer's part (budget: 2 ms, a few tens of draw calls).

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <time.h>

#include <memory>

#include "app/render_fixtures.h"
#include "app/renderer.h"
#include "app/window.h"
#include "platform/engine.h"
#include "platform/rendering/screen.h"
#include "platform/scene_loading.h"
#include "platform/time.h"

namespace {

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Swarm {
  app::Window window;
  std::unique_ptr<app::Renderer> renderer;
  std::unique_ptr<platform::Engine> engine;
  std::string error;

  bool Open(int insects) {
    if (!app::DisplayAvailable()) {
      error = "no display: run under xvfb-run -a";
      return false;
    }
    if (!window.Open("render cpu bench", {540, 960}, false, error)) return false;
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
  ~Swarm() {
    platform::SceneManager::Instance().UnloadAll();
    renderer.reset();
  }
};

// Each iteration a frame of the walking swarm: the engine moves the legs (untimed), the renderer
// draws it (timed).
void BM_RenderCpuSwarm300(benchmark::State& state) {
  Swarm w;
  if (!w.Open(300)) {
    state.SkipWithError(w.error.c_str());
    return;
  }
  const glm::ivec2 size = w.window.drawableSize();
  for (auto _ : state) {
    w.engine->Frame(platform::Time::kHeadlessFrameTime);
    const double t0 = ThreadSeconds();
    w.renderer->Render(size.x, size.y, nullptr);
    state.SetIterationTime(ThreadSeconds() - t0);
    glFinish();
  }
  state.counters["draw_calls"] = w.renderer->stats().drawCalls;
  state.counters["instances"] = w.renderer->stats().instances;
}
BENCHMARK(BM_RenderCpuSwarm300)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
