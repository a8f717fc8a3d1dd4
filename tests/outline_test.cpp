// The outline's hull grows along the normals of smooth meshes and from the centre of meshes with
// hard edges; a mesh put in the wrong group tears its outline open at the corners (hard meshes)
// or flattens it against the body (smooth ones grown from a far centre).

#include <string_view>

#include <gtest/gtest.h>

#include "app/gl_outline.h"
#include "platform/rendering.h"

namespace {

using platform::ProceduralMeshes;

TEST(Outline, HardEdgedShapesGrowFromTheirCentreAndSmoothOnesAlongTheirNormals) {
  struct Case {
    std::string_view mesh;
    bool hard;
  };
  for (const Case& c :
       {Case{"Cube", true}, Case{"Cylinder", true}, Case{"Wedge", true}, Case{"Sphere", false},
        Case{"Capsule", false}, Case{"Ant", false}, Case{"Ladybug", false}, Case{"Bee", false}}) {
    SCOPED_TRACE(c.mesh);
    auto mesh = ProceduralMeshes::Builtin(c.mesh);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(app::GlOutline::HasHardEdges(*mesh), c.hard);
  }
}

}  // namespace
