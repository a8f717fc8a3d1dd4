// The insects' look: their bodies with legs that walk and tuck, as the game registers them.

#include <gtest/gtest.h>

#include <cmath>

#include "insects/insect_rig.h"
#include "platform/rendering.h"

using namespace platform;

namespace {

TEST(InsectMeshTest, InsectLegsReachTheGroundWalkInTripodsAndTuckIn) {
  for (const char* kind : {"Ant", "Beetle", "Ladybug", "Bee", "Caterpillar"}) {
    SCOPED_TRACE(kind);
    auto mesh = ProceduralMeshes::Builtin(kind);
    ASSERT_TRUE(mesh->rig());
    const auto* rig_ = dynamic_cast<const game::InsectRig*>(mesh->rig().get());
    ASSERT_TRUE(rig_);
    const game::InsectRig& rig = *rig_;
    ASSERT_EQ(rig.legs().size(), 6u);
    std::vector<game::InsectRig::Segment> rest, tucked, step;
    rig.Pose({}, rest);
    ASSERT_EQ(rest.size(), 12u);
    for (size_t leg = 0; leg < 6; ++leg) {
      const auto& thigh = rest[2 * leg];
      const auto& shin = rest[2 * leg + 1];
      EXPECT_EQ(thigh.b, shin.a);                           // the knee joins them
      EXPECT_NEAR(shin.b.y, 0.0f, 1e-4f);                   // feet on the ground
      EXPECT_GT(thigh.b.y, std::max(thigh.a.y, shin.b.y));  // knees bend up
      // Feet on the side of their hip.
      EXPECT_GT(shin.b.x * thigh.a.x, 0.0f);
    }
    rig.Pose({0.0f, 0.0f, 1.0f}, tucked);
    for (size_t leg = 0; leg < 6; ++leg) {
      EXPECT_LT(std::abs(tucked[2 * leg + 1].b.x), std::abs(rest[2 * leg + 1].b.x));
      EXPECT_GT(tucked[2 * leg + 1].b.y, 0.01f);  // off the ground
    }
    // A quarter into the cycle one tripod's feet are forward and the other's back.
    rig.Pose({1.5707963f, 1.0f, 0.0f}, step);
    for (size_t leg = 0; leg < 6; ++leg) {
      float dz = step[2 * leg + 1].b.z - rest[2 * leg + 1].b.z;
      bool groupA = rig.legs()[leg].phaseOffset == 0.0f;
      EXPECT_GT(groupA ? dz : -dz, 0.0f) << "leg " << leg;
    }

    Mesh baked;
    rig.Bake(*mesh, {}, baked);
    EXPECT_GT(baked.data().vertices.size(), mesh->data().vertices.size());
    EXPECT_NEAR(baked.bounds().min.y, 0.0f, 0.03f);  // the feet make the bottom
  }
}

}  // namespace
