// The hole's physics figures, in a level's ground set up as the cutter wants it (plain ground,
// ground outline, cut ground, a 64-point hole outline) with a crowd of 150 insects: kinematic
// capsules standing on the ground, each with its InsectDisplay, that fall when the cutting
// trigger reaches them.
// - One frame of one physics step with the hole (cutter + cutting trigger + sphere-mode magnet)
//   sweeping a circle through the crowd: it rebuilds the cut every step, insects enter the
//   trigger and drop, the magnet pulls the falling ones. Beside it the same frame with the hole
//   standing still in the crowd (no rebuild, the insects under it gone, the rest at rest). While
//   the hole moves, fallen insects are put back between frames, outside the timing, so that the
//   crowd stays whole.
// - The cut rebuild alone, as the cutter does it in a step where the hole moved: the 2D part
//   (outline placed, ground minus hole made into a mesh, the mesh handed to the collider) and the
//   same with the collider's shape rebuilt by the physics world.
// Counters: rebuilds, insect falls and heap allocations per frame (over the timed frames only),
// and the allocations of the frames in which nothing new started.

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <numbers>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/allocation_counter.h"
#include "hole/on_change_position.h"
#include "insects/insect_display.h"
#include "physics_effects/magnet.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/polygon2d.h"
#include "platform/scene.h"
#include "platform/scene_loading.h"
#include "platform/time.h"

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

constexpr int kInsects = 150;
constexpr float kSpacing = 1.3f;
constexpr float kSweepRadius = 5.0f;
constexpr float kSweepSpeed = 5.0f;  // units per second along the circle
constexpr float kStep = static_cast<float>(Time::kFixedDeltaTime);

PolygonCollider2D::Path Circle(float r, int n) {
  PolygonCollider2D::Path out;
  for (int i = 0; i < n; ++i) {
    float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
    out.push_back(r * glm::vec2(std::cos(a), std::sin(a)));
  }
  return out;
}

struct Level {
  Engine engine;
  Scene* scene = nullptr;
  GameObject* hole = nullptr;
  game::OnChangePosition* cutter = nullptr;
  std::vector<glm::vec3> spots;
  std::vector<GameObject*> insects;
  float angle = 0.0f;

  explicit Level(int insectCount) {
    PhysicsWorld::Install(engine);
    SceneManager::Instance().SetBuildList({{"hole", [this, insectCount](Scene& s) {
                                              scene = &s;
                                              Build(insectCount);
                                            }}});
    SceneManager::Instance().LoadSceneNow(0);
    for (int i = 0; i < 20; ++i) engine.Frame(Time::kFixedDeltaTime);
  }
  ~Level() { SceneManager::Instance().UnloadAll(); }

  void Build(int insectCount) {
    GameObject& plain = scene->CreateGameObject("plainGround");
    plain.transform().SetPosition({0, -0.5f, 0});
    auto& plainCollider = plain.AddComponent<BoxCollider>(glm::vec3(100, 1, 100));
    auto& ground2d = scene->CreateGameObject("groundOutline")
                         .AddComponent<PolygonCollider2D>(std::vector<PolygonCollider2D::Path>{
                             {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}}});
    GameObject& cutObject = scene->CreateGameObject("cutGround");
    cutObject.transform().SetEulerAngles({90, 0, 0});
    auto& cut = cutObject.AddComponent<MeshCollider>();
    auto& hole2d = scene->CreateGameObject("holeOutline")
                       .AddComponent<PolygonCollider2D>(
                           std::vector<PolygonCollider2D::Path>{Circle(1.0f, 64)});

    hole = &scene->CreateGameObject("hole");
    hole->transform().SetPosition({kSweepRadius, 0, 0});
    hole->transform().SetLocalScale(glm::vec3(3.0f));  // a gap of radius 1.5
    hole->AddComponent<BoxCollider>(glm::vec3(0.9f, 2.0f, 0.9f)).SetTrigger(true);
    cutter = &hole->AddComponent<game::OnChangePosition>();
    cutter->hole2DCollider = &hole2d;
    cutter->ground2DCollider = &ground2d;
    cutter->GeneraterMeshCollider = &cut;
    cutter->GroundCollider = &plainCollider;
    GameObject& magnetObject = scene->CreateGameObject("magnet", &hole->transform());
    magnetObject.transform().SetLocalPosition({0, -1.0f, 0});
    magnetObject.AddComponent<game::Magnet>();

    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(insectCount))));
    for (int i = 0; i < insectCount; ++i) {
      const float x = (static_cast<float>(i % side) - 0.5f * static_cast<float>(side)) * kSpacing;
      const float z = (static_cast<float>(i / side) - 0.5f * static_cast<float>(side)) * kSpacing;
      spots.push_back({x, 0.4f, z});
      insects.push_back(&Spawn(spots.back()));
    }
  }

  GameObject& Spawn(glm::vec3 at) {
    GameObject& bug = scene->CreateGameObject("insect");
    bug.SetTag("Pickable");
    bug.transform().SetPosition(at);
    bug.AddComponent<CapsuleCollider>(0.2f, 0.8f);
    Rigidbody& rb = bug.AddComponent<Rigidbody>();
    rb.SetKinematic(true);
    rb.SetUseGravity(false);
    rb.SetFreezeRotation(true);
    bug.AddComponent<game::InsectDisplay>();
    return bug;
  }

  // Insects that dropped out of sight are removed and, when `putBack`, stand up again at their
  // spots as new insects.
  int ClearFallen(bool putBack) {
    int fallen = 0;
    for (size_t i = 0; i < insects.size(); ++i) {
      if (!insects[i] || insects[i]->transform().position().y > -4.0f) continue;
      scene->Destroy(*insects[i]);
      insects[i] = putBack ? &Spawn(spots[i]) : nullptr;
      ++fallen;
    }
    if (fallen > 0) scene->FlushDestroyed();
    return fallen;
  }

  int Present() const {
    int n = 0;
    for (GameObject* o : insects) n += o != nullptr;
    return n;
  }
  // Insects that still stand as they were placed; a fall makes one dynamic.
  int Standing() const {
    int n = 0;
    for (GameObject* o : insects) n += o && o->GetComponent<Rigidbody>()->isKinematic();
    return n;
  }

  void Sweep() {
    angle += kSweepSpeed * kStep / kSweepRadius;
    hole->transform().SetPosition(
        {kSweepRadius * std::cos(angle), 0.0f, kSweepRadius * std::sin(angle)});
  }
};

// Times each frame by hand, so that clearing fallen insects stays out of the figures. A quiet
// frame is one in which nothing new started: no insect fell in it or in the frame before (a fall
// at the end of a step rebuilds the body at the start of the next) and none was put back.
void RunFrames(benchmark::State& state, Level& level, bool moving) {
  const int rebuildsBefore = level.cutter->rebuildCount();
  long allocations = 0;
  long quietAllocations = 0;
  long quietFrames = 0;
  long falls = 0;
  bool putBack = false;
  bool fellBefore = false;
  long dynamic = 0;
  for (auto _ : state) {
    if (moving) level.Sweep();
    const int standing = level.Standing();
    dynamic += level.Present() - standing;
    g_allocations = 0;
    g_counting = true;
    const auto start = Clock::now();
    level.engine.Frame(Time::kFixedDeltaTime);
    const auto end = Clock::now();
    g_counting = false;
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    allocations += g_allocations;
    const int fell = standing - level.Standing();
    if (fell == 0 && !fellBefore && !putBack) {
      quietAllocations += g_allocations;
      ++quietFrames;
    }
    falls += fell;
    fellBefore = fell > 0;
    putBack = level.ClearFallen(moving) > 0 && moving;
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["rebuilds/frame"] = (level.cutter->rebuildCount() - rebuildsBefore) / frames;
  state.counters["falls/frame"] = static_cast<double>(falls) / frames;
  // Insects told to fall that are dynamic bodies now: dropping, or left on the rim.
  state.counters["dynamic"] = static_cast<double>(dynamic) / frames;
  state.counters["allocs/frame"] = static_cast<double>(allocations) / frames;
  state.counters["allocs/quiet_frame"] =
      quietFrames > 0 ? static_cast<double>(quietAllocations) / static_cast<double>(quietFrames)
                      : 0.0;
}

void BM_HoleFrameMoving(benchmark::State& state) {
  Level level(static_cast<int>(state.range(0)));
  // One lap first, so the crowd has settled into its steady coming and going.
  for (int i = 0; i < 400; ++i) {
    level.Sweep();
    level.engine.Frame(Time::kFixedDeltaTime);
    level.ClearFallen(true);
  }
  RunFrames(state, level, true);
}

// The hole standing in the crowd, where the insects under it have already dropped.
void BM_HoleFrameStill(benchmark::State& state) {
  Level level(static_cast<int>(state.range(0)));
  for (int i = 0; i < 200; ++i) {
    level.engine.Frame(Time::kFixedDeltaTime);
    level.ClearFallen(false);
  }
  RunFrames(state, level, false);
}

// The cutter's own step after a move: outline placed, ground minus hole built, mesh handed over.
void BM_CutRebuild(benchmark::State& state) {
  Level level(kInsects);
  const bool withShape = state.range(0) != 0;
  std::vector<Collider*> hits;
  g_allocations = 0;
  for (auto _ : state) {
    level.Sweep();
    g_counting = true;
    level.cutter->FixedUpdate();
    // A query brings the world up to date with the new mesh, as the next step would.
    if (withShape) Physics::OverlapSphereNonAlloc({0, -30, 0}, 0.1f, hits);
    g_counting = false;
  }
  state.counters["allocs/rebuild"] =
      static_cast<double>(g_allocations) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_HoleFrameMoving)
    ->ArgName("insects")
    ->Arg(0)
    ->Arg(kInsects)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_HoleFrameStill)
    ->ArgName("insects")
    ->Arg(0)
    ->Arg(kInsects)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CutRebuild)
    ->ArgName("with_shape")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

}  // namespace
