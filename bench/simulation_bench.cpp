// Whole-game simulation speed, headless, with the autoplay bot playing, each figure beside its
// floor (bench/support/simulation_floor.h: the same bodies and agents in bare Bullet and Detour,
// driven the way the engine drives them) in the same run:
//
// - BM_Level/N: the Nth level a fresh save plays, from the save of a player reaching it (its
//   tutorials done); the bot taps start and plays until phase one ends.
// - BM_Insects/N: the level named in bench/fixtures/stress_level.json, its ground grown, with N
//   more wandering insects spread over the fixture's area; the bot plays the first seconds of
//   phase one. The largest case is the fixture's own.
//
// Every 300 frames of play the level is copied as it stands into a fresh floor (outside the
// timing); the game's frames and the floor's then alternate, each timed on this thread's CPU
// clock, so that a change of the machine's speed or load falls on both alike. Each floor frame
// takes the update focus the game's navigation holds then, so the floor's crowd moves the
// agents out of the camera's sight in the same coarser steps as the game's.
//
// Counters: x_realtime (game time / the game's CPU time), game_us and floor_us (CPU time per
// frame), game_vs_floor (the ratio; the budget is 1.2), game_contacts and floor_contacts (contact
// points Bullet holds after a frame: the work both did), frames, agents, bodies (most held at
// once), collected (insects the bot collected in the timed frames), and heap allocations (at
// malloc level, so Bullet's, Detour's and SQLite's count): allocs_steady per frame with no pickup
// in the second before, allocs_steady_max, allocs_pickup in a pickup's frame and
// allocs_after_pickup over the second after one.

#include <benchmark/benchmark.h>
#include <time.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/autoplay_bot.h"
#include "app/balance_content.h"
#include "app/game_session.h"
#include "bench/support/allocation_counter.h"
#include "bench/support/simulation_floor.h"
#include "game_flow/level_display.h"
#include "platform/geometry/polygon_collider_2d.h"
#include "platform/navigation.h"
#include "platform/physics/physics_dispatcher.h"
#include "platform/physics/world_impl.h"
#include "platform/rendering/drawn_frames.h"
#include "platform/scene_loading.h"
#include "platform/ui.h"

namespace {

using simulation_floor::kFrame;

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct TempDir {
  std::string path;
  TempDir() {
    char tmpl[] = "/tmp/sinkhole-simbench-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
};

std::string SourceDir() {
  return std::filesystem::path(__FILE__).parent_path().parent_path().string();
}

// --- The stress level ------------------------------------------------------------------------

struct StressPlan {
  std::string scene;
  int insects = 0;
  std::vector<std::string> templates;
  glm::vec2 areaMin{-10.0f}, areaMax{10.0f};
  float keepClear = 2.0f;
  float ground = 0.0f;  // side of the grown ground; 0 keeps the level's
  unsigned seed = 1;
  double playSeconds = 10.0;
};

bool LoadStressPlan(StressPlan& plan, std::string& error) {
  const std::string path = SourceDir() + "/bench/fixtures/stress_level.json";
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot read";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  try {
    auto j = nlohmann::json::parse(text.str(), nullptr, true, true);
    plan.scene = j.at("scene").get<std::string>();
    plan.insects = j.at("insects").get<int>();
    plan.templates = j.at("templates").get<std::vector<std::string>>();
    auto area = j.at("area");
    plan.areaMin = {area.at(0).get<float>(), area.at(1).get<float>()};
    plan.areaMax = {area.at(2).get<float>(), area.at(3).get<float>()};
    plan.keepClear = j.value("keepClear", plan.keepClear);
    plan.ground = j.value("ground", plan.ground);
    plan.seed = j.value("seed", plan.seed);
    plan.playSeconds = j.value("playSeconds", plan.playSeconds);
  } catch (const std::exception& e) {
    error = path + ": " + e.what();
    return false;
  }
  if (plan.templates.empty() || plan.insects <= 0) {
    error = path + ": needs templates and an insect count";
    return false;
  }
  return true;
}

// The plan with `insects` insects over its whole area.
StressPlan WithInsects(StressPlan plan, int insects) {
  plan.insects = insects;
  return plan;
}

// Grows the level's ground to `side` x `side`: the navigation surface, and every box and
// outline exactly as wide as it was (the ground's collider, the pit's floor, the outline the
// cutter cuts the hole from).
void GrowGround(platform::Scene& scene, float side) {
  glm::vec2 old(0.0f);
  for (platform::GameObject* o : scene.AllObjects()) {
    if (auto* surface = o->GetComponent<platform::NavMeshSurface>()) {
      old = surface->size;
      surface->size = glm::vec2(side);
    }
  }
  if (old == glm::vec2(0.0f)) return;
  const float half = 0.5f * side;
  const std::vector<glm::vec2> outline = {
      {-half, -half}, {half, -half}, {half, half}, {-half, half}};
  for (platform::GameObject* o : scene.AllObjects()) {
    if (auto* box = o->GetComponent<platform::BoxCollider>()) {
      glm::vec3 size = box->size();
      if (size.x == old.x && size.z == old.y) box->SetSize({side, size.y, side});
    }
    if (auto* polygon = o->GetComponent<platform::PolygonCollider2D>()) {
      if (polygon->pathCount() < 1) continue;
      glm::vec2 lo(1e9f), hi(-1e9f);
      for (glm::vec2 p : polygon->GetPath(0)) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
      if (hi - lo == old) polygon->SetPath(0, outline);
    }
  }
}

// Spreads the plan's insects over its area on a jittered grid, away from the hole's start.
void FillWithInsects(platform::Scene& scene, platform::ContentLibrary& content,
                     const StressPlan& plan) {
  if (plan.ground > 0.0f) GrowGround(scene, plan.ground);
  std::vector<platform::GameObject*> templates;
  for (const std::string& name : plan.templates) {
    if (platform::GameObject* t = content.Template(name)) templates.push_back(t);
  }
  if (templates.empty()) return;
  platform::GameObject* parent = scene.Find("Insects");
  glm::vec2 hole(0.0f);
  if (platform::GameObject* h = scene.FindWithTag("Player")) {
    hole = {h->transform().position().x, h->transform().position().z};
  }
  std::mt19937 random(plan.seed);
  std::uniform_real_distribution<float> jitter(-0.35f, 0.35f), turn(0.0f, 360.0f);
  const glm::vec2 size = plan.areaMax - plan.areaMin;
  const int columns = std::max(1, int(std::ceil(std::sqrt(plan.insects * size.x / size.y))));
  const int rows = std::max(1, (plan.insects + columns - 1) / columns + 1);
  const glm::vec2 cell = size / glm::vec2(float(columns), float(rows));
  int made = 0;
  for (int i = 0; made < plan.insects && i < columns * rows * 2; ++i) {
    const int c = i % columns, r = (i / columns) % rows;
    glm::vec2 p = plan.areaMin + (glm::vec2(float(c), float(r)) + 0.5f) * cell;
    p += glm::vec2(jitter(random), jitter(random)) * cell;
    if (glm::distance(p, hole) < plan.keepClear) continue;
    platform::GameObject* t = templates[size_t(made) % templates.size()];
    scene.Instantiate(*t, glm::vec3(p.x, 0.0f, p.y),
                      platform::Transform::EulerToQuat({0.0f, turn(random), 0.0f}),
                      parent ? &parent->transform() : nullptr);
    ++made;
  }
}

// --- The game, played by the bot, beside its floor ----------------------------------------

struct PlayFigures {
  long frames = 0;
  double gameSeconds = 0;  // thread CPU time of the timed frames
  double floorSeconds = 0;
  double gameContacts = 0, floorContacts = 0;  // summed over the frames
  size_t agents = 0, bodies = 0;
  int collected = 0;
  double allocsSteady = 0, allocsPickup = 0, allocsAfterPickup = 0;
  long allocsSteadyMax = 0;
  int manifoldsPeak = 0, algorithmsPeak = 0, manifoldRoom = 0, algorithmRoom = 0;
  std::string scene;
  std::string error;
};

// Allocations per frame with no pickup in the second before it, in a pickup's frame, and in the
// second after one (per pickup).
void SumAllocations(const std::vector<long>& allocs, const std::vector<char>& pickup,
                    PlayFigures& out) {
  constexpr size_t kSecond = 60;
  long steady = 0, steadyFrames = 0, inPickup = 0, after = 0, pickups = 0;
  size_t lastPickup = size_t(-1);
  for (size_t i = 0; i < allocs.size(); ++i) {
    if (pickup[i]) {
      ++pickups;
      inPickup += allocs[i];
      lastPickup = i;
    } else if (lastPickup != size_t(-1) && i - lastPickup <= kSecond) {
      after += allocs[i];
    } else {
      ++steadyFrames;
      steady += allocs[i];
      out.allocsSteadyMax = std::max(out.allocsSteadyMax, allocs[i]);
    }
  }
  out.allocsSteady = steadyFrames ? double(steady) / double(steadyFrames) : 0.0;
  out.allocsPickup = pickups ? double(inPickup) / double(pickups) : 0.0;
  out.allocsAfterPickup = pickups ? double(after) / double(pickups) : 0.0;
}

long GameContactPoints(platform::Scene& scene) {
  return simulation_floor::ContactPoints(*platform::ObtainWorld(scene).world->getDispatcher());
}

void NotePools(platform::Scene& scene, PlayFigures& out) {
  const platform::PhysicsDispatcher& d = *platform::ObtainWorld(scene).dispatcher;
  out.manifoldsPeak = std::max(out.manifoldsPeak, d.manifoldsInUse());
  out.algorithmsPeak = std::max(out.algorithmsPeak, d.algorithmsInUse());
  out.manifoldRoom = d.manifoldCapacity();
  out.algorithmRoom = d.algorithmCapacity();
}

// Starts a session at level `levelNumber` (1 is the first a fresh save plays; with the stress
// plan's insects, if any) from the save of a player reaching it, lets the bot start play, then
// times up to `maxFrames` frames of play (or until phase one ends) interleaved with the floor's.
PlayFigures Play(int levelNumber, const StressPlan* stress, long maxFrames) {
  PlayFigures out;
  TempDir data;
  std::vector<app::BalanceLevel> levels;
  std::string error;
  if (!app::ReadBalanceLevels(SourceDir() + "/content", levels, error)) {
    out.error = error;
    return out;
  }
  if (levelNumber < 1 || levelNumber > int(levels.size())) {
    out.error = "no level " + std::to_string(levelNumber);
    return out;
  }
  const auto level = levels.begin() + (levelNumber - 1);
  const int scene = level->buildIndex;
  out.scene = level->scene;
  app::WriteBalanceSave(data.path, int(level - levels.begin()) + 1, *level, app::BalancePolicy{});
  app::Options options;
  options.dataDir = data.path;
  options.scene = scene;
  app::AutoplayBot bot;
  app::SessionExtras extras;
  extras.inputSource = [&bot](platform::InputState& input) { bot.Feed(input); };
  platform::ContentLibrary* content = nullptr;
  if (stress) {
    extras.sceneFill = [&](platform::Scene& s) {
      if (content && s.name() == stress->scene) FillWithInsects(s, *content, *stress);
    };
  }
  int code = 0;
  auto session = app::GameSession::Create(options, error, code, std::move(extras));
  if (!session) {
    out.error = error;
    return out;
  }
  // As in the headless runner: nothing draws, so the UI skips its draw list and the display
  // work no one would see is left undone.
  platform::UiSystem::Instance().SetDrawListEachFrame(false);
  platform::DrawnFrames::Set(false);
  content = session->content();
  // The first load ran before the content was at hand to fill it.
  if (stress) platform::SceneManager::Instance().LoadSceneNow(scene);
  for (int i = 0; i < 600 && bot.stage() != app::AutoplayBot::Stage::Playing; ++i) {
    session->Frame(kFrame);
  }
  if (bot.stage() != app::AutoplayBot::Stage::Playing) {
    out.error = "the bot did not start the level";
    return out;
  }
  // The level changes as it is played (insects leave the crowd and pile up in the pit), so the
  // floor is copied afresh every few seconds of play.
  constexpr long kPartFrames = 300;
  platform::Scene* active = platform::SceneManager::Instance().activeScene();
  const game::LevelDisplay* display = game::LevelDisplay::instance.Get();
  int collected = display ? display->collectedCountSoFar() : 0;
  const int collectedBefore = collected;
  std::vector<long> allocs;
  std::vector<char> pickup;
  allocs.reserve(size_t(maxFrames));
  pickup.reserve(size_t(maxFrames));

  std::unique_ptr<simulation_floor::Snapshot> snapshot;
  std::unique_ptr<simulation_floor::Floor> floor;
  while (out.frames < maxFrames && bot.stage() == app::AutoplayBot::Stage::Playing) {
    if (out.frames % kPartFrames == 0) {
      floor.reset();
      snapshot =
          std::make_unique<simulation_floor::Snapshot>(simulation_floor::TakeSnapshot(*active));
      floor = std::make_unique<simulation_floor::Floor>(*snapshot);
      if (!floor->ok()) {
        out.error = "the floor's navigation mesh did not build";
        return out;
      }
      out.agents = std::max(out.agents, snapshot->agents.size());
      out.bodies = std::max(out.bodies, snapshot->bodies.size());
    }
    // Which goes first alternates, so neither always finds the caches warmed by the other.
    const bool gameFirst = out.frames % 2 == 0;
    double floorSpent = 0;
    // The floor's crowd moves in the bands the game's focus sets (the focus the game's frame
    // sets when the game goes first, the last frame's otherwise).
    const auto floorFrame = [&] {
      const platform::NavUpdateFocus* set = platform::NavigationWorld::Instance().updateFocus();
      const std::optional<platform::NavUpdateFocus> focus =
          set ? std::optional<platform::NavUpdateFocus>(*set) : std::nullopt;
      const double t0 = ThreadSeconds();
      floor->Frame(focus ? &*focus : nullptr);
      return ThreadSeconds() - t0;
    };
    if (!gameFirst) floorSpent = floorFrame();
    g_allocations = 0;
    g_counting = true;
    const double t0 = ThreadSeconds();
    session->Frame(kFrame);
    const double gameSpent = ThreadSeconds() - t0;
    g_counting = false;
    allocs.push_back(g_allocations.load());
    if (gameFirst) floorSpent = floorFrame();
    out.gameSeconds += gameSpent;
    out.floorSeconds += floorSpent;
    out.floorContacts += double(floor->contactPoints());
    if (platform::Scene* now = platform::SceneManager::Instance().activeScene(); now == active) {
      out.gameContacts += double(GameContactPoints(*active));
      NotePools(*active, out);
    }
    display = game::LevelDisplay::instance.Get();
    const int nowCollected = display ? display->collectedCountSoFar() : collected;
    pickup.push_back(nowCollected != collected);
    collected = nowCollected;
    ++out.frames;
  }
  out.collected = collected - collectedBefore;
  SumAllocations(allocs, pickup, out);
  floor.reset();
  session.reset();
  return out;
}

void Report(benchmark::State& state, const PlayFigures& f) {
  state.SetIterationTime(f.gameSeconds);
  state.SetLabel(f.scene);
  const double frames = double(std::max(1L, f.frames));
  state.counters["frames"] = frames;
  state.counters["x_realtime"] = frames * kFrame / f.gameSeconds;
  state.counters["game_us"] = f.gameSeconds / frames * 1e6;
  state.counters["floor_us"] = f.floorSeconds / frames * 1e6;
  state.counters["game_vs_floor"] = f.gameSeconds / f.floorSeconds;
  state.counters["game_contacts"] = f.gameContacts / frames;
  state.counters["floor_contacts"] = f.floorContacts / frames;
  state.counters["agents"] = double(f.agents);
  state.counters["bodies"] = double(f.bodies);
  state.counters["collected"] = f.collected;
  state.counters["allocs_steady"] = f.allocsSteady;
  state.counters["allocs_steady_max"] = double(f.allocsSteadyMax);
  state.counters["allocs_pickup"] = f.allocsPickup;
  state.counters["allocs_after_pickup"] = f.allocsAfterPickup;
  state.counters["manifolds_peak"] = f.manifoldsPeak;
  state.counters["manifold_room"] = f.manifoldRoom;
  state.counters["algorithms_peak"] = f.algorithmsPeak;
  state.counters["algorithm_room"] = f.algorithmRoom;
}

void BM_Level(benchmark::State& state) {
  for (auto _ : state) {
    // Phase one lasts well under ten minutes of game time.
    PlayFigures f = Play(int(state.range(0)), nullptr, 60L * 600);
    if (!f.error.empty()) {
      state.SkipWithError(f.error.c_str());
      return;
    }
    Report(state, f);
  }
}
BENCHMARK(BM_Level)
    ->DenseRange(1, 3)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_Insects(benchmark::State& state) {
  StressPlan plan;
  std::string error;
  if (!LoadStressPlan(plan, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const StressPlan sized = WithInsects(plan, int(state.range(0)));
  std::vector<app::BalanceLevel> levels;
  int levelNumber = -1;
  if (app::ReadBalanceLevels(SourceDir() + "/content", levels, error)) {
    for (size_t i = 0; i < levels.size(); ++i) {
      if (levels[i].scene == plan.scene) levelNumber = int(i) + 1;
    }
  }
  if (levelNumber < 0) {
    state.SkipWithError(("no level '" + plan.scene + "' in the build").c_str());
    return;
  }
  for (auto _ : state) {
    PlayFigures f = Play(levelNumber, &sized, long(std::lround(plan.playSeconds / kFrame)));
    if (!f.error.empty()) {
      state.SkipWithError(f.error.c_str());
      return;
    }
    Report(state, f);
  }
}
BENCHMARK(BM_Insects)
    ->Arg(50)
    ->Arg(150)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace
