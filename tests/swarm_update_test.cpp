// The shipped levels' wandering insects as the frame loop moves them: each insect's object (and
// so its subtree of colliders and meshes) changes at most once a frame for its walk, and the
// insects the camera sees move every frame while those out of its sight move in coarser steps.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/navigation.h"
#include "platform/rendering.h"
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

TEST(SwarmUpdate, InsectsInSightMoveEveryFrameAndTheOthersInCoarserStepsAtTheirSpeeds) {
  for (const char* level : {"garden", "kitchen", "picnic"}) {
    SCOPED_TRACE(level);
    testing_support::TempDir dir;
    auto session =
        testing_support::StartLevelSession(testing_support::BuildIndexOf(level), dir.path);
    ASSERT_TRUE(session);
    platform::Scene& scene = testing_support::WakeLevel(*session);
    const platform::Camera* camera = platform::Camera::main();
    ASSERT_TRUE(camera);
    std::vector<NavMeshAgent*> agents = scene.FindObjectsOfType<NavMeshAgent>();
    std::vector<glm::vec3> last;
    for (NavMeshAgent* a : agents) last.push_back(a->transform().position());

    int inSightWalking = 0, stalledInSight = 0, coarse = 0;
    // Distance walked against the distance the agents' speeds would cover, in and out of sight.
    float walkedInSight = 0, reachInSight = 0, walkedCoarse = 0, reachCoarse = 0;
    for (int frame = 0; frame < 900; ++frame) {
      session->Frame(1.0 / 60);
      for (size_t i = 0; i < agents.size(); ++i) {
        NavMeshAgent& a = *agents[i];
        const glm::vec3 at = a.transform().position();
        const glm::vec3 seen = camera->WorldToViewportPoint(at);
        const bool inSight = seen.z > 0 && seen.x >= 0 && seen.x <= 1 && seen.y >= 0 && seen.y <= 1;
        const float step = glm::distance(at, last[i]);
        const float reach = a.speed() / 60.0f;
        if (inSight) {
          EXPECT_EQ(a.updateInterval(), 1) << a.gameObject().name() << " at frame " << frame;
          if (a.hasPath() && glm::length(a.velocity()) > 0.1f) {
            ++inSightWalking;
            if (at == last[i]) ++stalledInSight;
          }
          if (a.hasPath()) {
            walkedInSight += step;
            reachInSight += reach;
          }
        } else if (a.updateInterval() > 1) {
          ++coarse;
          if (a.hasPath()) {
            walkedCoarse += step;
            reachCoarse += reach;
          }
        }
        last[i] = at;
      }
    }
    EXPECT_GT(inSightWalking, 500);
    EXPECT_EQ(stalledInSight, 0);
    // The small hole's view leaves most of the ground out of sight.
    EXPECT_GT(coarse, 2000);
    // Walking at their speeds in steps of two or four frames (moving by one frame's time per
    // step would cover a half or a quarter). Those in sight cover 0.9 of it, the far ones,
    // nearer the walls, 0.8 also without the coarse steps.
    EXPECT_GT(walkedInSight / reachInSight, 0.8f);
    EXPECT_GT(walkedCoarse / reachCoarse, 0.7f);
  }
}

}  // namespace
