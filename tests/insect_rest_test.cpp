// The shipped levels' insects out of the camera's sight leave the physics simulation and walk on
// their agents alone; each is back in it well before it comes into sight.

#include <gtest/gtest.h>

#include <vector>

#include "insects/insect_display.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "tests/support/build_order.h"
#include "tests/support/level_session.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::Rigidbody;

TEST(InsectRest, InsectsOutOfSightLeaveTheSimulationAndAreBackLongBeforeTheyAreSeen) {
  for (const char* level : {"garden", "kitchen", "picnic"}) {
    SCOPED_TRACE(level);
    testing_support::TempDir dir;
    auto session =
        testing_support::StartLevelSession(testing_support::BuildIndexOf(level), dir.path);
    ASSERT_TRUE(session);
    platform::Scene& scene = testing_support::WakeLevel(*session);
    const platform::Camera* camera = platform::Camera::main();
    ASSERT_TRUE(camera);
    std::vector<game::InsectDisplay*> insects = scene.FindObjectsOfType<game::InsectDisplay>();
    ASSERT_GT(insects.size(), 10u);
    // Frames each insect's body has been in the simulation without a break.
    std::vector<int> inFor(insects.size(), 0);

    int restingFrames = 0, seenFrames = 0, seenSoonAfter = 0, seenOut = 0;
    for (int frame = 0; frame < 900; ++frame) {
      session->Frame(1.0 / 60);
      for (size_t i = 0; i < insects.size(); ++i) {
        const game::InsectDisplay& insect = *insects[i];
        if (!insect.gameObject().activeInHierarchy()) continue;
        const Rigidbody* body = insect.GetComponent<Rigidbody>();
        ASSERT_TRUE(body);
        inFor[i] = body->simulated() ? inFor[i] + 1 : 0;
        if (!body->simulated()) ++restingFrames;
        const glm::vec3 seen = camera->WorldToViewportPoint(insect.transform().position());
        if (seen.z > 0 && seen.x >= 0 && seen.x <= 1 && seen.y >= 0 && seen.y <= 1) {
          ++seenFrames;
          if (!body->simulated()) ++seenOut;
          // Half a second: at their speeds the insects walk under a unit in it, and the band
          // they come back in reaches five units past the view.
          else if (frame >= 30 && inFor[i] < 30)
            ++seenSoonAfter;
        }
      }
    }
    EXPECT_GT(seenFrames, 1000);
    EXPECT_EQ(seenOut, 0);
    EXPECT_EQ(seenSoonAfter, 0);
    // Most of the ground lies out of the small hole's view.
    EXPECT_GT(restingFrames, 5000);
  }
}

}  // namespace
