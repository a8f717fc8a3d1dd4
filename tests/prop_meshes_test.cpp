// The props' meshes: each stands on the ground inside its unit footprint, faces outwards (a
// triangle turned inside out would be culled and leave a hole in the prop) and is smooth all
// round, so its outline follows its normals without tearing.

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/gl_outline.h"
#include "game_flow/prop_meshes.h"
#include "platform/rendering.h"

namespace {

// Six times the volume the triangles enclose, positive when they face outwards.
float SignedVolume(const platform::Mesh& mesh) {
  const auto& v = mesh.data().vertices;
  const auto& idx = mesh.data().indices;
  float sum = 0;
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    sum += glm::dot(v[idx[i]], glm::cross(v[idx[i + 1]], v[idx[i + 2]]));
  }
  return sum;
}

TEST(PropMeshes, EachStandsOnTheGroundInsideItsFootprintFacingOutwardsAndSmooth) {
  struct Case {
    std::string name;
    std::function<std::shared_ptr<platform::Mesh>()> make;
    float reach;  // how far from the axis the prop may stick out
  };
  for (const Case& c :
       {Case{"FlowerPot", game::FlowerPotMesh, 0.55f}, Case{"Mug", game::MugMesh, 0.8f},
        Case{"Spoon", game::SpoonMesh, 0.55f}, Case{"Basket", game::BasketMesh, 0.56f},
        Case{"Plate", game::PlateMesh, 0.51f}, Case{"Bottle", game::BottleMesh, 0.51f},
        Case{"Flower", game::FlowerMesh, 0.55f}}) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<platform::Mesh> mesh = c.make();
    const platform::MeshBounds& b = mesh->bounds();
    EXPECT_NEAR(b.min.y, 0.0f, 1e-3f);
    EXPECT_LE(b.max.y, 1.2f);
    EXPECT_LE(std::max(-b.min.x, b.max.x), c.reach);
    EXPECT_LE(std::max(-b.min.z, b.max.z), c.reach);
    EXPECT_TRUE(mesh->closed());
    EXPECT_GT(SignedVolume(*mesh), 0.0f);
    EXPECT_FALSE(app::GlOutline::HasHardEdges(*mesh));
  }
}

TEST(PropMeshes, ContentFindsThemByName) {
  game::RegisterPropMeshes();
  for (const char* name : {"FlowerPot", "Mug", "Spoon", "Basket", "Plate", "Bottle", "Flower"}) {
    SCOPED_TRACE(name);
    auto mesh = platform::ProceduralMeshes::Builtin(name);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->name(), name);
  }
}

}  // namespace
