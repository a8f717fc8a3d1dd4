// Mesh baking for deformation: a skinned tube follows its bones; the baker bakes it each frame
// into its one mesh, feeds the deformable and applies the deformation after the frame's work;
// an empty target does nothing, an empty source still drives the update with no new input. The
// snake of the picnic level is the shipped case: its bulge swells the drawn body, and a run that
// draws no frames bakes nothing and plays the same.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "app/game_session.h"
#include "insects/skinned_mesh_baker.h"
#include "insects/snake.h"
#include "insects/snake_point.h"
#include "platform/mesh_deformer.h"
#include "platform/rendering.h"
#include "platform/scene_loading.h"
#include "tests/support/build_order.h"
#include "tests/support/code_scene.h"
#include "tests/support/level_session.h"
#include "tests/support/temp_dir.h"

namespace {

using game::SkinnedMeshBaker;
using platform::Deformable;
using platform::SkinnedMeshRenderer;

TEST(BoneSkinTest, ATubeFacesOutwardAndFollowsItsBones) {
  std::vector<glm::mat4> bones;
  for (int i = 0; i < 5; ++i)
    bones.push_back(glm::translate(glm::mat4(1.0f), {0, 0.5f, -1.0f * i}));
  auto skin = platform::BoneSkin::Tube(bones, 0.4f);
  const platform::Mesh& bind = skin->bindMesh();
  ASSERT_GT(bind.data().TriangleCount(), 100u);
  EXPECT_TRUE(bind.closed());
  // Every face of the tube (the eyes aside) turns away from the line through the bones.
  const auto& v = bind.data().vertices;
  const auto& idx = bind.data().indices;
  int outward = 0, faces = 0;
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    if (bind.colours()[idx[t]].a == 0.0f) continue;  // the eyes are not tinted
    const glm::vec3 a = v[idx[t]], b = v[idx[t + 1]], c = v[idx[t + 2]];
    const glm::vec3 n = glm::cross(b - a, c - a);
    const glm::vec3 mid = (a + b + c) / 3.0f;
    const glm::vec3 axis(0, 0.5f, std::clamp(mid.z, -4.0f, 0.0f));
    ++faces;
    if (glm::dot(n, mid - axis) > 0.0f) ++outward;
  }
  EXPECT_EQ(outward, faces);

  // At the bind pose the tube is as bound; a bone moved carries its ring, and the caps.
  platform::Mesh posed;
  skin->Pose(bones, posed);
  EXPECT_EQ(posed.data().vertices, bind.data().vertices);
  bones[4] = glm::translate(bones[4], {2, 0, 0});
  skin->Pose(bones, posed);
  float tailShift = 0.0f, headShift = 0.0f;
  for (size_t i = 0; i < v.size(); ++i) {
    const float shift = posed.data().vertices[i].x - v[i].x;
    if (v[i].z < -4.0f) tailShift = std::max(tailShift, shift);
    if (v[i].z > 0.0f) headShift = std::max(headShift, std::abs(shift));
  }
  EXPECT_NEAR(tailShift, 2.0f, 1e-4f);
  EXPECT_EQ(headShift, 0.0f);
}

// A body with four bones, its deformable and bulge, and a baker wired as each case says.
struct BakerScene {
  SkinnedMeshRenderer* body = nullptr;
  Deformable* deformable = nullptr;
  SkinnedMeshBaker* baker = nullptr;
  std::vector<platform::Transform*> bones;
  testing_support::CodeScene scene;

  BakerScene(bool withSource, bool withTarget)
      : scene([this, withSource, withTarget](platform::Scene& s) {
          auto& o = s.CreateGameObject("body");
          body = &o.AddComponent<SkinnedMeshRenderer>();
          body->SetEnabled(false);
          for (int i = 0; i < 4; ++i) {
            auto& bone = s.CreateGameObject("bone");
            bone.transform().SetPosition({0, 0.5f, -0.8f * i});
            bones.push_back(&bone.transform());
            body->bones.push_back(&bone.transform());
          }
          o.AddComponent<platform::MeshFilter>();
          o.AddComponent<platform::MeshRenderer>();
          deformable = &o.AddComponent<Deformable>();
          auto& b = s.CreateGameObject("bulge");
          b.transform().SetPosition({0, 0.5f, -1.2f});
          auto& bulge = b.AddComponent<platform::BulgeDeformer>();
          bulge.factor = 0.3f;
          deformable->deformers = {&bulge};
          baker = &o.AddComponent<SkinnedMeshBaker>();
          if (withSource) baker->source = body;
          if (withTarget) baker->target = deformable;
        }) {}
};

TEST(SkinnedMeshBakerTest, BakesOneMeshForItsLifeAndTheDeformedBodyFollowsTheBones) {
  BakerScene s(true, true);
  ASSERT_TRUE(s.scene.ok());
  EXPECT_EQ(s.deformable->updateMode, Deformable::UpdateMode::Manual);
  EXPECT_FALSE(s.baker->bakedMesh());
  s.scene.Frames(1);
  const std::shared_ptr<platform::Mesh> first = s.baker->bakedMesh();
  ASSERT_TRUE(first);
  EXPECT_EQ(s.deformable->inputMesh(), first);
  EXPECT_FALSE(s.deformable->scheduled());  // completed after the frame's work
  const platform::Mesh& out = *s.deformable->outputMesh();
  ASSERT_EQ(out.data().vertices.size(), first->data().vertices.size());
  EXPECT_NE(out.data().vertices, first->data().vertices);  // swollen under the bulge
  for (int i = 0; i < 10; ++i) {
    s.bones[3]->Translate({0.1f, 0, 0});
    s.scene.Frames(1);
    EXPECT_EQ(s.baker->bakedMesh(), first);
  }
  // The tail end of the drawn body went with its bone.
  float maxX = -1e9f;
  for (const glm::vec3& p : s.deformable->outputMesh()->data().vertices) maxX = std::max(maxX, p.x);
  EXPECT_GT(maxX, 0.9f);
}

TEST(SkinnedMeshBakerTest, WithoutATargetItDoesNothingWithoutASourceItStillDrivesTheUpdate) {
  {
    BakerScene s(true, false);
    ASSERT_TRUE(s.scene.ok());
    s.scene.Frames(3);
    EXPECT_FALSE(s.baker->bakedMesh());
    // The deformable was left to update itself.
    EXPECT_EQ(s.deformable->updateMode, Deformable::UpdateMode::Auto);
  }
  {
    BakerScene s(false, true);
    ASSERT_TRUE(s.scene.ok());
    EXPECT_EQ(s.deformable->updateMode, Deformable::UpdateMode::Manual);
    s.scene.Frames(1);
    // Work scheduled by hand is completed and applied after the frame, though nothing new came.
    s.deformable->ChangeMesh(platform::ProceduralMeshes::Builtin("Sphere"));
    s.deformable->PreSchedule();
    s.deformable->Schedule();
    s.scene.Frames(1);
    EXPECT_FALSE(s.deformable->scheduled());
    EXPECT_FALSE(s.baker->bakedMesh());
    EXPECT_EQ(s.deformable->outputMesh()->data().vertices.size(),
              platform::ProceduralMeshes::Builtin("Sphere")->data().vertices.size());
  }
}

TEST(SkinnedMeshBakerTest, ThePicnicSnakesDrawnBodySwellsUnderTheBulge) {
  testing_support::TempDir dir;
  auto session = testing_support::StartLevelSession(testing_support::BuildIndexOf("picnic"),
                                                    dir.path + "/data");
  ASSERT_TRUE(session);
  platform::Scene& scene = *platform::SceneManager::Instance().activeScene();
  auto bakers = scene.FindObjectsOfType<SkinnedMeshBaker>();
  ASSERT_EQ(bakers.size(), 1u);
  Deformable* deformable = bakers[0]->target.Get();
  ASSERT_NE(deformable, nullptr);
  game::Snake* snake = scene.FindObjectsOfType<game::Snake>()[0];
  for (int i = 0; i < 3; ++i) session->Frame(platform::Time::kHeadlessFrameTime);
  // Drawn: the deformable's output through the body's filter; the skinned renderer only bakes.
  EXPECT_EQ(deformable->GetComponent<platform::MeshFilter>()->sharedMesh(),
            deformable->outputMesh());
  EXPECT_FALSE(bakers[0]->source->enabled());
  EXPECT_EQ(deformable->outputMesh()->data().vertices, bakers[0]->bakedMesh()->data().vertices);
  snake->PlaySwallowEffect();
  for (int i = 0; i < 20; ++i) session->Frame(platform::Time::kHeadlessFrameTime);
  EXPECT_NE(deformable->outputMesh()->data().vertices, bakers[0]->bakedMesh()->data().vertices);
}

// Where the picnic snake's segments stand over two seconds of play, its swallow effect running
// from the start, with frames drawn or not; whether the run drew its body, too.
struct SnakeRun {
  std::vector<glm::vec3> segments;
  bool baked = false;
};

SnakeRun RunThePicnicSnake(bool drawn) {
  SnakeRun run;
  testing_support::TempDir dir;
  platform::DrawnFrames::Set(drawn);
  auto session = testing_support::StartLevelSession(testing_support::BuildIndexOf("picnic"),
                                                    dir.path + "/data");
  if (!session) return run;
  platform::Scene& scene = testing_support::WakeLevel(*session);
  auto snakes = scene.FindObjectsOfType<game::Snake>();
  auto bakers = scene.FindObjectsOfType<SkinnedMeshBaker>();
  if (snakes.size() != 1 || bakers.size() != 1) return run;
  snakes[0]->PlaySwallowEffect();
  auto points = scene.FindObjectsOfType<game::SnakePoint>();
  for (int i = 0; i < 120; ++i) {
    session->Frame(platform::Time::kHeadlessFrameTime);
    for (game::SnakePoint* p : points) run.segments.push_back(p->transform().position());
  }
  run.baked = bakers[0]->bakedMesh() != nullptr;
  platform::DrawnFrames::Set(true);
  return run;
}

TEST(SkinnedMeshBakerTest, UndrawnFramesLeaveTheBodyUnbakedAndTheSnakeMovesTheSame) {
  const SnakeRun drawn = RunThePicnicSnake(true);
  const SnakeRun undrawn = RunThePicnicSnake(false);
  ASSERT_EQ(drawn.segments.size(), 120u * 8u);
  EXPECT_TRUE(drawn.baked);
  EXPECT_FALSE(undrawn.baked);
  EXPECT_NE(drawn.segments.front(), drawn.segments[drawn.segments.size() - 8]);
  // Bit for bit: the drawn body is no input to the game.
  EXPECT_EQ(drawn.segments, undrawn.segments);
}

}  // namespace
