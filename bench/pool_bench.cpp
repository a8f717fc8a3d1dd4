// A pickup's cost in the power-text pool: take a free copy, activate it, write "+power" and start
// its pop / rise / vanish, one pickup a frame (a hole sweeping a crowd). After the warm-up the
// pool has as many copies as can be on screen at once, so no object is made per pickup; the
// counters report the scene objects made and the heap allocations per pickup, by step: the
// show's one is the frame of its timed sequence, the activation's are the engine's enable pass.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "app/game_session.h"
#include "bench/support/allocation_counter.h"
#include "platform/scene.h"
#include "platform/scene_loading.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "ui/pool_object.h"
#include "ui/power_increase_ui.h"

namespace {

using platform::GameObject;

struct PoolRun {
  std::string dataDir;
  std::unique_ptr<app::GameSession> session;
  game::PoolObject pool;
  platform::Transform* parent = nullptr;

  PoolRun() {
    char tmpl[] = "/tmp/sinkhole-pool-bench-XXXXXX";
    dataDir = mkdtemp(tmpl);
    auto& templates = platform::SceneManager::Instance().templates();
    GameObject& original = templates.CreateGameObject("Power Text");
    original.SetActive(false);
    auto& text = original.AddComponent<platform::Text>();
    original.AddComponent<game::PowerIncreaseUi>().powerText = &text;
    pool.poolObject = platform::TemplateRef(&original, "ui/power_text");
    pool.count = 20;

    app::Options options;
    options.dataDir = dataDir;
    options.scene = 0;
    app::SessionExtras extras;
    extras.buildList = std::vector<platform::SceneEntry>{
        {"hud", [this](platform::Scene& s) {
           GameObject& hud = s.CreateGameObject("HUD");
           hud.AddComponent<platform::Canvas>();
           GameObject& texts = s.CreateGameObject("Power Texts", &hud.transform());
           texts.AddComponent<platform::RectTransform>();
           parent = &texts.transform();
         }}};
    std::string error;
    int code = 0;
    session = app::GameSession::Create(options, error, code, std::move(extras));
    if (session) pool.SpawnPool(parent);
  }
  ~PoolRun() {
    session.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
  }

  // Allocations by step: taking the copy, activating it (the engine's), showing the text.
  long taking = 0, activating = 0, showing = 0;

  void Pickup(float power) {
    long start = g_allocations.load();
    GameObject* copy = pool.GetNonActive();
    long taken = g_allocations.load();
    copy->SetActive(true);
    long active = g_allocations.load();
    copy->GetComponent<game::PowerIncreaseUi>()->SetPowerText({1, 2, 3}, power);
    taking += taken - start;
    activating += active - taken;
    showing += g_allocations.load() - active;
  }
  void Frame() { session->Frame(platform::Time::kHeadlessFrameTime); }
};

void BM_PickupInPool(benchmark::State& state) {
  PoolRun run;
  if (!run.session) {
    state.SkipWithError("no session");
    return;
  }
  // Warm-up: enough pickups for the pool to reach the number of texts alive at once.
  for (int i = 0; i < 240; ++i) {
    run.Pickup(float(i));
    run.Frame();
  }
  size_t objects = platform::SceneManager::Instance().activeScene()->objectCount();
  size_t copies = run.pool.spawnedPool.size();
  long allocations = g_allocations.load();
  run.taking = run.activating = run.showing = 0;
  float power = 0.0f;
  for (auto _ : state) {
    g_counting = true;
    run.Pickup(power += 0.25f);
    g_counting = false;
    state.PauseTiming();
    run.Frame();
    state.ResumeTiming();
  }
  state.counters["objects_made"] = benchmark::Counter(
      double(platform::SceneManager::Instance().activeScene()->objectCount() - objects));
  auto perPickup = [&](long n) {
    return benchmark::Counter(double(n) / double(state.iterations()));
  };
  state.counters["allocs_take"] = perPickup(run.taking);
  state.counters["allocs_activate"] = perPickup(run.activating);
  state.counters["allocs_show"] = perPickup(run.showing);
  state.counters["pool_size"] = benchmark::Counter(double(copies));
  state.counters["allocs/pickup"] =
      benchmark::Counter(double(g_allocations.load() - allocations) / double(state.iterations()));
}
BENCHMARK(BM_PickupInPool)->Iterations(20000);

}  // namespace
