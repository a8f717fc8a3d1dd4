// Physics figures:
// - one physics step of N capsules on a ground box, half of them kinematic and moved in small
//   circles every step, through the engine (components, transforms, sync, write-back, trigger
//   pass) beside a bare Bullet world holding the same bodies; in two layouts: "apart" (1.5 units,
//   the kinematic ones never reach the others, which rest and fall asleep: the step is mostly
//   bookkeeping, the engine's share shows most) and "touching" (1 unit, the kinematic ones keep
//   pushing the dynamic ones about: the step is mostly contact solving);
// - rebuilding the cut ground: a square ground minus a 64-point hole made into a mesh by the 2D
//   polygon collider, then handed to a triangle-mesh collider; the parts alone; and Bullet's own
//   BVH mesh shape built for the same mesh, for comparison.

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/geometry/polygon_collider_2d.h"
#include "platform/scene.h"
#include "platform/scene_loading.h"

namespace {

using namespace platform;

constexpr float kRadius = 0.3f;
constexpr float kHeight = 1.2f;  // end to end
constexpr float kOrbit = 0.5f;
constexpr float kStep = 0.02f;
constexpr int kWarmupSteps = 100;

struct Slot {
  glm::vec3 base;
  bool kinematic;
  float phase;
};

std::vector<Slot> Layout(int count, float spacing) {
  std::vector<Slot> slots;
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
  for (int i = 0; i < count; ++i) {
    int x = i % side, z = i / side;
    float fx = (static_cast<float>(x) - side * 0.5f) * spacing;
    float fz = (static_cast<float>(z) - side * 0.5f) * spacing;
    slots.push_back({{fx, kHeight * 0.5f, fz}, ((x + z) & 1) == 0, 0.37f * static_cast<float>(i)});
  }
  return slots;
}

glm::vec3 OrbitPoint(const Slot& s, float t) {
  return s.base + kOrbit * glm::vec3(std::cos(t + s.phase), 0.0f, std::sin(t + s.phase));
}

void BM_EngineCapsules(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::vector<Slot> slots = Layout(count, static_cast<float>(state.range(1)) / 10.0f);
  Engine engine;
  std::vector<Transform*> movers;
  std::vector<const Slot*> moverSlots;
  SceneManager::Instance().SetBuildList(
      {{"bench", [&](Scene& scene) {
          GameObject& ground = scene.CreateGameObject("ground");
          ground.transform().SetPosition({0, -0.5f, 0});
          ground.AddComponent<BoxCollider>(glm::vec3(200, 1, 200));
          for (const Slot& s : slots) {
            GameObject& o = scene.CreateGameObject("capsule");
            o.transform().SetPosition(s.kinematic ? OrbitPoint(s, 0) : s.base);
            o.AddComponent<CapsuleCollider>(kRadius, kHeight);
            Rigidbody& rb = o.AddComponent<Rigidbody>();
            rb.SetKinematic(s.kinematic);
            rb.SetAngularDrag(0.0f);     // Bullet's default, as in the bare world
            rb.SetFreezeRotation(true);  // insects stay upright; fewer tumbling piles to tell apart
            if (s.kinematic) {
              movers.push_back(&o.transform());
              moverSlots.push_back(&s);
            }
          }
        }}});
  SceneManager::Instance().LoadSceneNow(0);
  PhysicsWorld* world = PhysicsWorld::Active();
  float t = 0;
  auto step = [&] {
    t += 2.0f * kStep;
    for (size_t i = 0; i < movers.size(); ++i)
      movers[i]->SetPosition(OrbitPoint(*moverSlots[i], t));
    world->Step(kStep);
  };
  for (int i = 0; i < kWarmupSteps; ++i) step();
  for (auto _ : state) step();
  state.counters["bodies"] = count;
  SceneManager::Instance().UnloadAll();
}

struct BareWorld {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  ~BareWorld() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }
  btRigidBody& Add(std::unique_ptr<btCollisionShape> shape, float mass, const btVector3& at) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
    info.m_startWorldTransform.setOrigin(at);
    bodies.push_back(std::make_unique<btRigidBody>(info));
    shapes.push_back(std::move(shape));
    btRigidBody& body = *bodies.back();
    // The engine's sleeping thresholds.
    body.setSleepingThresholds(0.1f, 0.1f);
    return body;
  }
};

void BM_BareBulletCapsules(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::vector<Slot> slots = Layout(count, static_cast<float>(state.range(1)) / 10.0f);
  BareWorld bare;
  bare.world.setGravity(btVector3(0, -9.81f, 0));
  // Sleeping bodies keep their boxes, as in the engine's world.
  bare.world.setForceUpdateAllAabbs(false);
  bare.world.addRigidBody(&bare.Add(std::make_unique<btBoxShape>(btVector3(100, 0.5f, 100)), 0,
                                    btVector3(0, -0.5f, 0)));
  std::vector<std::pair<btRigidBody*, const Slot*>> movers;
  for (const Slot& s : slots) {
    glm::vec3 p = s.kinematic ? OrbitPoint(s, 0) : s.base;
    auto shape = std::make_unique<btCapsuleShape>(kRadius, kHeight - 2 * kRadius);
    btRigidBody& body =
        bare.Add(std::move(shape), s.kinematic ? 0.0f : 1.0f, btVector3(p.x, p.y, p.z));
    body.setAngularFactor(btVector3(0, 0, 0));
    if (s.kinematic) {
      body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      body.setActivationState(DISABLE_DEACTIVATION);
      movers.emplace_back(&body, &s);
    }
    bare.world.addRigidBody(&body);
  }
  float t = 0;
  auto step = [&] {
    t += 2.0f * kStep;
    for (auto& [body, slot] : movers) {
      glm::vec3 p = OrbitPoint(*slot, t);
      body->getWorldTransform().setOrigin(btVector3(p.x, p.y, p.z));
    }
    bare.world.stepSimulation(kStep, 0, kStep);
  };
  for (int i = 0; i < kWarmupSteps; ++i) step();
  for (auto _ : state) step();
  state.counters["bodies"] = count;
}

// Side by side in one run: each engine figure right after its bare floor. Second argument: the
// spacing in tenths of a unit.
// Every run simulates the same span (steps 100 to 100 + iterations), so the engine and the bare
// world go through the same phases of the scene: the bodies settle, are pushed, fall asleep.
void CapsuleArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"bodies", "spacing"})
      ->Unit(benchmark::kMicrosecond)
      ->Repetitions(5)
      ->ReportAggregatesOnly(true);
}
constexpr int kSmallSteps = 2000;
constexpr int kLargeSteps = 300;
BENCHMARK(BM_BareBulletCapsules)->Args({150, 15})->Iterations(kSmallSteps)->Apply(CapsuleArgs);
BENCHMARK(BM_EngineCapsules)->Args({150, 15})->Iterations(kSmallSteps)->Apply(CapsuleArgs);
BENCHMARK(BM_BareBulletCapsules)->Args({150, 10})->Iterations(kSmallSteps)->Apply(CapsuleArgs);
BENCHMARK(BM_EngineCapsules)->Args({150, 10})->Iterations(kSmallSteps)->Apply(CapsuleArgs);
BENCHMARK(BM_BareBulletCapsules)->Args({2000, 15})->Iterations(kLargeSteps)->Apply(CapsuleArgs);
BENCHMARK(BM_EngineCapsules)->Args({2000, 15})->Iterations(kLargeSteps)->Apply(CapsuleArgs);
BENCHMARK(BM_BareBulletCapsules)->Args({2000, 10})->Iterations(kLargeSteps)->Apply(CapsuleArgs);
BENCHMARK(BM_EngineCapsules)->Args({2000, 10})->Iterations(kLargeSteps)->Apply(CapsuleArgs);

// --- The cut ground --------------------------------------------------------------------------

using Path = PolygonCollider2D::Path;

Path Circle(glm::vec2 c, float r, int n) {
  Path out;
  for (int i = 0; i < n; ++i) {
    float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
    out.push_back(c + r * glm::vec2(std::cos(a), std::sin(a)));
  }
  return out;
}

// A level's cut ground: the polygon collider at the origin, the mesh collider laid on the ground
// plane, and `bodies` dynamic capsules resting on it (pairs that a rebuild has to visit).
struct CutGround {
  Engine engine;
  PolygonCollider2D* polygon = nullptr;
  MeshCollider* collider = nullptr;
  Path hole = Circle({3, 2}, 2.5f, 64);
  MeshData mesh;
  float offset = 0;

  explicit CutGround(int bodies) {
    SceneManager::Instance().SetBuildList(
        {{"cut", [this, bodies](Scene& scene) {
            polygon = &scene.CreateGameObject("ground2d")
                           .AddComponent<PolygonCollider2D>(std::vector<Path>{
                               {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}}, hole});
            GameObject& cut = scene.CreateGameObject("cut");
            cut.transform().SetEulerAngles({90, 0, 0});
            collider = &cut.AddComponent<MeshCollider>(polygon->CreateMesh(true, true));
            for (int i = 0; i < bodies; ++i) {
              GameObject& o = scene.CreateGameObject("insect");
              int side = static_cast<int>(std::sqrt(static_cast<double>(bodies))) + 1;
              o.transform().SetPosition({-40.0f + static_cast<float>(i % side) * 1.5f, 0.6f,
                                         -40.0f + static_cast<float>(i / side) * 1.5f});
              o.AddComponent<CapsuleCollider>(kRadius, kHeight);
              o.AddComponent<Rigidbody>().SetFreezeRotation(true);
            }
          }}});
    SceneManager::Instance().LoadSceneNow(0);
    for (int i = 0; i < 50; ++i) PhysicsWorld::Active()->Step(kStep);
  }
  ~CutGround() { SceneManager::Instance().UnloadAll(); }

  // The hole moves a little every step, as it does while the player steers.
  void MoveHole() {
    offset = offset > 0.1f ? 0.0f : offset + 0.0013f;
    Path moved = hole;
    for (glm::vec2& p : moved) p += glm::vec2(offset, offset);
    polygon->SetPath(1, moved);
  }
};

void BM_CutGroundRebuild(benchmark::State& state) {
  CutGround g(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    g.MoveHole();
    g.polygon->CreateMesh(true, true, g.mesh);
    g.collider->SetMesh(g.mesh);
  }
  state.counters["triangles"] = static_cast<double>(g.mesh.TriangleCount());
}

void BM_CutGround2DPart(benchmark::State& state) {
  CutGround g(0);
  for (auto _ : state) {
    g.MoveHole();
    g.polygon->CreateMesh(true, true, g.mesh);
    benchmark::DoNotOptimize(g.mesh.indices.data());
  }
}

void BM_CutGroundColliderPart(benchmark::State& state) {
  CutGround g(static_cast<int>(state.range(0)));
  MeshData meshes[2];
  g.polygon->CreateMesh(true, true, meshes[0]);
  g.MoveHole();
  g.polygon->CreateMesh(true, true, meshes[1]);
  int i = 0;
  for (auto _ : state) g.collider->SetMesh(meshes[(i++) & 1]);
}

// Bullet's own BVH mesh shape for the same mesh, built from scratch as a replacement would.
void BM_BulletBvhShapeBuild(benchmark::State& state) {
  CutGround g(0);
  g.polygon->CreateMesh(true, true, g.mesh);
  const bool quantized = state.range(0) != 0;
  for (auto _ : state) {
    btTriangleIndexVertexArray array(
        static_cast<int>(g.mesh.TriangleCount()), reinterpret_cast<int*>(g.mesh.indices.data()),
        3 * sizeof(uint32_t), static_cast<int>(g.mesh.vertices.size()),
        reinterpret_cast<btScalar*>(g.mesh.vertices.data()), sizeof(glm::vec3));
    btBvhTriangleMeshShape shape(&array, quantized);
    benchmark::DoNotOptimize(&shape);
  }
}

BENCHMARK(BM_CutGroundRebuild)
    ->Arg(0)
    ->Arg(150)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CutGround2DPart)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CutGroundColliderPart)
    ->Arg(0)
    ->Arg(150)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_BulletBvhShapeBuild)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

}  // namespace
