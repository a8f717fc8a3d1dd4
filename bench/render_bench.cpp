// The renderer's frame time for a scene of 300 walking insects at 540 x 960. Needs a display
// (run under `xvfb-run -a` for Mesa's software renderer); without one the benchmarks skip.
//
// RenderSwarm times drawing alone (to glFinish, so the GPU's work counts); FrameSwarm times the
// whole frame: the engine's frame with the animators, then drawing.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>

#include "app/renderer.h"
#include "bench/support/swarm_world.h"
#include "platform/engine.h"
#include "platform/time.h"

namespace {

using bench_support::SwarmWorld;

void Report(benchmark::State& state, const app::Renderer& r) {
  state.counters["draw_calls"] = r.stats().drawCalls;
  state.counters["instances"] = r.stats().instances;
  state.counters["leg_segments"] = r.stats().legSegments;
}

void BM_RenderSwarm300(benchmark::State& state) {
  SwarmWorld w;
  if (!w.Open(300, "render bench")) {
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
  if (!w.Open(300, "render bench")) {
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
