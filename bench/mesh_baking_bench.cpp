// The snake body's per-frame cost: its skinned tube (eight bones, as the picnic's snake has)
// baked into the baker's one mesh, handed to the deformable, the bulge worked on a worker,
// completed and applied, with the bones moving every frame. The counter reports the heap
// allocations per frame after the first, which must be 0. The floor does the same arithmetic on
// plain arrays on one thread (skin the vertices, push them under the bulge, make the normals),
// with no engine around it.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "app/game_session.h"
#include "bench/support/allocation_counter.h"
#include "insects/skinned_mesh_baker.h"
#include "platform/mesh_deformer.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/scene_loading.h"
#include "platform/time.h"

namespace {

constexpr int kBones = 8;
constexpr float kSpacing = 0.9f;

struct BodyRun {
  std::string dataDir;
  std::unique_ptr<app::GameSession> session;
  game::SkinnedMeshBaker* baker = nullptr;
  platform::Deformable* deformable = nullptr;
  std::vector<platform::Transform*> bones;

  BodyRun() {
    char tmpl[] = "/tmp/sinkhole-bake-bench-XXXXXX";
    dataDir = mkdtemp(tmpl);
    app::Options options;
    options.dataDir = dataDir;
    options.scene = 0;
    app::SessionExtras extras;
    extras.buildList = std::vector<platform::SceneEntry>{
        {"body", [this](platform::Scene& s) {
           auto& body = s.CreateGameObject("body");
           auto& skinned = body.AddComponent<platform::SkinnedMeshRenderer>();
           skinned.SetEnabled(false);
           skinned.tubeRadius = 0.42f;
           for (int i = 0; i < kBones; ++i) {
             auto& bone = s.CreateGameObject("bone");
             bone.transform().SetPosition({0, 0.5f, -kSpacing * static_cast<float>(i)});
             bones.push_back(&bone.transform());
             skinned.bones.push_back(&bone.transform());
           }
           body.AddComponent<platform::MeshFilter>();
           body.AddComponent<platform::MeshRenderer>();
           deformable = &body.AddComponent<platform::Deformable>();
           auto& b = s.CreateGameObject("bulge");
           b.transform().SetPosition({0, 0.5f, -2.0f});
           auto& bulge = b.AddComponent<platform::BulgeDeformer>();
           bulge.factor = 0.3f;
           bulge.radius = 0.9f;
           deformable->deformers = {&bulge};
           baker = &body.AddComponent<game::SkinnedMeshBaker>();
           baker->source = &skinned;
           baker->target = deformable;
         }}};
    std::string error;
    int code = 0;
    session = app::GameSession::Create(options, error, code, std::move(extras));
    if (!session) std::abort();
    session->Frame(platform::Time::kHeadlessFrameTime);
  }
  ~BodyRun() {
    session.reset();
    std::filesystem::remove_all(dataDir);
  }

  // One frame of the baker's own work, the bones swaying first.
  void Frame(int n) {
    for (int i = 0; i < kBones; ++i) {
      float sway = 0.3f * std::sin(0.05f * static_cast<float>(n) + 0.7f * static_cast<float>(i));
      bones[static_cast<size_t>(i)]->SetPosition({sway, 0.5f, -kSpacing * static_cast<float>(i)});
    }
    baker->Update();
    baker->LateUpdate();
  }
};

void BM_SnakeBodyBakeAndDeform(benchmark::State& state) {
  BodyRun run;
  run.Frame(0);  // the first frame makes the baked mesh and sizes every buffer
  int n = 1;
  const long before = g_allocations.load();
  for (auto _ : state) {
    g_counting = true;
    run.Frame(n++);
    g_counting = false;
  }
  state.counters["allocs/frame"] =
      benchmark::Counter(double(g_allocations.load() - before) / double(state.iterations()));
  state.counters["vertices"] =
      benchmark::Counter(double(run.deformable->outputMesh()->data().vertices.size()));
}
BENCHMARK(BM_SnakeBodyBakeAndDeform)->Unit(benchmark::kMicrosecond);

// The floor: the same tube's vertices skinned by two bones each, bulged and given normals, in
// plain loops over arrays made once.
void BM_SnakeBodyFloor(benchmark::State& state) {
  std::vector<glm::mat4> bind;
  for (int i = 0; i < kBones; ++i) {
    bind.push_back(glm::translate(glm::mat4(1.0f), {0, 0.5f, -kSpacing * static_cast<float>(i)}));
  }
  auto skin = platform::BoneSkin::Tube(bind, 0.42f);
  const auto& rest = skin->bindMesh().data().vertices;
  const auto& idx = skin->bindMesh().data().indices;
  const auto& influences = skin->influences();
  std::vector<glm::mat4> inverseBind;
  for (const glm::mat4& b : bind) inverseBind.push_back(glm::inverse(b));
  std::vector<glm::mat4> skinning(kBones);
  std::vector<glm::vec3> v(rest.size()), n(rest.size());
  const glm::vec3 centre(0, 0.5f, -2.0f);
  int frame = 1;
  for (auto _ : state) {
    for (int i = 0; i < kBones; ++i) {
      float sway =
          0.3f * std::sin(0.05f * static_cast<float>(frame) + 0.7f * static_cast<float>(i));
      skinning[static_cast<size_t>(i)] =
          glm::translate(glm::mat4(1.0f), {sway, 0.5f, -kSpacing * static_cast<float>(i)}) *
          inverseBind[static_cast<size_t>(i)];
    }
    ++frame;
    for (size_t i = 0; i < rest.size(); ++i) {
      const auto& inf = influences[i];
      glm::vec4 p(rest[i], 1.0f);
      v[i] = glm::vec3(inf.weight[0] * (skinning[inf.bone[0]] * p) +
                       inf.weight[1] * (skinning[inf.bone[1]] * p));
    }
    for (int pass = 0; pass < 2; ++pass) {  // normals before the bulge and after it
      std::fill(n.begin(), n.end(), glm::vec3(0.0f));
      for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        glm::vec3 f = glm::cross(v[idx[t + 1]] - v[idx[t]], v[idx[t + 2]] - v[idx[t]]);
        n[idx[t]] += f;
        n[idx[t + 1]] += f;
        n[idx[t + 2]] += f;
      }
      for (glm::vec3& x : n) x = glm::normalize(x);
      if (pass == 1) break;
      for (size_t i = 0; i < v.size(); ++i) {
        float d = glm::distance(v[i], centre);
        if (d < 0.9f) {
          float k = 1.0f - (d / 0.9f) * (d / 0.9f);
          v[i] += n[i] * 0.3f * k * k;
        }
      }
    }
    benchmark::DoNotOptimize(v.data());
    benchmark::DoNotOptimize(n.data());
  }
}
BENCHMARK(BM_SnakeBodyFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
