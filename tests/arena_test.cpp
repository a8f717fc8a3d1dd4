// The shipped levels' arenas: from anywhere the hole can go, the phase-one camera sees dressed
// ground that fades into the fog, never the world's edge, and the background is the fog's colour.
// The phase-two camera, on its mount, sees the same: ground up to where its fog closes.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game_flow/level_display.h"
#include "game_flow/lighting_environment_so.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "tests/support/level_session.h"
#include "tests/support/temp_dir.h"

namespace {

// A rectangle on the ground plane, aligned to the axes: x holds world x and y holds world z.
struct Slab {
  glm::vec2 min, max;
};

// The level's walkable surfaces: the playfield plus every box whose top is level with it.
std::vector<Slab> GroundAt(platform::Scene& scene, float halfField) {
  // The playfield is a square centred on the origin; a halfField of 20 covers -20 to 20 on both
  // axes.
  std::vector<Slab> slabs{{glm::vec2(-halfField), glm::vec2(halfField)}};
  for (platform::MeshFilter* f : scene.FindObjectsOfType<platform::MeshFilter>()) {
    if (f->mesh != "Cube") continue;
    platform::Transform& t = f->transform();
    glm::vec3 p = t.position(), s = t.lossyScale();
    // Half the height above the centre is the top: a cube at y -0.5 with height 1 has its top at 0
    // and counts. Rotation is not considered.
    if (std::abs(p.y + s.y / 2) > 0.01f) continue;
    slabs.push_back({glm::vec2(p.x, p.z) - glm::vec2(s.x, s.z) / 2.0f,
                     glm::vec2(p.x, p.z) + glm::vec2(s.x, s.z) / 2.0f});
  }
  return slabs;
}

// The 0.01 margin keeps a point on the seam between two touching slabs from being missed through
// rounding.
bool OnGround(const std::vector<Slab>& slabs, glm::vec2 p) {
  for (const Slab& s : slabs) {
    if (p.x >= s.min.x - 0.01f && p.x <= s.max.x + 0.01f && p.y >= s.min.y - 0.01f &&
        p.y <= s.max.y + 0.01f) {
      return true;
    }
  }
  return false;
}

// Compares red, green and blue, each to within 0.02 (about 5 steps of 255), and ignores alpha.
bool SameColour(const platform::Colour& a, const platform::Colour& b) {
  return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f && std::abs(a.b - b.b) < 0.02f;
}

// Casts rays through the edges of the view and meets them with the plane y = 0. Each must land on
// a slab or travel beyond the fog's end.
TEST(Arena, TheCameraSeesOnlyDressedGroundFadingIntoTheFogFromEveryCorner) {
  for (int level = 1; level <= 3; ++level) {
    SCOPED_TRACE(testing::Message() << "build index " << level);
    // A new directory for each level, so no saved data carries over from the one before.
    testing_support::TempDir dir;
    auto session = testing_support::StartLevelSession(level, dir.path);
    ASSERT_TRUE(session);
    platform::Scene& scene = testing_support::WakeLevel(*session);

    auto* lighting = scene.FindObjectOfType<platform::SceneLighting>();
    ASSERT_TRUE(lighting && lighting->fog);
    platform::Material* sky = lighting->skybox.Get();
    ASSERT_TRUE(sky);
    EXPECT_TRUE(SameColour(sky->skyHorizonColor, lighting->fogColor));
    EXPECT_TRUE(SameColour(sky->skyBottomColor, lighting->fogColor));

    platform::GameObject* cameraObject = scene.FindWithTag("MainCamera");
    platform::GameObject* hole = scene.Find("Hole");
    ASSERT_TRUE(cameraObject && hole);
    auto* camera = cameraObject->GetComponent<platform::Camera>();
    ASSERT_TRUE(camera);
    std::vector<Slab> ground = GroundAt(scene, 20.0f);
    // Taken once at the start, with the rotation; the camera is then placed by arithmetic, without
    // moving the hole or running more frames.
    glm::vec3 offset = cameraObject->transform().position() - hole->transform().position();
    glm::quat rotation = cameraObject->transform().rotation();
    float tanHalf = std::tan(glm::radians(camera->fieldOfView) / 2);

    // The hole's corners; the rig keeps its start offset, pulled back up to twice as far as
    // the hole grows; a portrait phone and a landscape desktop window.
    for (glm::vec2 corner :
         {glm::vec2(-19, -19), glm::vec2(19, -19), glm::vec2(-19, 19), glm::vec2(19, 19)}) {
      for (float pull : {1.0f, 2.0f}) {
        for (float aspect : {9.0f / 16.0f, 4.0f / 3.0f}) {
          glm::vec3 eye = glm::vec3(corner.x, 0, corner.y) + offset * pull;
          // The top corners and top centre look farthest out; the bottom corners cover the near
          // edge.
          for (glm::vec2 ndc : {glm::vec2(-1, 1), glm::vec2(1, 1), glm::vec2(0, 1),
                                glm::vec2(-1, -1), glm::vec2(1, -1)}) {
            SCOPED_TRACE(testing::Message()
                         << "corner " << corner.x << "," << corner.y << " pull " << pull
                         << " aspect " << aspect << " ray " << ndc.x << "," << ndc.y);
            // The view looks along local +z with ndc.x negated, so ndc.x = 1 leans towards local
            // -x. The field of view is vertical and the aspect widens x: at 60 degrees tanHalf is
            // about 0.577, and a 9:16 window gives a half width of about 0.325.
            glm::vec3 dir = rotation * glm::normalize(glm::vec3(-ndc.x * tanHalf * aspect,
                                                                ndc.y * tanHalf, 1.0f));
            // Also guards the division below, which needs a ray that points down.
            ASSERT_LT(dir.y, 0.0f) << "the ray sees the sky";
            // The direction has unit length, so this is the distance to y = 0: from a height of 10
            // with dir.y at -0.5 it is 20.
            float along = eye.y / -dir.y;
            glm::vec3 hit = eye + dir * along;
            // Fog distance is measured along the ground here. That is never longer than the ray
            // itself, so it is the stricter measure.
            EXPECT_TRUE(OnGround(ground, {hit.x, hit.z}) ||
                        along * glm::length(glm::vec2(dir.x, dir.z)) > lighting->fogEndDistance)
                << "the ray leaves the ground at " << hit.x << "," << hit.z;
          }
        }
      }
    }
  }
}

// The flat surfaces drawn under a phase root: planes (10 x 10 units in their own space).
std::vector<Slab> PlanesUnder(platform::GameObject& root) {
  std::vector<Slab> slabs;
  for (platform::MeshFilter* f : root.GetComponentsInChildren<platform::MeshFilter>(true)) {
    if (f->mesh != "Plane") continue;
    platform::Transform& t = f->transform();
    if (std::abs(t.position().y) > 0.05f) continue;
    // Half of 10 units is 5, so a plane scaled by 3 reaches 15 units either side of its centre.
    glm::vec2 half = glm::vec2(t.lossyScale().x, t.lossyScale().z) * 5.0f;
    glm::vec2 centre(t.position().x, t.position().z);
    slabs.push_back({centre - half, centre + half});
  }
  return slabs;
}

// Works like the test above, but from the fixed camera mount and over a grid of rays covering the
// whole view, where rays above the horizon are allowed.
TEST(Arena, ThePhaseTwoCameraSeesGroundUpToWhereItsFogCloses) {
  for (int level = 1; level <= 3; ++level) {
    SCOPED_TRACE(testing::Message() << "build index " << level);
    testing_support::TempDir dir;
    auto session = testing_support::StartLevelSession(level, dir.path);
    ASSERT_TRUE(session);
    // Allows up to three frames for the display's instance to appear; the assertion below catches
    // a level where it never does.
    for (int i = 0; i < 3 && !game::LevelDisplay::instance.Get(); ++i) session->Frame(1.0 / 60);
    game::LevelDisplay* display = game::LevelDisplay::instance.Get();
    ASSERT_TRUE(display);
    game::LightingEnvironmentSO* lighting = display->lightingEnvironmentSettings.Get();
    platform::Transform* mount = display->secondPhaseCameraPosition.Get();
    platform::GameObject* root = display->secondPhase.Get();
    ASSERT_TRUE(lighting && lighting->useFog && mount && root);
    platform::Scene& scene = *platform::SceneManager::Instance().activeScene();
    // Only the field of view comes from this camera. Position and rotation come from the mount, so
    // the level need not be played into phase two.
    auto* camera = scene.FindWithTag("MainCamera")->GetComponent<platform::Camera>();
    ASSERT_TRUE(camera);

    std::vector<Slab> ground = PlanesUnder(*root);
    ASSERT_FALSE(ground.empty());
    const glm::vec3 eye = mount->position();
    const glm::quat rotation = mount->rotation();
    const float tanHalf = std::tan(glm::radians(camera->fieldOfView) / 2);
    for (float aspect : {9.0f / 16.0f, 4.0f / 3.0f}) {
      for (int row = 0; row <= 8; ++row) {
        for (int column = 0; column <= 8; ++column) {
          // Nine steps from -1 to 1, a quarter apart: column 5 gives 0.25.
          glm::vec2 ndc(column / 4.0f - 1.0f, row / 4.0f - 1.0f);
          glm::vec3 dir = rotation * glm::normalize(glm::vec3(-ndc.x * tanHalf * aspect,
                                                              ndc.y * tanHalf, 1.0f));
          if (dir.y >= 0.0f) continue;  // the sky, whose horizon is the fog's colour
          float along = eye.y / -dir.y;
          glm::vec3 hit = eye + dir * along;
          // Compares the full length of the ray with the fog's end, not its horizontal part as in
          // phase one.
          EXPECT_TRUE(OnGround(ground, {hit.x, hit.z}) || along > lighting->fogEnd)
              << "aspect " << aspect << " ray " << ndc.x << "," << ndc.y << " leaves the ground at "
              << hit.x << "," << hit.z;
        }
      }
    }
  }
}

}  // namespace
