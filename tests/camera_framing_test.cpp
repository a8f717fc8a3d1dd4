// How the shipped levels frame the hole, at every size level: the camera looks steeply down, the
// hole sits a little below the middle of a portrait screen (so more of what lies ahead shows
// above it), and an insect at the bottom edge is drawn at most twice as large as one at the top.

#include <cmath>

#include <gtest/gtest.h>

#include "hole/player.h"
#include "hole/upgrade_so.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "tests/support/level_session.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(CameraFraming, TheHoleSitsBelowTheMiddleUnderASteepViewAtEverySize) {
  for (int level = 1; level <= 3; ++level) {
    SCOPED_TRACE(testing::Message() << "build index " << level);
    testing_support::TempDir dir;
    auto session = testing_support::StartLevelSession(level, dir.path);
    ASSERT_TRUE(session);
    platform::Scene& scene = testing_support::WakeLevel(*session);
    platform::GameObject* cameraObject = scene.FindWithTag("MainCamera");
    auto* player = scene.FindObjectOfType<game::Player>();
    ASSERT_TRUE(cameraObject && player);
    auto* camera = cameraObject->GetComponent<platform::Camera>();
    platform::Transform& t = cameraObject->transform();
    const glm::vec3 pitchAxis = t.forward();
    const float pitch = glm::degrees(std::asin(-pitchAxis.y));
    EXPECT_GE(pitch, 60.0f);
    EXPECT_LE(pitch, 65.0f);
    EXPECT_LE(camera->fieldOfView, 45.0f);

    for (size_t size = 0; size < player->upgrades.size(); ++size) {
      SCOPED_TRACE(testing::Message() << "size level " << size);
      game::UpgradeSO* record = player->upgrades[size].Get();
      ASSERT_TRUE(record);
      // The camera at this size level's place under its rig, the hole at the rig's origin.
      t.SetLocalPosition(record->cameraPos);
      const glm::vec3 hole = t.parent()->position();
      const glm::mat4 viewProj =
          camera->projectionMatrix(9.0f / 16.0f) * camera->worldToCameraMatrix();
      glm::vec4 clip = viewProj * glm::vec4(hole, 1.0f);
      const float fromTop = (1.0f - clip.y / clip.w) / 2.0f;
      EXPECT_GE(fromTop, 0.55f);
      EXPECT_LE(fromTop, 0.6f);

      // Depth of the ground under the bottom and the top edge of the screen.
      const float tanHalf = std::tan(glm::radians(camera->fieldOfView) / 2);
      float depth[2];
      for (int edge = 0; edge < 2; ++edge) {
        glm::vec3 dir = t.rotation() * glm::normalize(glm::vec3(0, edge ? tanHalf : -tanHalf, 1));
        ASSERT_LT(dir.y, 0.0f);
        float along = t.position().y / -dir.y;
        depth[edge] = along * glm::dot(dir, t.forward());
      }
      EXPECT_LT(depth[1] / depth[0], 2.0f);
    }
  }
}

}  // namespace
