// Phase two of the first level with 40 insects fired at the food, headless:
//
// - BM_PhaseTwoFrame: per-frame cost while 40 fired ants run to the food, bite it and carry
//   their pieces to the end area (one frame per iteration).
// - Counters: launch_allocs (heap allocations inside one shot, Player::Fire and the launch's
//   first step), shot_allocs (everything allocated from one shot to the next, all running meals
//   included), copies (bitten copies the meals made in that time, the one allocation the food is
//   expected to make), all per shot after 40 warm-up shots; frame_allocs and frame_copies per
//   timed frame, allocs_per_copy (one copy of a piece) and frame_allocs_besides_copies.
//
// The ants come from the game's template, are collected as a pickup collects them, and the
// level's pieces get a health no ant covers, so every meal bites and carries a copy and the food
// lasts the whole run.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "bench/support/allocation_counter.h"
#include "game_flow/game_manager.h"
#include "game_flow/level_display.h"
#include "hole/player.h"
#include "insects/insect_display.h"
#include "insects/insect_so.h"
#include "phase_two/food_piece.h"
#include "phase_two/target_food.h"
#include "platform/scene.h"
#include "platform/scene_loading.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace {

constexpr double kFrame = platform::Time::kHeadlessFrameTime;
constexpr int kShots = 40;
constexpr int kFramesBetweenShots = 3;

struct PhaseTwoRun {
  std::string dataDir;
  std::unique_ptr<app::GameSession> session;
  std::vector<game::InsectDisplay*> ants;
  game::InsectSO* antType = nullptr;
  std::string error;

  PhaseTwoRun() {
    char tmpl[] = "/tmp/sinkhole-phase-two-bench-XXXXXX";
    dataDir = mkdtemp(tmpl);
    app::Options options;
    options.dataDir = dataDir;
    options.scene = 2;  // the garden, the first level
    int code = 0;
    session = app::GameSession::Create(options, error, code);
    if (!session) return;
    platform::UiSystem::Instance().SetDrawListEachFrame(false);
    Frames(2);
    platform::GameObject* original = session->content()->Template("insects/ant");
    game::GameManager* manager = game::GameManager::instance.Get();
    game::Player* hole = manager ? manager->player.Get() : nullptr;
    if (!original || !hole) {
      error = "no ant template or no hole in the first level";
      return;
    }
    platform::Scene& scene = *platform::SceneManager::Instance().activeScene();
    // One ant more than is fired: the hole never empties, so no fail check ends the level.
    for (int i = 0; i < 2 * kShots + 1; ++i) {
      platform::GameObject& ant = scene.Instantiate(*original);
      auto* insect = ant.GetComponent<game::InsectDisplay>();
      insect->isActive = true;
      hole->PickUp(*insect);
      // In the hole, as a collected insect is once its phase's root is off.
      ant.SetActive(false);
      ants.push_back(insect);
    }
    antType = ants.front()->insectSo.Get();
    game::LevelDisplay::instance->ToSecondPhase();
    Frames(30);
    for (auto& piece : game::LevelDisplay::instance->target->pieces) piece->SetHealth(1.0e9f);
  }
  ~PhaseTwoRun() {
    session.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) session->Frame(kFrame);
  }
  static int Copies() {
    return static_cast<int>(platform::SceneManager::Instance()
                                .activeScene()
                                ->FindObjectsOfType<game::FoodPiece>()
                                .size());
  }

  // Fires kShots ants, one every few frames; with `count`, sums their allocations.
  void Volley(bool count, long& launch, long& between, long& copies) {
    game::Player& hole = *game::GameManager::instance->player.Get();
    for (int i = 0; i < kShots; ++i) {
      const int copiesBefore = Copies();
      g_allocations = 0;
      g_counting = count;
      hole.Fire(antType);
      launch += g_allocations.load();
      Frames(kFramesBetweenShots);
      g_counting = false;
      between += g_allocations.load();
      copies += Copies() - copiesBefore;
    }
  }
};

void BM_PhaseTwoFrame(benchmark::State& state) {
  PhaseTwoRun run;
  if (!run.session || !run.error.empty()) {
    state.SkipWithError(run.error.c_str());
    return;
  }
  long launch = 0, between = 0, copies = 0;
  // Warm-up: the first volley runs its whole course (run, bite, carry, jump in).
  run.Volley(false, launch, between, copies);
  run.Frames(900);
  run.Volley(true, launch, between, copies);

  // What one bitten copy costs, to tell the copies' allocations from the rest of a frame's.
  long perCopy = 0;
  {
    platform::Scene& scene = *platform::SceneManager::Instance().activeScene();
    game::FoodPiece& piece = *game::LevelDisplay::instance->target->pieces.front().Get();
    g_allocations = 0;
    g_counting = true;
    platform::GameObject& copy = scene.Instantiate(piece.gameObject());
    g_counting = false;
    perCopy = g_allocations.load();
    scene.Destroy(copy);
    run.Frames(1);
  }

  long frameAllocs = 0;
  long frames = 0;
  const int copiesBefore = PhaseTwoRun::Copies();
  for (auto _ : state) {
    g_allocations = 0;
    g_counting = true;
    run.session->Frame(kFrame);
    g_counting = false;
    frameAllocs += g_allocations.load();
    ++frames;
  }
  state.counters["launch_allocs"] = static_cast<double>(launch) / kShots;
  state.counters["shot_allocs"] = static_cast<double>(between + launch) / kShots;
  state.counters["copies"] = static_cast<double>(copies) / kShots;
  state.counters["frame_allocs"] = frames ? static_cast<double>(frameAllocs) / frames : 0.0;
  const long copiesMade = PhaseTwoRun::Copies() - copiesBefore;
  state.counters["frame_copies"] = frames ? static_cast<double>(copiesMade) / frames : 0.0;
  state.counters["allocs_per_copy"] = static_cast<double>(perCopy);
  state.counters["frame_allocs_besides_copies"] =
      frames ? static_cast<double>(frameAllocs - copiesMade * perCopy) / frames : 0.0;
  state.counters["fired_percent"] = game::LevelDisplay::instance->target->GetPercent();
}
// The 40 ants of the measured volley run, eat and carry for about 8 s of game time.
BENCHMARK(BM_PhaseTwoFrame)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace
