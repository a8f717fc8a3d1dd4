// The mesh deformer: the bulge's falloff and push, the Auto update and the manual cycle
// (pre-schedule, schedule on a worker, complete, apply), what apply does with no new work, and
// that disabling or destroying a deformable leaves no work running. Many deformables scheduled at
// once give each its own result (the cycle the sanitizer builds run threads through).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/mesh_deformer.h"
#include "platform/rendering.h"
#include "tests/support/code_scene.h"

namespace {

using platform::BulgeDeformer;
using platform::Deformable;

TEST(BulgeDeformerTest, FalloffIsFullAtTheCentreAndNoneFromTheRadiusOn) {
  struct Case {
    float distance;
    float expected;
  };
  const Case cases[] = {{0.0f, 1.0f}, {0.5f, 0.5625f}, {1.0f, 0.0f}, {3.0f, 0.0f}};
  for (const Case& c : cases) {
    EXPECT_NEAR(BulgeDeformer::Falloff(c.distance, 1.0f), c.expected, 1e-6f) << c.distance;
  }
  float last = 1.0f;
  for (float d = 0.0f; d <= 2.0f; d += 0.05f) {
    const float f = BulgeDeformer::Falloff(d, 2.0f);
    EXPECT_LE(f, last);
    last = f;
  }
  EXPECT_EQ(BulgeDeformer::Falloff(0.0f, 0.0f), 0.0f);
}

// A unit sphere (radius 0.5) with a bulge at its top.
struct SphereScene {
  Deformable* deformable = nullptr;
  BulgeDeformer* bulge = nullptr;
  testing_support::CodeScene scene{[this](platform::Scene& s) {
    auto& body = s.CreateGameObject("ball");
    body.AddComponent<platform::MeshFilter>().mesh = "Sphere";
    body.AddComponent<platform::MeshRenderer>();
    deformable = &body.AddComponent<Deformable>();
    auto& b = s.CreateGameObject("bulge");
    b.transform().SetPosition({0, 0.5f, 0});
    bulge = &b.AddComponent<BulgeDeformer>();
    bulge->radius = 0.4f;
    bulge->factor = 0.2f;
    deformable->deformers = {bulge};
  }};
  const platform::Mesh& input() const { return *deformable->inputMesh(); }
};

// The push each vertex got: along its input normal, by the falloff at its distance.
void ExpectBulged(const platform::Mesh& in, const platform::Mesh& out, glm::vec3 centre,
                  float radius, float factor) {
  ASSERT_EQ(out.data().vertices.size(), in.data().vertices.size());
  int pushed = 0;
  for (size_t i = 0; i < in.data().vertices.size(); ++i) {
    const glm::vec3 v = in.data().vertices[i];
    const float w = BulgeDeformer::Falloff(glm::distance(v, centre), radius);
    const glm::vec3 expected = v + in.normals()[i] * factor * w;
    ASSERT_LT(glm::distance(out.data().vertices[i], expected), 1e-5f) << "vertex " << i;
    if (w > 0.0f) ++pushed;
  }
  EXPECT_GT(pushed, 3);
}

TEST(DeformableTest, AutoModeShowsTheBulgedCopyAndLeavesTheInputAlone) {
  SphereScene s;
  ASSERT_TRUE(s.scene.ok());
  s.scene.Frames(1);
  ASSERT_TRUE(s.deformable->inputMesh());
  const std::vector<glm::vec3> original = s.input().data().vertices;
  platform::MeshFilter* filter = s.deformable->GetComponent<platform::MeshFilter>();
  EXPECT_EQ(filter->sharedMesh(), s.deformable->outputMesh());
  ExpectBulged(s.input(), *s.deformable->outputMesh(), {0, 0.5f, 0}, 0.4f, 0.2f);
  EXPECT_EQ(s.input().data().vertices, original);
  // Moving the bulge, or the body under it, moves the swelling.
  s.deformable->transform().SetPosition({0, -0.25f, 0});
  s.scene.Frames(1);
  ExpectBulged(s.input(), *s.deformable->outputMesh(), {0, 0.75f, 0}, 0.4f, 0.2f);
  // Factor 0 gives the input back as it is.
  s.bulge->factor = 0.0f;
  s.scene.Frames(1);
  EXPECT_EQ(s.deformable->outputMesh()->data().vertices, original);
}

TEST(DeformableTest, ManualModeUpdatesOnlyWhenAskedAndApplyNeedsNewWork) {
  SphereScene s;
  ASSERT_TRUE(s.scene.ok());
  s.deformable->SetUpdateMode(Deformable::UpdateMode::Manual);
  s.scene.Frames(2);
  const uint32_t untouched = s.deformable->outputMesh()->version();
  EXPECT_TRUE(s.deformable->outputMesh()->data().vertices.empty());

  // Apply and complete with nothing scheduled: no change.
  s.deformable->Complete();
  s.deformable->ApplyData();
  EXPECT_EQ(s.deformable->outputMesh()->version(), untouched);

  s.deformable->PreSchedule();
  s.deformable->Schedule();
  EXPECT_TRUE(s.deformable->scheduled());
  // The settings were taken at PreSchedule: a change now waits for the next update.
  s.bulge->factor = 1.0f;
  s.deformable->Complete();
  EXPECT_FALSE(s.deformable->scheduled());
  s.deformable->ApplyData();
  ExpectBulged(s.input(), *s.deformable->outputMesh(), {0, 0.5f, 0}, 0.4f, 0.2f);
  const uint32_t applied = s.deformable->outputMesh()->version();
  s.deformable->ApplyData();  // the same result is not applied twice
  EXPECT_EQ(s.deformable->outputMesh()->version(), applied);
}

TEST(DeformableTest, DisablingOrDestroyingCompletesTheWork) {
  SphereScene s;
  ASSERT_TRUE(s.scene.ok());
  s.deformable->SetUpdateMode(Deformable::UpdateMode::Manual);
  s.scene.Frames(1);
  s.deformable->PreSchedule();
  s.deformable->Schedule();
  s.deformable->SetEnabled(false);
  EXPECT_FALSE(s.deformable->scheduled());
  s.deformable->SetEnabled(true);
  s.deformable->PreSchedule();
  s.deformable->Schedule();
  // Destroyed with its work under way: the worker must be done with its buffers first (the
  // sanitizer build sees a use after free otherwise).
  platform::SceneManager::Instance().activeScene()->Destroy(s.deformable->gameObject());
  s.scene.Frames(2);
}

TEST(DeformableTest, ManyDeformablesScheduledAtOnceEachGetTheirOwnResult) {
  std::vector<Deformable*> bodies;
  testing_support::CodeScene scene([&](platform::Scene& s) {
    auto& b = s.CreateGameObject("bulge");
    auto& bulge = b.AddComponent<BulgeDeformer>();
    bulge.radius = 0.6f;
    bulge.factor = 0.1f;
    for (int i = 0; i < 24; ++i) {
      auto& body = s.CreateGameObject("ball");
      body.transform().SetPosition({0, -0.02f * static_cast<float>(i), 0});
      body.AddComponent<platform::MeshFilter>().mesh = "Sphere";
      auto& d = body.AddComponent<Deformable>();
      d.updateMode = Deformable::UpdateMode::Manual;
      d.deformers = {&bulge};
      bodies.push_back(&d);
    }
  });
  ASSERT_TRUE(scene.ok());
  scene.Frames(1);
  for (int round = 0; round < 20; ++round) {
    for (Deformable* d : bodies) d->PreSchedule();
    for (Deformable* d : bodies) d->Schedule();
    for (Deformable* d : bodies) d->Complete();
    for (Deformable* d : bodies) d->ApplyData();
  }
  for (size_t i = 0; i < bodies.size(); ++i) {
    ExpectBulged(*bodies[i]->inputMesh(), *bodies[i]->outputMesh(),
                 {0, 0.02f * static_cast<float>(i), 0}, 0.6f, 0.1f);
  }
}

}  // namespace
