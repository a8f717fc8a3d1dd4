// Tween manager costs: advancing many running tweens, and the churn of tweens made every frame
// (a segmented body starting a look-at and a move per segment per frame). Also counts heap
// allocations per frame, which should be 0 once the pool has grown.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "platform/scene.h"
#include "platform/tween.h"

// Every allocation of the run counts; the benchmarks read differences.
[[maybe_unused]] const bool kCountEverything = (g_counting = true);

namespace platform {
namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Objects {
  Scene scene{"bench"};
  std::vector<Transform*> transforms;
  explicit Objects(int n) {
    for (int i = 0; i < n; ++i) {
      transforms.push_back(&scene.CreateGameObject("o").transform());
      transforms.back()->SetPosition({float(i), 0, 0});
    }
  }
};

void ReportAllocations(benchmark::State& state, long before) {
  state.counters["allocs/frame"] =
      benchmark::Counter(double(g_allocations.load() - before) / double(state.iterations()));
}

// N position tweens running for good: the per-frame cost of a busy scene.
void BM_AdvanceMoves(benchmark::State& state) {
  const int n = int(state.range(0));
  Objects objects(n);
  TweenManager& manager = TweenManager::Instance();
  manager.KillAll();
  for (Transform* t : objects.transforms) {
    Tweens::Move(*t, t->position() + glm::vec3(0, 0, 10), 1.0f).SetLoops(-1, LoopType::Yoyo);
  }
  manager.Update(kFrame);
  const long before = g_allocations.load();
  for (auto _ : state) manager.Update(kFrame);
  ReportAllocations(state, before);
  state.SetItemsProcessed(state.iterations() * n);
  manager.KillAll();
  manager.Update(0);
}
BENCHMARK(BM_AdvanceMoves)->Arg(100)->Arg(1000);

// N shakes running: two generator seedings per shake per frame.
void BM_AdvanceShakes(benchmark::State& state) {
  const int n = int(state.range(0));
  Objects objects(n);
  TweenManager& manager = TweenManager::Instance();
  manager.KillAll();
  for (Transform* t : objects.transforms) {
    Tweens::ShakePosition(*t, 10.0f, 1.0f, 20, 180.0f).SetLoops(-1);
  }
  manager.Update(kFrame);
  const long before = g_allocations.load();
  for (auto _ : state) manager.Update(kFrame);
  ReportAllocations(state, before);
  state.SetItemsProcessed(state.iterations() * n);
  manager.KillAll();
  manager.Update(0);
}
BENCHMARK(BM_AdvanceShakes)->Arg(100);

// Every frame each of N segments starts a 0.01 s look-at and a speed-based move, as a crawling
// body does; the pool reaches its size within a few frames and then only recycles.
void BM_ChurnPerFrame(benchmark::State& state) {
  const int n = int(state.range(0));
  Objects objects(n);
  TweenManager& manager = TweenManager::Instance();
  manager.KillAll();
  int completed = 0;
  auto frame = [&] {
    for (Transform* t : objects.transforms) {
      Tweens::LookAt(*t, t->position() + glm::vec3(1, 0, 1), 0.01f).SetEase(Ease::Linear);
      Tweens::Move(*t, t->position() + glm::vec3(0, 0, 0.1f), 3.0f)
          .SetSpeedBased()
          .SetEase(Ease::Linear)
          .OnComplete([&completed] { ++completed; });
    }
    manager.Update(kFrame);
  };
  for (int i = 0; i < 10; ++i) frame();
  const long before = g_allocations.load();
  for (auto _ : state) frame();
  ReportAllocations(state, before);
  state.counters["live"] = double(manager.activeCount());
  state.SetItemsProcessed(state.iterations() * n * 2);
  benchmark::DoNotOptimize(completed);
  manager.KillAll();
  manager.Update(0);
}
BENCHMARK(BM_ChurnPerFrame)->Arg(20)->Arg(200);

}  // namespace
}  // namespace platform
