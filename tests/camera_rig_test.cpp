// The camera follow rig: still until enabled, then closing on its target smoothly without
// passing it, carrying the camera inside its hierarchy.

#include <gtest/gtest.h>

#include "platform/camera_rig.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/scene_loading.h"

using namespace platform;

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct RigFixture : ::testing::Test {
  Engine engine;
  CameraFollowRig* rig = nullptr;
  Transform* target = nullptr;
  Transform* camera = nullptr;

  void SetUp() override {
    SceneManager::Instance().SetBuildList({{"rig", [this](Scene& s) {
                                              target = &s.CreateGameObject("Hole").transform();
                                              GameObject& root = s.CreateGameObject("Rig");
                                              rig = &root.AddComponent<CameraFollowRig>();
                                              rig->target = target;
                                              rig->SetEnabled(false);
                                              // As the levels build it: the main camera
                                              // first, the pivot that phase two turns second.
                                              GameObject& cam = s.CreateGameObject(
                                                  "Main Camera", &root.transform());
                                              cam.SetTag("MainCamera");
                                              camera = &cam.transform();
                                              camera->SetLocalPosition({0, 10, -8});
                                              s.CreateGameObject("Pivot", &root.transform());
                                            }}});
    SceneManager::Instance().LoadSceneNow(0);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }
};

TEST_F(RigFixture, StaysStillUntilEnabledThenConvergesWithoutOvershoot) {
  target->SetPosition({6, 0, 8});
  Frames(60);
  EXPECT_EQ(rig->transform().position(), glm::vec3(0.0f));

  rig->SetEnabled(true);
  float previous = glm::length(target->position());
  for (int i = 0; i < 120; ++i) {
    Frames(1);
    glm::vec3 p = rig->transform().position();
    float gap = glm::distance(p, target->position());
    EXPECT_LE(gap, previous + 1e-6f) << "frame " << i;
    // Never beyond the target along the way there.
    EXPECT_LE(p.x, 6.0f + 1e-5f);
    EXPECT_LE(p.z, 8.0f + 1e-5f);
    previous = gap;
  }
  EXPECT_LT(previous, 0.01f);
  // Half-way after a fraction of a second rather than in one jump.
  rig->transform().SetPosition({0, 0, 0});
  rig->SetEnabled(false);
  rig->SetEnabled(true);
  Frames(1);
  EXPECT_LT(glm::length(rig->transform().position()), 2.0f);

  // The camera rides along at its local position, which game code may change.
  camera->SetLocalPosition({0, 14, -11});
  Frames(120);
  glm::vec3 cam = camera->position();
  EXPECT_NEAR(cam.x, 6.0f, 0.02f);
  EXPECT_NEAR(cam.y, 14.0f, 0.02f);
  EXPECT_NEAR(cam.z, -3.0f, 0.02f);
  EXPECT_EQ(camera->parent()->GetChild(0), camera);
}

TEST_F(RigFixture, FollowsAMovingTargetAndKeepsAStartOffsetWhenAsked) {
  rig->transform().SetPosition({0, 0, -5});
  rig->keepStartOffset = true;
  rig->SetEnabled(true);
  for (int i = 0; i < 240; ++i) {
    target->Translate({0, 0, 0.05f});  // 3 units a second
    Frames(1);
  }
  // Lags behind a steady target by a bounded distance and keeps the offset.
  float lag = target->position().z - 5.0f - rig->transform().position().z;
  EXPECT_GT(lag, 0.0f);
  EXPECT_LT(lag, 1.0f);
  Frames(120);
  EXPECT_NEAR(rig->transform().position().z, target->position().z - 5.0f, 0.01f);

  rig->dampingTime = 0.0f;
  target->SetPosition({3, 0, 3});
  Frames(1);
  EXPECT_EQ(rig->transform().position(), glm::vec3(3, 0, -2));
}

}  // namespace
