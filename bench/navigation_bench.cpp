// Navigation costs: one frame of wandering agents through the engine (scene objects with
// NavMeshAgent components, moved by the navigation step of the frame loop), beside a bare Detour
// crowd doing the same work on the same mesh in the same run, the floor the component layer is
// measured against; building the navigation mesh of a flat 100 x 100 ground; and the rebuild at
// a shipped level's change of phase (its first phase's ground and obstacles switched off, the
// second phase's arena switched on), which lands in one frame.
//
// Wandering as the insects do: every agent picks a point inside a sphere of radius 8 around
// itself every 2 s (1/120 of the agents each frame at 60 frames per second).
//
// Arguments: agents, obstacle avoidance (0 off, 1 on), and for the components an update focus
// (0 none; 1 one at the ground's centre as a small hole's view sets it: every frame within 14,
// every second frame to 24, every fourth beyond).

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/game_session.h"
#include "game_flow/level_display.h"
#include "platform/engine.h"
#include "platform/navigation.h"
#include "platform/navigation/nav_mesh_builder.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/scene_loading.h"

namespace {

using namespace platform;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWanderFrames = 120;  // every agent picks a new point once per 2 s
constexpr float kWanderRadius = 8.0f;
constexpr float kHalfGround = 50.0f;
constexpr int kWarmUpFrames = 120;

NavMeshBuildSettings Ground100() {
  NavMeshBuildSettings s;
  s.ground.push_back(NavGround::Centred({0, 0, 0}, {2 * kHalfGround, 2 * kHalfGround}));
  return s;
}

glm::vec3 RandomStart() {
  const float r = kHalfGround - 2.0f;
  return {Random::Range(-r, r), 0.0f, Random::Range(-r, r)};
}

glm::vec3 WanderTarget(glm::vec3 from) {
  return from + Random::insideUnitSphere() * kWanderRadius;
}

void BM_CrowdThroughComponents(benchmark::State& state) {
  const int count = int(state.range(0));
  Engine engine;
  NavigationWorld::Install(engine);
  CrowdSettings crowd;
  crowd.obstacleAvoidance = state.range(1) != 0;
  SceneManager::Instance().SetBuildList({{"bench", nullptr}});
  SceneManager::Instance().LoadSceneNow(0);
  Scene& scene = *SceneManager::Instance().activeScene();
  NavigationWorld::Of(scene).SetCrowdSettings(crowd);
  if (state.range(2) != 0) NavigationWorld::Of(scene).SetUpdateFocus({{0, 0, 0}, 14.0f, 24.0f});
  NavigationWorld::Build(Ground100());

  Random::Seed(1);
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < count; ++i) {
    GameObject& o = scene.CreateGameObject("agent");
    o.transform().SetPosition(RandomStart());
    agents.push_back(&o.AddComponent<NavMeshAgent>());
  }
  size_t next = 0;
  const size_t perFrame = (agents.size() + kWanderFrames - 1) / kWanderFrames;
  auto frame = [&] {
    for (size_t k = 0; k < perFrame; ++k, next = (next + 1) % agents.size()) {
      NavMeshAgent& a = *agents[next];
      a.SetDestination(WanderTarget(a.transform().position()));
    }
    engine.Frame(kFrame);
  };
  for (int i = 0; i < kWarmUpFrames; ++i) frame();
  for (auto _ : state) frame();
  SceneManager::Instance().UnloadAll();
  NavigationWorld::Instance().SetCrowdSettings({});
}

// The same work straight on Detour: the same mesh, agent parameters and update flags as the
// components use by default.
void BM_CrowdBareDetour(benchmark::State& state) {
  const int count = int(state.range(0));
  const bool avoidance = state.range(1) != 0;
  std::string error;
  NavMeshHandle mesh = NavMeshBuilder::Build(Ground100(), &error);
  if (!mesh) {
    state.SkipWithError(error.c_str());
    return;
  }
  CrowdHandle crowd(dtAllocCrowd());
  crowd->init(count, CrowdSettings{}.maxAgentRadius, mesh.get());
  NavQueryHandle query(dtAllocNavMeshQuery());
  query->init(mesh.get(), 2048);
  dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
  avoid.velBias = 0.5f;
  avoid.adaptiveDivs = 7;
  avoid.adaptiveRings = 3;
  avoid.adaptiveDepth = 3;
  crowd->setObstacleAvoidanceParams(3, &avoid);

  dtCrowdAgentParams params{};
  params.radius = 0.5f;
  params.height = 2.0f;
  params.maxAcceleration = 8.0f;
  params.maxSpeed = 3.5f;
  CrowdSettings settings;
  settings.obstacleAvoidance = avoidance;
  params.collisionQueryRange = settings.NeighbourRange(params.radius);
  params.pathOptimizationRange = params.radius * 30.0f;
  params.separationWeight = 2.0f;
  params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  if (avoidance) params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
  params.obstacleAvoidanceType = 3;

  dtQueryFilter filter;
  const float extents[3] = {8.0f, 8.5f, 8.0f};
  auto project = [&](glm::vec3 p, dtPolyRef* ref, float* out) {
    return dtStatusSucceed(query->findNearestPoly(&p.x, extents, &filter, ref, out)) && *ref;
  };
  Random::Seed(1);
  std::vector<int> agents;
  for (int i = 0; i < count; ++i) {
    dtPolyRef ref = 0;
    float at[3];
    if (project(RandomStart(), &ref, at)) agents.push_back(crowd->addAgent(at, &params));
  }
  size_t next = 0;
  const size_t perFrame = (agents.size() + kWanderFrames - 1) / kWanderFrames;
  auto frame = [&] {
    for (size_t k = 0; k < perFrame; ++k, next = (next + 1) % agents.size()) {
      const float* pos = crowd->getAgent(agents[next])->npos;
      dtPolyRef ref = 0;
      float target[3];
      if (project(WanderTarget({pos[0], pos[1], pos[2]}), &ref, target)) {
        crowd->requestMoveTarget(agents[next], ref, target);
      }
    }
    crowd->update(kFrame, nullptr);
  };
  for (int i = 0; i < kWarmUpFrames; ++i) frame();
  for (auto _ : state) frame();
}

// Each case runs through the components and straight after on the bare crowd, so the two see
// the same load on the machine; a fixed number of frames per run makes both simulate the very
// same frames.
const bool kCrowdCasesRegistered = [] {
  for (int avoidance : {0, 1}) {
    for (int agents : {150, 2000}) {
      const struct {
        const char* name;
        void (*fn)(benchmark::State&);
        int focus;
      } cases[] = {{"BM_CrowdThroughComponents", &BM_CrowdThroughComponents, 0},
                   {"BM_CrowdBareDetour", &BM_CrowdBareDetour, 0},
                   {"BM_CrowdThroughComponents", &BM_CrowdThroughComponents, 1}};
      for (const auto& c : cases) {
        benchmark::RegisterBenchmark(c.name, c.fn)
            ->ArgNames({"agents", "avoidance", "focus"})
            ->Args({agents, avoidance, c.focus})
            ->Iterations(agents > 1000 ? 300 : 2000)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMicrosecond);
      }
    }
  }
  return true;
}();

void BM_NavMeshBuildFlat100(benchmark::State& state) {
  NavMeshBuildSettings s = Ground100();
  s.partition = NavPartition(state.range(0));
  for (auto _ : state) {
    if (!NavigationWorld::Build(s)) state.SkipWithError("build failed");
  }
  state.SetLabel(state.range(0) == 0 ? "watershed" : state.range(0) == 1 ? "monotone" : "layers");
}
BENCHMARK(BM_NavMeshBuildFlat100)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Argument: the level's build index.
void BM_PhaseChangeRebuild(benchmark::State& state) {
  app::Options options;
  options.dataDir = "/tmp/sinkhole-navigation-bench";
  options.scene = static_cast<int>(state.range(0));
  std::string error;
  int code = 0;
  auto session = app::GameSession::Create(options, error, code);
  game::LevelDisplay* level = session ? game::LevelDisplay::instance.Get() : nullptr;
  GameObject* first = level ? level->firstPhase.Get() : nullptr;
  GameObject* second = level ? level->secondPhase.Get() : nullptr;
  if (!first || !second) {
    state.SkipWithError(("no level scene: " + error).c_str());
    return;
  }
  NavigationWorld& world = NavigationWorld::Instance();
  for (auto _ : state) {
    first->SetActive(false);
    second->SetActive(true);
    if (!world.RebuildIfGroundChanged()) state.SkipWithError("no rebuild");
    state.PauseTiming();
    second->SetActive(false);
    first->SetActive(true);
    world.RebuildIfGroundChanged();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PhaseChangeRebuild)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

}  // namespace
