// Rendering as the game sees it (cameras, materials, lighting, meshes, the leg pose, particles),
// the window's input mapping, the program's window options, and screenshots of fixture scenes
// drawn under Xvfb.

#include <SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "app/command_line.h"
#include "app/window.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/physics/mesh_collider.h"
#include "platform/random.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/scene_loading.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xvfb.h"

using namespace platform;

namespace {

// Seconds per simulated frame; 60 calls of engine.Frame make one second.
constexpr float kFrame = 1.0f / 60.0f;

// The engine is a member, so it is built before each test body and outlives the scenes the test
// loads.
struct SceneTest : ::testing::Test {
  Engine engine;
  // Makes build the only scene in the list and loads it at once, so pointers that build stores
  // through its captures can be used as soon as Load returns. A second Load replaces the active
  // scene, so references into the earlier one should not be used after it.
  Scene& Load(std::function<void(Scene&)> build) {
    SceneManager::Instance().SetBuildList({{"test", std::move(build)}});
    SceneManager::Instance().LoadSceneNow(0);
    return *SceneManager::Instance().activeScene();
  }
};

// --- Cameras ------------------------------------------------------------------------------

TEST_F(SceneTest, CameraSeesPlusXOnTheRightAndPicksTheTaggedLiveCamera) {
  Camera* plain = nullptr;
  Camera* tagged = nullptr;
  Camera* off = nullptr;
  // The first camera has no tag and the second has the tag but is disabled. Both are created
  // before the right one, so a lookup that took the first camera, or the first tagged one, would
  // give the wrong answer.
  Load([&](Scene& s) {
    plain = &s.CreateGameObject("plain").AddComponent<Camera>();
    GameObject& disabled = s.CreateGameObject("off");
    disabled.SetTag("MainCamera");
    off = &disabled.AddComponent<Camera>();
    off->SetEnabled(false);
    GameObject& main = s.CreateGameObject("main");
    main.SetTag("MainCamera");
    tagged = &main.AddComponent<Camera>();
  });
  ASSERT_EQ(Camera::main(), tagged);
  (void)plain;

  // Looking along +Z from the origin: +X right, +Y up, depth along forward.
  glm::vec3 right = tagged->WorldToViewportPoint({3, 0, 10});
  glm::vec3 left = tagged->WorldToViewportPoint({-3, 0, 10});
  glm::vec3 up = tagged->WorldToViewportPoint({0, 3, 10});
  EXPECT_GT(right.x, 0.5f);
  EXPECT_LT(left.x, 0.5f);
  EXPECT_GT(up.y, 0.5f);
  EXPECT_NEAR(right.z, 10.0f, 1e-4f);
  EXPECT_NEAR(tagged->WorldToViewportPoint({0, 0, 10}).x, 0.5f, 1e-5f);

  // Turned by a yaw of 90 degrees it looks along +X; a ray through a point finds the point.
  tagged->transform().SetLocalEulerAngles({0, 90, 0});
  tagged->transform().SetPosition({1, 2, 3});
  // From (1, 2, 3), looking along +X, this point lies 10 units straight ahead, so it must land in
  // the middle at depth 10.
  glm::vec3 ahead = tagged->WorldToViewportPoint({11, 2, 3});
  EXPECT_NEAR(ahead.x, 0.5f, 1e-4f);
  EXPECT_NEAR(ahead.z, 10.0f, 1e-3f);
  glm::vec3 target(6, 3, 1);
  // Round trip: the point is projected to the viewport and a ray is cast back through the same
  // spot. A dot product above 0.99999 lets the two directions differ by about a quarter of a
  // degree.
  glm::vec3 vp = tagged->WorldToViewportPoint(target);
  Ray ray = tagged->ViewportPointToRay({vp.x, vp.y});
  glm::vec3 toTarget = glm::normalize(target - ray.origin);
  EXPECT_GT(glm::dot(toTarget, ray.direction), 0.99999f);

  // What remains is an untagged camera and a disabled one, and main() must not fall back to
  // either.
  tagged->gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

// --- Materials and lighting ---------------------------------------------------------------

TEST(MaterialTest, RenderQueueComesFromTheShaderUnlessSet) {
  // A queue of -1 means "not set", so the shader decides. The explicit values pin the border: at
  // 2499 a Lit material still counts as opaque, at 2500 it is transparent, although its shader is
  // the same.
  struct Case {
    Material::Shader shader;
    int queue;
    int effective;
    bool transparent;
  } cases[] = {
      {Material::Shader::Lit, -1, 2000, false},    {Material::Shader::Unlit, -1, 2000, false},
      {Material::Shader::Skybox, -1, 1000, false}, {Material::Shader::Transparent, -1, 3000, true},
      {Material::Shader::Lit, 2499, 2499, false},  {Material::Shader::Lit, 2500, 2500, true},
      {Material::Shader::Lit, 3002, 3002, true},
  };
  for (const Case& c : cases) {
    Material m;
    m.shader = c.shader;
    m.renderQueue = c.queue;
    EXPECT_EQ(m.EffectiveRenderQueue(), c.effective) << int(c.shader) << " " << c.queue;
    EXPECT_EQ(m.transparent(), c.transparent) << int(c.shader) << " " << c.queue;
  }
}

TEST_F(SceneTest, AmbientFollowsTheModeAndSceneLightingBringsItsOwn) {
  Material sky;
  sky.shader = Material::Shader::Skybox;
  sky.skyTopColor = {0.8f, 0.4f, 0.2f, 1};
  Cubemap reflection;
  reflection.color = {0.1f, 0.2f, 0.3f, 1};
  RenderSettings settings;
  settings.ambientSkyColor = {0.5f, 0.5f, 0.5f, 1};
  settings.ambientEquatorColor = {0.3f, 0.3f, 0.3f, 1};
  settings.ambientGroundColor = {0.1f, 0.1f, 0.1f, 1};

  settings.ambientMode = AmbientMode::Trilight;
  EXPECT_EQ(settings.EffectiveAmbient().equator, (Colour{0.3f, 0.3f, 0.3f, 1}));
  settings.ambientMode = AmbientMode::Flat;
  // Flat mode uses the sky colour on every side, so the ground reads 0.5 and not its own 0.1.
  EXPECT_EQ(settings.EffectiveAmbient().ground, (Colour{0.5f, 0.5f, 0.5f, 1}));
  settings.ambientMode = AmbientMode::Custom;
  settings.customReflection = &reflection;
  EXPECT_EQ(settings.EffectiveAmbient().sky, reflection.color);
  settings.ambientMode = AmbientMode::Skybox;
  settings.skybox = nullptr;  // no sky: the colours stand
  EXPECT_EQ(settings.EffectiveAmbient().sky, (Colour{0.5f, 0.5f, 0.5f, 1}));
  settings.skybox = &sky;
  settings.ambientIntensity = 2.0f;
  Colour fromSky = settings.EffectiveAmbient().sky;
  EXPECT_GT(fromSky.r, fromSky.g);
  // The top colour times 0.75 times the intensity gives 1.2 for red: the result may exceed 1 and
  // is not clamped.
  EXPECT_NEAR(fromSky.r, 0.8f * 0.75f * 2.0f, 1e-5f);

  // A scene's lighting replaces whatever the last scene left (phase-two fog, say).
  RenderSettings& last = RenderSettings::Of(Load([](Scene&) {}));
  last.fog = true;
  last.fogEndDistance = 5;
  last.ambientIntensity = 2.0f;
  // This lighting leaves ambientIntensity alone, so the 1.0 expected below must come from the
  // component's default and not from the 2.0 set on the previous scene.
  Scene& next = Load([&](Scene& s) {
    auto& l = s.CreateGameObject("lighting").AddComponent<SceneLighting>();
    l.fog = false;
    l.fogEndDistance = 80;
    l.ambientMode = AmbientMode::Flat;
    l.skybox = &sky;
  });
  const RenderSettings& now = RenderSettings::Of(next);
  EXPECT_FALSE(now.fog);
  EXPECT_EQ(now.fogEndDistance, 80);
  EXPECT_EQ(now.ambientMode, AmbientMode::Flat);
  EXPECT_EQ(now.skybox.Get(), &sky);
  EXPECT_EQ(now.ambientIntensity, 1.0f);
  // A scene without one starts from the defaults.
  EXPECT_EQ(RenderSettings::Of(Load([](Scene&) {})).fogEndDistance, Lighting{}.fogEndDistance);
}

TEST_F(SceneTest, OwnMaterialCopiesLeaveTheSharedOneAndTravelWithInstances) {
  Material shared;
  shared.color = {1, 0, 0, 1};
  MeshRenderer* r = nullptr;
  Scene& scene = Load([&](Scene& s) {
    GameObject& o = s.CreateGameObject("body");
    o.AddComponent<MeshFilter>().mesh = "Cube";
    r = &o.AddComponent<MeshRenderer>();
    // Both slots point at the same material, so a change that leaked out of either slot would show
    // in shared.
    r->sharedMaterials = {&shared, &shared};
  });
  // Asking for material() gives the renderer its own copy and puts it in the slot, which is why
  // sharedMaterial() returns that copy from then on.
  Material& own = r->material();
  own.color = {0, 1, 0, 1};
  EXPECT_EQ(shared.color, (Colour{1, 0, 0, 1}));
  EXPECT_EQ(r->sharedMaterial(), &own);
  EXPECT_EQ(&r->material(), &own);                           // made once
  // materials() does the same for every slot, so the second one also stops pointing at shared
  // before its queue is changed.
  for (Material* m : r->materials()) m->renderQueue = 3002;  // what the hole's mask does
  EXPECT_EQ(shared.renderQueue, -1);
  EXPECT_EQ(r->sharedMaterials[1].Get()->renderQueue, 3002);

  // The new object must receive copies of the renderer's own materials: same colour, different
  // object. If the two shared one, recolouring the instance would recolour the original.
  GameObject& copy = scene.Instantiate(r->gameObject());
  auto* r2 = copy.GetComponent<MeshRenderer>();
  ASSERT_NE(r2->sharedMaterial(), nullptr);
  EXPECT_NE(r2->sharedMaterial(), &own);
  EXPECT_EQ(r2->sharedMaterial()->color, own.color);
  r2->sharedMaterial()->color = {0, 0, 1, 1};
  EXPECT_EQ(own.color, (Colour{0, 1, 0, 1}));
}

// --- Meshes -------------------------------------------------------------------------------

TEST(ProceduralMeshTest, ShapesFaceOutwardsWithUnitNormals) {
  for (std::string_view name : ProceduralMeshes::BuiltinNames()) {
    SCOPED_TRACE(std::string(name));
    std::shared_ptr<Mesh> mesh = ProceduralMeshes::Builtin(name);
    ASSERT_TRUE(mesh);
    // Asking twice gives the same object: built-in meshes are made once and shared.
    EXPECT_EQ(mesh.get(), ProceduralMeshes::Builtin(name).get());
    const auto& v = mesh->data().vertices;
    const auto& idx = mesh->data().indices;
    ASSERT_FALSE(idx.empty());
    // Asserted, because the loops below index the normals with vertex indices.
    ASSERT_EQ(mesh->normals().size(), v.size());
    for (const glm::vec3& n : mesh->normals()) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
    // Every triangle turns the way its vertex normals point: its outside.
    int wrong = 0;
    for (size_t t = 0; t < idx.size(); t += 3) {
      // The cross product of two edges points to the side from which the triangle runs
      // counterclockwise. Only the sign of the dot product is used, so neither vector is
      // normalised, and a triangle without area gives 0 and is not counted.
      glm::vec3 face = glm::cross(v[idx[t + 1]] - v[idx[t]], v[idx[t + 2]] - v[idx[t]]);
      glm::vec3 want =
          mesh->normals()[idx[t]] + mesh->normals()[idx[t + 1]] + mesh->normals()[idx[t + 2]];
      if (glm::dot(face, want) < 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
  }
  EXPECT_EQ(ProceduralMeshes::Builtin("Teapot"), nullptr);

  // Sizes of the usual primitives.
  auto size = [](const char* n) { return ProceduralMeshes::Builtin(n)->bounds().size(); };
  EXPECT_NEAR(size("Cube").x, 1.0f, 1e-5f);
  EXPECT_NEAR(size("Capsule").y, 2.0f, 1e-5f);
  EXPECT_NEAR(size("Cylinder").x, 1.0f, 1e-3f);
  EXPECT_NEAR(size("Plane").z, 10.0f, 1e-5f);
  EXPECT_EQ(size("Wedge"), glm::vec3(1.0f));
  EXPECT_TRUE(ProceduralMeshes::Builtin("Wedge")->closed());
  EXPECT_TRUE(ProceduralMeshes::Builtin("Cube")->closed());
  EXPECT_FALSE(ProceduralMeshes::Builtin("Plane")->closed());
  EXPECT_GT(ProceduralMeshes::Builtin("Disc")->normals()[0].y, 0.99f);
}

TEST(ProceduralMeshTest, RegisteredNamesJoinTheListAndAreMadeOnceOnFirstUse) {
  int made = 0;
  // The counter tells when the maker runs: not at registration or when the names are listed, once
  // on the first request, and not again on the second.
  ProceduralMeshes::Register("TestPebble", [&made] {
    ++made;
    return ProceduralMeshes::Sphere(0.1f);
  });
  const auto& names = ProceduralMeshes::BuiltinNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "TestPebble"), names.end());
  EXPECT_EQ(made, 0);
  std::shared_ptr<Mesh> pebble = ProceduralMeshes::Builtin("TestPebble");
  ASSERT_TRUE(pebble);
  EXPECT_EQ(ProceduralMeshes::Builtin("TestPebble"), pebble);
  EXPECT_EQ(made, 1);
  // The argument of Sphere is a radius, so 0.1 gives a mesh 0.2 wide.
  EXPECT_NEAR(pebble->bounds().size().x, 0.2f, 1e-5f);
}

TEST_F(SceneTest, FiltersResolveNamesAndKeepGeneratedMeshesTheirOwn) {
  LogCapture log;
  MeshFilter* cube = nullptr;
  MeshFilter* bad = nullptr;
  Scene& scene = Load([&](Scene& s) {
    cube = &s.CreateGameObject("cube").AddComponent<MeshFilter>();
    cube->mesh = "Cube";
    bad = &s.CreateGameObject("bad").AddComponent<MeshFilter>();
    // Misspelt on purpose: the filter has to report the name and return null.
    bad->mesh = "Cbue";
  });
  EXPECT_EQ(cube->sharedMesh().get(), ProceduralMeshes::Builtin("Cube").get());
  EXPECT_EQ(bad->sharedMesh(), nullptr);
  // Asked a second time so that the log check below proves the complaint is made once and not at
  // every request, which would otherwise repeat each time the mesh is looked up.
  EXPECT_EQ(bad->sharedMesh(), nullptr);
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{"MeshFilter on bad: no built-in mesh named 'Cbue'"}));

  // Noted before the filter gets data of its own. The built-in cube is shared by name, so writing
  // into it would change every other object that uses it.
  const size_t builtinTriangles = ProceduralMeshes::Builtin("Cube")->data().TriangleCount();
  MeshData tri;
  tri.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  tri.indices = {0, 1, 2};
  cube->SetMeshData(tri);
  EXPECT_EQ(ProceduralMeshes::Builtin("Cube")->data().TriangleCount(), builtinTriangles);
  EXPECT_EQ(cube->sharedMesh()->data().TriangleCount(), 1u);
  // The corners run counterclockwise in the XY plane: (1, 0, 0) x (0, 1, 0) = (0, 0, 1).
  EXPECT_NEAR(cube->sharedMesh()->normals()[0].z, 1.0f, 1e-6f);
  uint32_t version = cube->sharedMesh()->version();
  // Setting identical data still raises the version; nothing is compared to save the update.
  cube->SetMeshData(tri);
  EXPECT_GT(cube->sharedMesh()->version(), version);

  // A copied filter gets its own generated mesh, so emptying the original afterwards must leave
  // the copy's triangle in place.
  GameObject& copy = scene.Instantiate(cube->gameObject());
  MeshFilter* copied = copy.GetComponent<MeshFilter>();
  EXPECT_NE(copied->sharedMesh().get(), cube->sharedMesh().get());
  tri.indices = {};
  cube->SetMeshData(tri);
  EXPECT_EQ(copied->sharedMesh()->data().TriangleCount(), 1u);
}

TEST_F(SceneTest, RendererWithoutFilterDrawsItsMeshColliderAsItIsReplaced) {
  MeshRenderer* r = nullptr;
  MeshCollider* c = nullptr;
  Load([&](Scene& s) {
    // The object has no MeshFilter, so the collider is the only place the renderer can take a mesh
    // from.
    GameObject& g = s.CreateGameObject("cut ground");
    c = &g.AddComponent<MeshCollider>();
    r = &g.AddComponent<MeshRenderer>();
  });
  MeshData mesh;
  mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  mesh.indices = {0, 1, 2};
  c->SetMesh(mesh);
  // Still used after the next drawnMesh() call: while the collider is unchanged the renderer must
  // not rebuild, which the equal version shows.
  const Mesh* drawn = r->drawnMesh();
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->data().TriangleCount(), 1u);
  uint32_t version = drawn->version();
  EXPECT_EQ(r->drawnMesh()->version(), version);  // unchanged: no rebuild
  // A second triangle over the same four vertices: the renderer must pick up the new mesh on the
  // next request, with a higher version.
  mesh.indices = {0, 1, 2, 1, 3, 2};
  c->SetMesh(mesh);
  EXPECT_EQ(r->drawnMesh()->data().TriangleCount(), 2u);
  EXPECT_GT(r->drawnMesh()->version(), version);
}

TEST(GroundPitTest, WallsStandOnEveryOpenEdgeAndFaceTheGap) {
  // A 4 x 4 square with a 2 x 2 square hole, as eight triangles in the XZ plane.
  Mesh ground;
  MeshData& d = ground.EditData();
  d.vertices = {{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2},
                {-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
  // Joins each outer side to the inner side beside it with two triangles; for i = 0 these are 0,
  // 1, 5 and 0, 5, 4. The modulo closes the ring after the last corner. The outer and inner edges
  // each belong to one triangle, so they are the open ones.
  for (uint32_t i = 0; i < 4; ++i) {
    uint32_t j = (i + 1) % 4;
    d.indices.insert(d.indices.end(), {i, j, 4 + j, i, 4 + j, 4 + i});
  }
  ground.Finish();
  Mesh pit;
  glm::mat4 lift(1.0f);
  // glm matrices are stored by columns, so the fourth column is the translation: the ground is
  // raised by 0.5.
  lift[3] = glm::vec4(0, 0.5f, 0, 1);
  GroundPit::Build(ground, lift, 3.0f, pit);
  // Four outer walls, four inner walls and the floor: two triangles each.
  EXPECT_EQ(pit.data().TriangleCount(), 18u);
  // The walls hang from the lifted ground at 0.5 down by the depth of 3, so the floor lies at
  // -2.5.
  EXPECT_NEAR(pit.bounds().min.y, 0.5f - 3.0f, 1e-5f);
  EXPECT_NEAR(pit.bounds().max.y, 0.5f, 1e-5f);
  int inner = 0;
  const auto& v = pit.data().vertices;
  // Each quad has four vertices of its own, hence the step of 4. The middle of its first two tells
  // where it stands: 1 from the centre for an inner wall, 2 for an outer one.
  for (size_t i = 0; i + 3 < v.size(); i += 4) {
    glm::vec3 mid = (v[i] + v[i + 1]) * 0.5f;
    glm::vec3 n = pit.normals()[i];
    // The floor can also be centred near the axis; its vertical normal keeps it out of the count.
    if (std::abs(mid.x) <= 1.001f && std::abs(mid.z) <= 1.001f && n.y == 0) {
      ++inner;
      // A wall at z = -1 must have a normal towards +Z, which makes this product negative.
      EXPECT_LT(glm::dot(n, glm::vec3(mid.x, 0, mid.z)), 0.0f);  // towards the hole's middle
    }
  }
  EXPECT_EQ(inner, 4);
  // Built into the same mesh, which still holds the 18 triangles: with no depth the old pit must
  // be cleared, not kept.
  GroundPit::Build(ground, lift, 0.0f, pit);
  EXPECT_TRUE(pit.data().Empty());
}

// --- Animation and particles --------------------------------------------------------------

TEST_F(SceneTest, AnimatorWalksWithWalkSpeedAndTucksOnFall) {
  Animator* a = nullptr;
  Load([&](Scene& s) { a = &s.CreateGameObject("insect").AddComponent<Animator>(); });
  EXPECT_EQ(a->GetFloat("WalkSpeed"), 0.0f);
  for (int i = 0; i < 10; ++i) engine.Frame(kFrame);
  EXPECT_EQ(a->legPose().phase, 0.0f);  // at rest the cycle stands still

  a->SetFloat("WalkSpeed", 1.0f);
  a->SetFloat("InsectID", 3.0f);
  EXPECT_EQ(a->GetFloat("InsectID"), 3.0f);
  for (int i = 0; i < 60; ++i) engine.Frame(kFrame);
  EXPECT_GT(a->legPose().stride, 0.95f);
  a->SetFloat("WalkSpeed", 0.5f);
  float before = a->legPose().phase;
  a->Advance(0.01f);
  // The phase is in radians: half speed times strideRate cycles a second, times 2 pi, times the
  // 0.01 s that passed.
  EXPECT_NEAR(a->legPose().phase - before, 0.5f * a->strideRate * 6.2831853f * 0.01f, 1e-4f);

  a->SetTrigger("Fall");
  // A second trigger the animator has no use for, to show that a frame clears only the triggers it
  // acts on.
  a->SetTrigger("Other");
  EXPECT_TRUE(a->GetTrigger("Fall"));
  engine.Frame(kFrame);
  EXPECT_FALSE(a->GetTrigger("Fall"));  // consumed
  EXPECT_TRUE(a->GetTrigger("Other"));  // no use for it: stays
  EXPECT_TRUE(a->falling());
  for (int i = 0; i < 12; ++i) engine.Frame(kFrame);  // 0.2 s > tuckTime
  EXPECT_EQ(a->legPose().tuck, 1.0f);
  // Walk undoes the fall: the same 0.2 s bring the legs from fully tucked back to 0.
  a->SetTrigger("Walk");
  a->ResetTrigger("Other");
  EXPECT_FALSE(a->GetTrigger("Other"));
  for (int i = 0; i < 12; ++i) engine.Frame(kFrame);
  EXPECT_EQ(a->legPose().tuck, 0.0f);

  // A skinned body finds the animator above it and bakes its pose.
  GameObject& body = a->gameObject().scene().CreateGameObject("body", &a->transform());
  auto& skin = body.AddComponent<SkinnedMeshRenderer>();
  skin.mesh = "Ant";
  EXPECT_EQ(skin.poseAnimator(), a);
  // Two separate meshes, as each bake stores the pose of its moment: the first with the legs down,
  // the second after twelve frames of falling.
  Mesh standing, falling;
  skin.BakeMesh(standing);
  a->SetTrigger("Fall");
  for (int i = 0; i < 12; ++i) engine.Frame(kFrame);
  skin.BakeMesh(falling);
  EXPECT_GT(falling.bounds().min.y, standing.bounds().min.y + 0.01f);  // feet off the ground
}

TEST_F(SceneTest, ParticleBurstPlaysDiesOutAndLeavesTheGameRandomAlone) {
  ParticleSystem* ps = nullptr;
  Load([&](Scene& s) {
    GameObject& o = s.CreateGameObject("burst");
    o.transform().SetPosition({1, 2, 3});
    ps = &o.AddComponent<ParticleSystem>();
    ps->burstCount = 20;
    ps->startLifetime = 0.5f;
    ps->duration = 0.2f;
  });
  EXPECT_FALSE(ps->isPlaying());
  // Notes the first number after the seed, then seeds again and plays the burst in between. If the
  // particles drew from Random, the next value would differ, and a visual effect would change the
  // course of a seeded game.
  Random::Seed(7);
  float expected = Random::value();
  Random::Seed(7);
  ps->Play();
  EXPECT_EQ(Random::value(), expected);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 20);
  for (const auto& p : ps->particles())
    EXPECT_LE(glm::distance(p.position, glm::vec3(1, 2, 3)), 0.2f + 1e-5f);
  // After 0.1 s the 0.2 s of emission are still running. The next step brings the total to 0.25 s:
  // emission has ended, but particles that live 0.5 s are still there, so the system counts as
  // playing.
  engine.Frame(0.1f);
  EXPECT_TRUE(ps->isEmitting());
  engine.Frame(0.15f);
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying());  // its particles still fly
  // Late in life a particle fades and shrinks.
  ParticleSystem::Particle young, old;
  young.size = old.size = 1.0f;
  old.age = 0.9f;
  EXPECT_EQ(ps->ColourOf(young).a, ps->startColor.a);
  EXPECT_NEAR(ps->ColourOf(old).a, 0.3f, 1e-4f);
  EXPECT_LT(ps->SizeOf(old), ps->SizeOf(young));
  for (int i = 0; i < 40; ++i) engine.Frame(kFrame);
  EXPECT_FALSE(ps->isPlaying());

  // The two seconds below are ten times the duration, so the system can still be playing only
  // because it loops. The cap of 30 is less than two bursts of 20, so it has to hold back new
  // particles while old ones live.
  ps->loop = true;
  ps->maxParticles = 30;
  ps->Play();
  for (int i = 0; i < 120; ++i) engine.Frame(kFrame);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_LE(ps->particleCount(), 30);
  // With true the live particles go as well, so isPlaying() is false at once and does not wait for
  // them to die out.
  ps->Stop(true);
  EXPECT_FALSE(ps->isPlaying());
}

// --- The window's input and options -------------------------------------------------------

TEST(WindowInputTest, PixelsBecomeCanvasUnitsFromTheBottomLeft) {
  // Pixels count down from the top left, canvas units up from the bottom left. The first two cases
  // are the bottom left and top right corners of the same window.
  struct Case {
    glm::vec2 pixel;
    glm::ivec2 window;
    glm::vec2 canvas;
  } cases[] = {
      {{0, 960}, {540, 960}, {0, 0}},
      {{540, 0}, {540, 960}, {1080, 1920}},
      {{270, 480}, {540, 960}, {540, 960}},
      {{100, 100}, {1080, 1920}, {100, 1820}},
      // A landscape window keeps three quarters of the reference height (1440 units), so the
      // portrait layout is not squeezed into a strip; the extra width is margin.
      {{1920, 540}, {1920, 1080}, {2560, 720}},
      {{800, 0}, {800, 600}, {1920, 1440}},
      // A phone taller than 9:16 keeps the whole 1080 width and gains height.
      {{1080, 0}, {1080, 2400}, {1080, 2400}},
  };
  for (const Case& c : cases) {
    // In the 1920x1080 window 1440 units cover 1080 pixels, 0.75 pixels a unit. The right edge is
    // therefore at 1920 / 0.75 = 2560, and half the height at 540 / 0.75 = 720.
    glm::vec2 got = app::WindowToCanvas(c.pixel, c.window);
    EXPECT_NEAR(got.x, c.canvas.x, 1e-2f);
    EXPECT_NEAR(got.y, c.canvas.y, 1e-2f);
  }
  EXPECT_EQ(app::KeyFromSdl(SDLK_k), Key::K);
  EXPECT_EQ(app::KeyFromSdl(SDLK_7), Key::Alpha7);
  EXPECT_EQ(app::KeyFromSdl(SDLK_SPACE), Key::Space);
  // The keypad's Enter counts as the same key as Return.
  EXPECT_EQ(app::KeyFromSdl(SDLK_KP_ENTER), Key::Return);
  EXPECT_EQ(app::KeyFromSdl(SDLK_LEFT), Key::LeftArrow);
  // Keys the game has no name for give no value, so the caller can drop them.
  EXPECT_EQ(app::KeyFromSdl(SDLK_F1), std::nullopt);
}

TEST(WindowOptionsTest, WindowScreenshotAndDebugOptions) {
  auto ok = app::ParseCommandLine({"--window", "300x400", "--screenshot", "a.png", "--frames", "3",
                                   "--debug-draw", "--fixture", "axes"});
  ASSERT_EQ(ok.error, "");
  EXPECT_EQ(ok.options.windowWidth, 300);
  EXPECT_EQ(ok.options.windowHeight, 400);
  EXPECT_EQ(ok.options.screenshot, "a.png");
  EXPECT_TRUE(ok.options.debugDraw);
  EXPECT_EQ(ok.options.fixture, "axes");
  // The default width applies when the option is not given.
  EXPECT_EQ(app::ParseCommandLine({}).options.windowWidth, 540);
  // A size without the "x", one with a single side under the minimum, and one without numbers all
  // get the same message, with the text as it was typed.
  const char* bad[][2] = {
      {"300", "sinkhole: --window: '300' is not a size WIDTHxHEIGHT from 64x64 to 8192x8192"},
      {"10x400", "sinkhole: --window: '10x400' is not a size WIDTHxHEIGHT from 64x64 to 8192x8192"},
      {"axb", "sinkhole: --window: 'axb' is not a size WIDTHxHEIGHT from 64x64 to 8192x8192"},
  };
  for (auto& b : bad) EXPECT_EQ(app::ParseCommandLine({"--window", b[0]}).error, b[1]);
  EXPECT_EQ(app::ParseCommandLine({"--screenshot"}).error,
            "sinkhole: --screenshot needs a PNG file");
  EXPECT_EQ(app::ParseCommandLine({"--headless", "--frames", "1", "--screenshot", "x.png"}).error,
            "sinkhole: --screenshot draws in a window; it excludes --headless");
}

// --- Screenshots under Xvfb ---------------------------------------------------------------

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  glm::ivec3 At(int x, int y) const {
    // The position is not checked, so it must lie inside the picture. In a picture 320 wide, pixel
    // (1, 1) starts at byte (320 + 1) * 4 = 1284. The alpha byte is dropped.
    const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return {p[0], p[1], p[2]};
  }
  // Centre of the pixels that pass `keep`, and their count.
  template <class Fn>
  std::pair<glm::vec2, int> Centroid(Fn keep) const {
    glm::vec2 sum(0.0f);
    int n = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (keep(At(x, y))) {
          sum += glm::vec2(x, y);
          ++n;
        }
      }
    }
    // Returns (-1, -1) when no pixel passes, which avoids dividing by zero; callers check the
    // count or a position that this value cannot meet.
    return {n ? sum / float(n) : glm::vec2(-1), n};
  }
};

// Runs the real program on a virtual display and reads back the picture it saves.
struct ScreenshotTest : ::testing::Test {
  testing_support::TempDir tmp;
  const std::string dir = tmp.path;
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running, so a machine without xvfb-run reports
    // these tests as skipped and not as failed.
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "xvfb-run is not installed";
    }
  }
  // Runs the program under a fresh X server; returns its exit code and stderr.
  std::pair<int, std::string> Run(const std::string& args) {
    // Overwritten by each run, so the text returned below belongs to this run alone.
    std::string err = dir + "/stderr.txt";
    // Leak checks stay with the in-process tests: the GL driver and the session bus keep memory
    // past exit that a sanitizer build cannot name, since the driver is unloaded by then.
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 " +
                      testing_support::XvfbRun() + std::string(SINKHOLE_BINARY) + " " + args +
                      " --data-dir " + dir + " >/dev/null 2>" + err;
    int status = std::system(cmd.c_str());
    std::ifstream e(err);
    std::string text((std::istreambuf_iterator<char>(e)), {});
    // The value from system() is a wait status, not an exit code, and has to be unpacked. An end
    // that was not a normal exit becomes -1, which none of the tests expects.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
  }
  // Draws the named test scene for the given number of frames and loads the saved picture.
  // Failures are recorded without stopping the caller, because googletest's fatal assertions work
  // only in functions that return void.
  Picture Shoot(const std::string& fixture, const std::string& size, int frames) {
    std::string file = dir + "/" + fixture + ".png";
    auto [code, err] = Run("--screenshot " + file + " --frames " + std::to_string(frames) +
                           " --fixture " + fixture + " --window " + size);
    EXPECT_EQ(code, 0) << err;
    Picture p;
    int channels = 0;
    // The last argument asks for four channels whatever the file holds, which is the layout At()
    // relies on; channels only receives the file's own number.
    unsigned char* data = stbi_load(file.c_str(), &p.width, &p.height, &channels, 4);
    if (!data) {
      // The pixels stay empty in this case, so the tests assert the picture's size before they
      // read from it.
      ADD_FAILURE() << "no picture at " << file;
      return p;
    }
    // Copied before stb's buffer is freed, so the picture owns its pixels.
    p.rgba.assign(data, data + size_t(p.width) * size_t(p.height) * 4);
    stbi_image_free(data);
    return p;
  }
};

TEST_F(ScreenshotTest, PlusXShowsOnTheRightAndUpIsUp) {
  Picture p = Shoot("axes", "320x480", 2);
  ASSERT_EQ(p.width, 320);
  ASSERT_EQ(p.height, 480);
  EXPECT_EQ(p.At(160, 470), glm::ivec3(51, 51, 51));  // the camera's solid background
  // The strong channel must be above 200 and the others below 40, which leaves out the grey
  // background and pixels blended along the edges.
  auto [red, nRed] = p.Centroid([](glm::ivec3 c) { return c.r > 200 && c.g < 40 && c.b < 40; });
  auto [blue, nBlue] = p.Centroid([](glm::ivec3 c) { return c.b > 200 && c.r < 40 && c.g < 40; });
  auto [green, nGreen] = p.Centroid([](glm::ivec3 c) { return c.g > 200 && c.r < 40 && c.b < 40; });
  // Enough pixels have to match before the centres mean anything: a few stray ones would also have
  // a centroid.
  ASSERT_GT(nRed, 100);
  ASSERT_GT(nBlue, 100);
  ASSERT_GT(nGreen, 100);
  EXPECT_GT(red.x, 160.0f);   // the cube at +X: right half
  EXPECT_LT(blue.x, 160.0f);  // the sphere at -X: left half
  EXPECT_NEAR(red.y, blue.y, 3.0f);
  EXPECT_NEAR(green.x, 160.0f, 3.0f);
  EXPECT_LT(green.y, red.y);  // above them (image rows run downwards)
}

TEST_F(ScreenshotTest, TheHoleInTheGroundShowsThePitThrough) {
  Picture p = Shoot("pit", "200x200", 2);
  ASSERT_EQ(p.width, 200);
  // Straight down the hole: the three channels together must stay under 40, nearly black.
  glm::ivec3 centre = p.At(100, 100);
  EXPECT_LT(centre.r + centre.g + centre.b, 40) << centre.r << " " << centre.g << " " << centre.b;
  // The four corners are far from the hole, so the ground must show there in its plain colour; a
  // pit or wall drawn over it would change that.
  for (glm::ivec2 at :
       {glm::ivec2(5, 5), glm::ivec2(194, 5), glm::ivec2(5, 194), glm::ivec2(194, 194)}) {
    glm::ivec3 c = p.At(at.x, at.y);
    EXPECT_NEAR(c.g, 179, 2);  // the unlit ground's own green
    EXPECT_NEAR(c.r, 77, 2);
  }
  // The hole is round and in the middle: about pi r^2 of pixels that are not the ground (the
  // dark pit and the soil at the top of its wall), r = 2 of the ground's 10 half-width seen at
  // 10 units with a 60-degree view.
  auto [mid, dark] = p.Centroid([](glm::ivec3 c) { return c.g < 120 && c.r + c.g + c.b < 300; });
  // Pixel indices run from 0 to 199, so the exact middle is 99.5.
  EXPECT_NEAR(mid.x, 99.5f, 1.0f);
  EXPECT_NEAR(mid.y, 99.5f, 1.0f);
  // At 10 units the half view is 10 * tan(30 degrees) = 5.77 wide, so a radius of 2 covers 0.346
  // of the 100 pixels, about 34.6. That makes some 3770 pixels, with 8 percent allowed for the
  // edge.
  float r = 2.0f / (10.0f * std::tan(glm::radians(30.0f))) * 100.0f;
  EXPECT_NEAR(float(dark), 3.14159f * r * r, 0.08f * 3.14159f * r * r);
}

TEST_F(ScreenshotTest, GardenHasSkyGrassAndManyColours) {
  Picture p = Shoot("garden", "270x480", 5);
  ASSERT_EQ(p.height, 480);
  std::set<int> colours;
  for (size_t i = 0; i + 3 < p.rgba.size(); i += 4) {
    // Packs the three channels into one integer, so the set counts distinct colours and ignores
    // alpha.
    colours.insert(p.rgba[i] << 16 | p.rgba[i + 1] << 8 | p.rgba[i + 2]);
  }
  EXPECT_GT(colours.size(), 2000u);
  // Row 2 is close to the top edge; the grass is sampled at row 440 of 480. A picture saved upside
  // down would fail both checks.
  glm::ivec3 sky = p.At(135, 2);
  EXPECT_GT(sky.b, sky.r + 20);  // blue above
  glm::ivec3 grass = p.At(20, 440);
  EXPECT_GT(grass.g, grass.r + 30);  // green below
  EXPECT_GT(grass.g, grass.b + 30);
}

TEST_F(ScreenshotTest, BadFixtureAndUnwritableFileSayOneLine) {
  auto [code, err] = Run("--screenshot " + dir + "/x.png --fixture nowhere");
  // A name the program does not know is a command line error and gives 2. The path that cannot be
  // written fails only when the picture is saved, and gives 1.
  EXPECT_EQ(code, 2);
  EXPECT_EQ(err, "sinkhole: --fixture: no test scene named 'nowhere' (garden, axes, pit, swarm)\n");
  auto [code2, err2] = Run("--screenshot /nonexistent-dir/x.png --fixture axes --window 64x64");
  EXPECT_EQ(code2, 1);
  EXPECT_EQ(err2, "sinkhole: /nonexistent-dir/x.png: cannot write the PNG file\n");
}

// Stands outside the ScreenshotTest fixture because it needs no X server, so it also runs where
// xvfb-run is not installed.
TEST(ScreenshotWithoutDisplayTest, SaysSoAndFails) {
  // Both display variables are removed, so the result does not depend on the desktop the tests run
  // on. stderr is joined to stdout because popen reads only the latter.
  std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(SINKHOLE_BINARY) +
                    " --screenshot /tmp/never.png --data-dir /tmp 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[512];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // Called after the output has been read to its end; it waits for the program and returns a wait
  // status, from which the exit code is taken.
  int status = pclose(p);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(out,
            "sinkhole: --screenshot needs a display ($DISPLAY or $WAYLAND_DISPLAY); run it under "
            "xvfb-run\n");
}

}  // namespace
