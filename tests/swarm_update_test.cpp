// The shipped levels' wandering insects as the frame loop moves them: each insect's object (and
// so its subtree of colliders and meshes) changes at most once a frame for its walk.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/navigation.h"
#include "platform/scene.h"
#include "tests/support/build_order.h"
#include "tests/support/level_session.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::NavMeshAgent;
using platform::Transform;

TEST(SwarmUpdate, AWalkingInsectIsWrittenOnceAFrameAndAStandingOneNotAtAll) {
  for (const char* level : {"garden", "kitchen", "picnic"}) {
    SCOPED_TRACE(level);
    testing_support::TempDir dir;
    auto session =
        testing_support::StartLevelSession(testing_support::BuildIndexOf(level), dir.path);
    ASSERT_TRUE(session);
    platform::Scene& scene = testing_support::WakeLevel(*session);
    std::vector<NavMeshAgent*> agents = scene.FindObjectsOfType<NavMeshAgent>();
    ASSERT_GT(agents.size(), 10u);

    int walkingFrames = 0, standingFrames = 0, rewrites = 0, standingWrites = 0;
    for (int frame = 0; frame < 600; ++frame) {
      std::vector<uint64_t> before;
      for (NavMeshAgent* a : agents) before.push_back(a->transform().worldVersion());
      session->Frame(1.0 / 60);
      for (size_t i = 0; i < agents.size(); ++i) {
        const Transform& t = agents[i]->transform();
        const uint64_t writes = t.worldVersion() - before[i];
        if (agents[i]->hasPath()) {
          ++walkingFrames;
          // A second write in a frame is the physics putting back a body another one pushed.
          if (writes > 1) ++rewrites;
        } else if (agents[i]->velocity() == glm::vec3(0.0f)) {
          ++standingFrames;
          if (writes > 0) ++standingWrites;
        }
      }
    }
    EXPECT_GT(walkingFrames, 1000);
    EXPECT_GT(standingFrames, 1000);
    // Before, eight walking frames in ten were written twice.
    EXPECT_LT(rewrites, walkingFrames / 10) << walkingFrames << " walking frames";
    // Written only when a walking neighbour shoves it (before, four frames in ten).
    EXPECT_LT(standingWrites, standingFrames / 4) << standingFrames << " standing frames";
  }
}

}  // namespace
