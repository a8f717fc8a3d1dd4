// The 2D polygon collider component: its paths, and the mesh of its shape placed by its object.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/log.h"
#include "platform/geometry/polygon_collider_2d.h"
#include "platform/scene.h"

using namespace platform;

namespace {

using Path = PolygonCollider2D::Path;

float MeshArea(const MeshData& mesh) {
  float area = 0;
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    glm::vec3 a = mesh.vertices[mesh.indices[t]];
    glm::vec3 b = mesh.vertices[mesh.indices[t + 1]];
    glm::vec3 c = mesh.vertices[mesh.indices[t + 2]];
    area += 0.5f * glm::cross(b - a, c - a).z;
  }
  return area;
}

float PathArea(const Path& p) {
  float twice = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const glm::vec2& a = p[i];
    const glm::vec2& b = p[(i + 1) % p.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return std::abs(twice) * 0.5f;
}

Path Circle(glm::vec2 c, float r, int n) {
  Path out;
  for (int i = 0; i < n; ++i) {
    float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
    out.push_back(c + r * glm::vec2(std::cos(a), std::sin(a)));
  }
  return out;
}

struct PolygonFixture : ::testing::Test {
  Scene scene{"polygon"};
  GameObject& object = scene.CreateGameObject("ground2d");
  PolygonCollider2D& collider = object.AddComponent<PolygonCollider2D>();
};

TEST_F(PolygonFixture, PathsReadBackAsSetAndBadIndicesAreReported) {
  const Path square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  collider.SetPathCount(2);
  EXPECT_TRUE(collider.SetPath(1, square));
  EXPECT_EQ(collider.pathCount(), 2);
  EXPECT_TRUE(collider.GetPath(0).empty());
  EXPECT_EQ(collider.GetPath(1), square);
  collider.SetPathCount(1);
  EXPECT_EQ(collider.pathCount(), 1);

  LogCapture log;
  EXPECT_TRUE(collider.GetPath(1).empty());
  EXPECT_FALSE(collider.SetPath(-1, square));
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0], "PolygonCollider2D on 'ground2d': no path 1 (it has 1)");
}

struct PlacementCase {
  const char* name;
  bool usePosition;
  bool useRotation;
  glm::vec2 lo, hi;  // bounds of the mesh
};

class PlacementTest : public PolygonFixture, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementTest, MeshIsScaledAlwaysAndTurnedAndMovedWhenAsked) {
  const PlacementCase& c = GetParam();
  object.transform().SetPosition({5, 7, 3});
  object.transform().SetEulerAngles({0, 0, 90});
  object.transform().SetLocalScale({2, 3, 1});
  collider.SetPathCount(1);
  collider.SetPath(0, Path{{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  MeshData mesh = collider.CreateMesh(c.usePosition, c.useRotation);
  ASSERT_FALSE(mesh.Empty());
  glm::vec3 lo = mesh.vertices[0], hi = mesh.vertices[0];
  for (const glm::vec3& v : mesh.vertices) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  EXPECT_NEAR(lo.x, c.lo.x, 1e-3f);
  EXPECT_NEAR(lo.y, c.lo.y, 1e-3f);
  EXPECT_NEAR(hi.x, c.hi.x, 1e-3f);
  EXPECT_NEAR(hi.y, c.hi.y, 1e-3f);
  EXPECT_EQ(lo.z, 0.0f);
  EXPECT_EQ(hi.z, 0.0f);
  EXPECT_NEAR(MeshArea(mesh), 6.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Polygon, PlacementTest,
                         ::testing::Values(PlacementCase{"local", false, false, {0, 0}, {2, 3}},
                                           PlacementCase{"moved", true, false, {5, 7}, {7, 10}},
                                           // A quarter turn about Z takes (x, y) to (-y, x).
                                           PlacementCase{"turned", false, true, {-3, 0}, {0, 2}},
                                           PlacementCase{
                                               "moved_and_turned", true, true, {2, 7}, {5, 9}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PolygonFixture, ShapeIsInsidePathZeroAndOutsideTheOthers) {
  const Path ground = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
  const Path hole = Circle({2, 3}, 1.5f, 64);
  collider.SetPathCount(3);
  collider.SetPath(0, ground);
  collider.SetPath(1, hole);  // path 2 stays empty
  MeshData mesh;
  EXPECT_TRUE(collider.CreateMesh(true, true, mesh));
  EXPECT_NEAR(MeshArea(mesh), 400.0f - PathArea(hole), 1e-2f);
  // The same collider rebuilt after the hole moved half out of the ground.
  collider.SetPath(1, Circle({10, 3}, 1.5f, 64));
  EXPECT_TRUE(collider.CreateMesh(true, true, mesh));
  EXPECT_NEAR(MeshArea(mesh), 400.0f - PathArea(hole) / 2, 1e-2f);
}

TEST_F(PolygonFixture, TemplateCopyTakesThePaths) {
  collider.SetPathCount(1);
  collider.SetPath(0, Path{{0, 0}, {4, 0}, {0, 4}});
  GameObject& copy = scene.Instantiate(object);
  auto* copied = copy.GetComponent<PolygonCollider2D>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->paths(), collider.paths());
  EXPECT_NEAR(MeshArea(copied->CreateMesh(false, false)), 8.0f, 1e-4f);
}

}  // namespace
