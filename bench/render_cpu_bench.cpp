// The renderer's own CPU time for a frame of 300 walking insects at 540 x 960, apart from the
// driver's rasterising, and its draw calls (instancing per mesh and material). Needs a display
// (run under `xvfb-run -a`); without one the benchmark skips.
//
// Timed: this thread's CPU clock around Renderer::Render, the GL calls issued but not waited
// for (glFinish comes after, untimed); the rasteriser's threads are not this one. Under Mesa's
// llvmpipe the calling thread still does part of the driver's work; with GALLIUM_NOOP=1 the driver
// drops the drawing and the figure is the renderer's own work plus Mesa's GL front end, an upper
// bound of the renderer's part (budget: 2 ms, a few tens of draw calls).
//
// Run the no-op driver with GALLIUM_THREAD=0 as well: Mesa 22.3's no-op driver behind its threaded
// context crashes in glBufferSubData when more than 320 bytes go into a buffer that a queued draw
// still reads (the renderer's instance buffer, from the second upload of a frame on). A program of
// a buffer, one instanced draw and a second upload does the same; llvmpipe does not.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <time.h>

#include <memory>

#include "app/renderer.h"
#include "bench/support/swarm_world.h"
#include "platform/engine.h"
#include "platform/time.h"

namespace {

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

using bench_support::SwarmWorld;

// Each iteration a frame of the walking swarm: the engine moves the legs (untimed), the renderer
// draws it (timed).
void BM_RenderCpuSwarm300(benchmark::State& state) {
  SwarmWorld w;
  if (!w.Open(300, "render cpu bench")) {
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
