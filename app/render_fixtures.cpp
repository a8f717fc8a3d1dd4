/*
 * Builds fixed scenes in code for drawing without the game's content. RenderFixtureList pairs each
 * name with a builder, and FindRenderFixture turns a name into its index there. The builders share
 * small helpers that create objects, set their transforms and attach meshes, materials and lights.
 * Sizes and placements come from constants and sines instead of random numbers, so a scene is laid
 * out the same way each time. Insects need RegisterGameArt to have run before they are built.
 */
#include "app/render_fixtures.h"

#include <cmath>
#include <memory>

#include "game_flow/game_art.h"
#include "platform/animation.h"
#include "platform/particles.h"
#include "platform/polygon2d.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace app {
namespace {

using platform::Colour;
using platform::GameObject;
using platform::Material;
using platform::Scene;

constexpr float kPi = 3.14159265358979f;

// Fixture materials live for the run, as data assets do.
Material* MakeMaterial(Colour colour, Material::Shader shader = Material::Shader::Lit,
                       int queue = -1) {
  // Each material is allocated on its own, so the raw pointers held by renderers stay valid when
  // the vector grows. Nothing is removed, so each call adds one until the program ends.
  static std::vector<std::unique_ptr<Material>> store;
  auto m = std::make_unique<Material>();
  m->color = colour;
  m->shader = shader;
  m->renderQueue = queue;
  store.push_back(std::move(m));
  return store.back().get();
}

// Walks round a circle at a steady speed, telling its animator how fast it goes.
class FixtureWander : public platform::Component {
  SINKHOLE_COMPONENT(FixtureWander)
 public:
  glm::vec3 centre{0.0f};
  float radius = 2.0f;
  float speed = 1.0f;  // units per second; negative walks the other way
  float angle = 0.0f;

  // Puts the body on its circle before the first Update; until then it stands where it was
  // created.
  void Start() override { Place(); }
  void Update() override {
    // Speed over radius is the turn in radians per second: 1.2 units a second on a radius of 3
    // gives 0.4, a full circle in about 15.7 seconds. The radius must not be 0.
    angle += speed / radius * platform::Time::deltaTime();
    Place();
  }

 private:
  void Place() {
    // Angle 0 lies on the +Z side of the centre, and growing angles move towards +X.
    glm::vec3 at = centre + radius * glm::vec3(std::sin(angle), 0, std::cos(angle));
    // The tangent of the circle at this angle, turned round for a negative speed so the walker
    // still faces the way it goes.
    glm::vec3 dir = glm::vec3(std::cos(angle), 0, -std::sin(angle)) * (speed >= 0 ? 1.0f : -1.0f);
    transform().SetPosition(at);
    // atan2 with X first measures the yaw from +Z: at angle 0 a forward walker heads along +X and
    // is turned by 90 degrees.
    transform().SetLocalEulerAngles({0, glm::degrees(std::atan2(dir.x, dir.z)), 0});
    // The animator gets 1 whatever the walker's speed; a body without one is left alone.
    if (auto* a = GetComponent<platform::Animator>()) a->SetFloat("WalkSpeed", 1.0f);
  }
};

GameObject& Body(Scene& scene, const char* name, const char* mesh, Material* m, glm::vec3 at,
                 glm::vec3 scale = glm::vec3(1.0f), glm::vec3 euler = glm::vec3(0.0f),
                 platform::Transform* parent = nullptr) {
  // Position, scale and rotation are local, so with a parent they are relative to it.
  GameObject& o = scene.CreateGameObject(name, parent);
  o.transform().SetLocalPosition(at);
  o.transform().SetLocalScale(scale);
  o.transform().SetLocalEulerAngles(euler);
  o.AddComponent<platform::MeshFilter>().mesh = mesh;
  o.AddComponent<platform::MeshRenderer>().sharedMaterials = {m};
  return o;
}

// `kind` serves as both object name and mesh name, so it has to be one of the names the game art
// registers. Each insect gets a material of its own.
GameObject& Insect(Scene& scene, const char* kind, Colour colour, glm::vec3 at, float scale) {
  GameObject& o = scene.CreateGameObject(kind);
  o.SetTag("Pickable");
  o.transform().SetPosition(at);
  o.transform().SetLocalScale(glm::vec3(scale));
  o.AddComponent<platform::Animator>();
  auto& r = o.AddComponent<platform::SkinnedMeshRenderer>();
  r.mesh = kind;
  r.sharedMaterials = {MakeMaterial(colour)};
  return o;
}

void Walker(Scene& scene, const char* kind, Colour colour, glm::vec3 centre, float radius,
            float angle, float speed, float scale) {
  // The centre is just a starting place; FixtureWander moves the insect out to the circle.
  GameObject& o = Insect(scene, kind, colour, centre, scale);
  auto& w = o.AddComponent<FixtureWander>();
  w.centre = centre;
  w.radius = radius;
  w.angle = angle;
  w.speed = speed;
}

// A flat ring in XZ, for the hole's rim.
platform::MeshData Ring(float inner, float outer, int segments) {
  // Lays down pairs of inner and outer points. There is one more pair than there are segments: the
  // last repeats the first position, so the indices never have to wrap. 48 segments give 98 points
  // and 96 triangles.
  platform::MeshData m;
  for (int i = 0; i <= segments; ++i) {
    float a = 2 * kPi * float(i) / float(segments);
    glm::vec3 d(std::cos(a), 0, std::sin(a));
    m.vertices.push_back(d * inner);
    m.vertices.push_back(d * outer);
  }
  for (uint32_t i = 0; i < uint32_t(segments); ++i) {
    // Pair i starts at 2i, inner point first. Segment 0 becomes the triangles 0, 2, 1 and 1, 2, 3,
    // wound the same way so that the whole ring faces one side.
    uint32_t a = 2 * i;
    m.indices.insert(m.indices.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
  }
  return m;
}

// The ground: a square minus a round hole, made as the game makes its cut ground (a 2D shape
// turned onto the world's XZ plane).
GameObject& CutGround(Scene& scene, float half, glm::vec2 hole, float radius, Material* m,
                      float pitDepth) {
  std::vector<std::vector<glm::vec2>> paths(2);
  // `half` is half the side: 200 makes a square 400 units wide. This outline and the hole's run
  // the same way round, so direction does not set the hole apart.
  paths[0] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
  // The same 48 corners, at the same angles, as the garden's rim ring. With another count on one
  // side, the straight edges of ground and rim would no longer meet.
  for (int i = 0; i < 48; ++i) {
    float a = 2 * kPi * float(i) / 48.0f;
    paths[1].push_back(hole + radius * glm::vec2(std::cos(a), std::sin(a)));
  }
  platform::PolygonShape shape;
  platform::MeshData mesh;
  shape.BuildMesh(paths, mesh);
  GameObject& ground = scene.CreateGameObject("Ground");
  ground.transform().SetLocalEulerAngles({90, 0, 0});  // 2D X on world X, 2D Y on world Z
  ground.AddComponent<platform::MeshFilter>().SetMeshData(mesh);
  auto& r = ground.AddComponent<platform::MeshRenderer>();
  r.sharedMaterials = {m};
  r.castShadows = false;
  r.pitDepthBelow = pitDepth;
  return ground;
}

GameObject& MainCamera(Scene& scene, glm::vec3 at, glm::vec3 euler, float fov) {
  GameObject& cam = scene.CreateGameObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.transform().SetPosition(at);
  cam.transform().SetLocalEulerAngles(euler);
  cam.AddComponent<platform::Camera>().fieldOfView = fov;
  return cam;
}

void GardenLighting(Scene& scene) {
  GameObject& sun = scene.CreateGameObject("Sun");
  sun.transform().SetLocalEulerAngles({52, -38, 0});
  auto& light = sun.AddComponent<platform::Light>();
  light.color = {1.0f, 0.95f, 0.86f, 1};
  light.intensity = 0.72f;
  Material* sky = MakeMaterial(Colour::White(), Material::Shader::Skybox);
  sky->skyTopColor = {0.3f, 0.55f, 0.92f, 1};
  // Horizon, lower sky and fog share one colour, so distant ground fades into the sky without a
  // visible edge. Change them together.
  sky->skyHorizonColor = {0.8f, 0.89f, 0.97f, 1};
  sky->skyBottomColor = {0.8f, 0.89f, 0.97f, 1};
  sky->skyExponent = 6.0f;
  auto& lighting = scene.CreateGameObject("Lighting").AddComponent<platform::SceneLighting>();
  lighting.skybox = sky;
  lighting.ambientMode = platform::AmbientMode::Trilight;
  lighting.ambientSkyColor = {0.42f, 0.47f, 0.56f, 1};
  lighting.ambientEquatorColor = {0.4f, 0.43f, 0.38f, 1};
  lighting.ambientGroundColor = {0.28f, 0.25f, 0.2f, 1};
  lighting.fog = true;
  lighting.fogColor = {0.8f, 0.89f, 0.97f, 1};
  // Near things stay clear: fog starts 18 units away and is complete at 60, well inside the
  // garden's ground, which reaches 200 units from the origin.
  lighting.fogStartDistance = 18.0f;
  lighting.fogEndDistance = 60.0f;
}

void Flower(Scene& scene, glm::vec3 at, Colour petals, float h) {
  // Stem and heart materials are made once and shared by all flowers; the petal material below is
  // new for each flower, as its colour differs.
  static Material* stem = MakeMaterial({0.3f, 0.55f, 0.22f, 1});
  static Material* heart = MakeMaterial({1.0f, 0.82f, 0.2f, 1});
  // Height and Y scale are both h/2, which stands a cylinder two units tall on the ground with its
  // top at h.
  Body(scene, "Stem", "Cylinder", stem, at + glm::vec3(0, h * 0.5f, 0), {0.06f, h * 0.5f, 0.06f})
      .GetComponent<platform::MeshRenderer>()
      ->castShadows = false;
  Material* m = MakeMaterial(petals);
  for (int i = 0; i < 5; ++i) {
    // Five petals, 72 degrees apart, 0.17 units from the stem at its top.
    float a = 2 * kPi * float(i) / 5.0f;
    glm::vec3 p = at + glm::vec3(std::cos(a) * 0.17f, h, std::sin(a) * 0.17f);
    Body(scene, "Petal", "Sphere", m, p, {0.2f, 0.07f, 0.2f})
        .GetComponent<platform::MeshRenderer>()
        ->castShadows = false;
  }
  // The even scale given to Body is replaced at once by a flatter one.
  Body(scene, "Heart", "Sphere", heart, at + glm::vec3(0, h + 0.03f, 0), glm::vec3(0.15f))
      .transform()
      .SetLocalScale({0.15f, 0.1f, 0.15f});
}

void Bush(Scene& scene, glm::vec3 at, float size) {
  static Material* leaves = MakeMaterial({0.22f, 0.5f, 0.2f, 1});
  static Material* light = MakeMaterial({0.32f, 0.6f, 0.24f, 1});
  // Three overlapping spheres in two greens. Offsets and scales are all multiples of `size`, so
  // the bush keeps its shape at any size.
  Body(scene, "Bush", "Sphere", leaves, at + glm::vec3(0, size * 0.45f, 0), glm::vec3(size));
  Body(scene, "Bush", "Sphere", light, at + glm::vec3(size * 0.35f, size * 0.35f, -size * 0.2f),
       glm::vec3(size * 0.7f));
  Body(scene, "Bush", "Sphere", leaves, at + glm::vec3(-size * 0.4f, size * 0.3f, size * 0.1f),
       glm::vec3(size * 0.65f));
}

void Tree(Scene& scene, glm::vec3 at, float size) {
  static Material* bark = MakeMaterial({0.45f, 0.32f, 0.2f, 1});
  static Material* crown = MakeMaterial({0.25f, 0.52f, 0.22f, 1});
  Body(scene, "Trunk", "Cylinder", bark, at + glm::vec3(0, size, 0),
       {0.35f * size, size, 0.35f * size});
  // The crown's centre sits 2.4 sizes up, 2.88 units for a tree of size 1.2.
  Body(scene, "Crown", "Sphere", crown, at + glm::vec3(0, size * 2.4f, 0), glm::vec3(size * 2.2f));
}

// A HUD over the garden: a progress bar, the level, the money and a countdown ring, to show the
// UI drawn over the scene.
platform::RectTransform& UiRect(Scene& scene, const char* name, platform::Transform* parent,
                                glm::vec2 anchor, glm::vec2 at, glm::vec2 size) {
  GameObject& o = scene.CreateGameObject(name, parent);
  auto& rt = o.AddComponent<platform::RectTransform>();
  // With both anchors at one point the rectangle does not stretch with its parent, and the size
  // delta is its whole size. Anchors with Y at 1 sit on the top edge, so the HUD uses negative Y
  // to move down from it.
  rt.SetAnchors(anchor, anchor);
  rt.SetAnchoredPosition(at);
  rt.SetSizeDelta(size);
  return rt;
}

void GardenHud(Scene& scene) {
  GameObject& canvas = scene.CreateGameObject("HUD");
  canvas.AddComponent<platform::Canvas>();
  platform::Transform* root = &canvas.transform();
  auto& back = UiRect(scene, "Bar", root, {0.5f, 1.0f}, {0, -150}, {640, 56});
  auto& bar = back.gameObject().AddComponent<platform::Image>();
  bar.sprite = "rounded_rect";
  bar.color = {0.1f, 0.12f, 0.1f, 0.55f};
  // A child of the bar, so it moves with it. 620 by 38 inside 640 by 56 leaves a margin of 10 at
  // the sides and 9 above and below.
  auto& fillRect = UiRect(scene, "Fill", &back.transform(), {0.5f, 0.5f}, {0, 0}, {620, 38});
  auto& fill = fillRect.gameObject().AddComponent<platform::Image>();
  fill.sprite = "rounded_rect";
  fill.color = {0.45f, 0.85f, 0.3f, 1};
  fill.imageType = platform::ImageType::Filled;
  // Shows 62 percent of the width given above; change this, not the rectangle, to move the bar.
  fill.fillAmount = 0.62f;
  auto& level = UiRect(scene, "Level", root, {0.5f, 1.0f}, {0, -80}, {600, 80})
                    .gameObject()
                    .AddComponent<platform::Text>();
  level.text = "Level 3";
  level.fontSize = 64;
  level.color = Colour::White();
  auto& coin = UiRect(scene, "Coin", root, {1.0f, 1.0f}, {-230, -80}, {72, 72})
                   .gameObject()
                   .AddComponent<platform::Image>();
  coin.sprite = "coin";
  auto& money = UiRect(scene, "Money", root, {1.0f, 1.0f}, {-110, -80}, {150, 72})
                    .gameObject()
                    .AddComponent<platform::Text>();
  money.text = "125";
  money.fontSize = 56;
  money.color = Colour::White();
  money.alignment = platform::TextAlignment::MiddleLeft;
  auto& ring = UiRect(scene, "Timer", root, {0.0f, 1.0f}, {110, -80}, {96, 96})
                   .gameObject()
                   .AddComponent<platform::Image>();
  ring.sprite = "circle";
  ring.color = {1.0f, 0.85f, 0.3f, 0.9f};
  ring.imageType = platform::ImageType::Filled;
  ring.fillMethod = platform::FillMethod::Radial360;
  ring.fillOrigin = 2;
  ring.fillAmount = 0.7f;
  // Same anchor, position and size as the ring, so the text sits in its middle; move both
  // together.
  auto& time = UiRect(scene, "Time", root, {0.0f, 1.0f}, {110, -80}, {96, 96})
                   .gameObject()
                   .AddComponent<platform::Text>();
  time.text = "0:42";
  time.fontSize = 34;
  time.color = {0.15f, 0.12f, 0.05f, 1};
}

void BuildGarden(Scene& scene) {
  GardenHud(scene);
  MainCamera(scene, {0, 7.5f, -11.5f}, {27, 0, 0}, 60.0f);
  GardenLighting(scene);
  Material* grass = MakeMaterial({0.42f, 0.66f, 0.3f, 1});
  // The hole is centred on X 0, Z 1 with radius 1.7. The rim, the falling beetle and the sparkle
  // below are placed by hand to match, so moving the hole means moving them too.
  CutGround(scene, 200.0f, {0.0f, 1.0f}, 1.7f, grass, 4.0f);
  // The hole's rim, drawn after the ground as the game's mask is.
  GameObject& rim = scene.CreateGameObject("HoleRim");
  // Raised by 0.01 so the rim does not share the ground's plane, where the two would flicker in
  // the depth test.
  rim.transform().SetPosition({0, 0.01f, 1.0f});
  rim.AddComponent<platform::MeshFilter>().SetMeshData(Ring(1.7f, 1.92f, 48));
  auto& rr = rim.AddComponent<platform::MeshRenderer>();
  rr.sharedMaterials = {MakeMaterial({0.28f, 0.2f, 0.13f, 1}, Material::Shader::Lit, 3002)};
  rr.castShadows = false;

  // Paving stones on a path towards the camera.
  Material* stone = MakeMaterial({0.6f, 0.57f, 0.52f, 1});
  for (int i = 0; i < 6; ++i) {
    // Six stones from Z -2.6 to -7.85. The sines shift and turn them unevenly yet identically on
    // each run.
    float z = -2.6f - float(i) * 1.05f;
    Body(scene, "Stone", "Cube", stone, {0.25f * std::sin(float(i)), 0.04f, z}, {0.9f, 0.08f, 0.7f},
         {0, 12.0f * std::sin(float(i) * 1.7f), 0})
        .GetComponent<platform::MeshRenderer>()
        ->castShadows = false;
  }
  Material* rock = MakeMaterial({0.55f, 0.55f, 0.57f, 1});
  Body(scene, "Rock", "Sphere", rock, {3.8f, 0.15f, 2.6f}, {0.9f, 0.45f, 0.7f}, {0, 30, 0});
  Body(scene, "Rock", "Sphere", rock, {4.4f, 0.1f, 2.1f}, {0.5f, 0.3f, 0.45f});
  Body(scene, "Rock", "Sphere", rock, {-4.6f, 0.12f, -1.2f}, {0.7f, 0.35f, 0.6f}, {0, 70, 0});

  Flower(scene, {-2.8f, 0, 2.2f}, {0.95f, 0.45f, 0.62f, 1}, 0.75f);
  Flower(scene, {-3.5f, 0, 1.2f}, {0.98f, 0.98f, 0.95f, 1}, 0.6f);
  Flower(scene, {2.9f, 0, -0.6f}, {0.62f, 0.5f, 0.95f, 1}, 0.7f);
  Flower(scene, {-1.6f, 0, -3.4f}, {0.98f, 0.6f, 0.25f, 1}, 0.55f);
  Flower(scene, {3.4f, 0, -2.9f}, {0.95f, 0.45f, 0.62f, 1}, 0.65f);
  Bush(scene, {-5.2f, 0, 4.8f}, 1.4f);
  Bush(scene, {5.4f, 0, 5.6f}, 1.7f);
  Bush(scene, {-6.0f, 0, 0.6f}, 1.1f);
  Tree(scene, {-4.0f, 0, 11.0f}, 1.0f);
  Tree(scene, {5.5f, 0, 13.0f}, 1.2f);
  Tree(scene, {0.5f, 0, 16.0f}, 1.1f);

  Material* wood = MakeMaterial({0.72f, 0.56f, 0.38f, 1});
  // Fifteen posts 1.2 apart, from X -8.4 to 8.4. The rails are 17 long and reach 8.5 each way,
  // just past the outer posts, so they need changing along with the spacing.
  for (int i = -7; i <= 7; ++i) {
    Body(scene, "Post", "Cube", wood, {float(i) * 1.2f, 0.5f, 8.0f}, {0.16f, 1.0f, 0.16f});
  }
  Body(scene, "Rail", "Cube", wood, {0, 0.75f, 8.0f}, {17.0f, 0.1f, 0.06f});
  Body(scene, "Rail", "Cube", wood, {0, 0.35f, 8.0f}, {17.0f, 0.1f, 0.06f});

  // This ant and the next share circle and speed and start half a radian apart, so they walk in
  // file, 1.5 units of path between them.
  Walker(scene, "Ant", {0.72f, 0.2f, 0.12f, 1}, {0.2f, 0, 0.8f}, 3.0f, 0.4f, 1.2f, 1.1f);
  Walker(scene, "Ant", {0.72f, 0.2f, 0.12f, 1}, {0.2f, 0, 0.8f}, 3.0f, 0.9f, 1.2f, 1.1f);
  Walker(scene, "Ant", {0.18f, 0.15f, 0.14f, 1}, {-1.0f, 0, -1.5f}, 2.2f, 2.5f, -1.0f, 1.0f);
  Walker(scene, "Ladybug", {0.92f, 0.12f, 0.1f, 1}, {1.5f, 0, -1.0f}, 1.6f, 4.0f, 0.8f, 1.3f);
  Walker(scene, "Beetle", {0.18f, 0.48f, 0.38f, 1}, {-2.0f, 0, 3.5f}, 1.4f, 1.0f, 0.7f, 1.5f);
  Walker(scene, "Bee", {1.0f, 0.78f, 0.15f, 1}, {2.2f, 0, 3.0f}, 1.2f, 5.5f, -0.9f, 1.2f);
  Walker(scene, "Caterpillar", {0.48f, 0.8f, 0.25f, 1}, {-2.4f, 0, -2.2f}, 1.0f, 1.5f, 0.4f, 1.4f);
  // One drops into the hole, legs tucked in.
  GameObject& falling =
      Insect(scene, "Beetle", {0.55f, 0.3f, 0.7f, 1}, {0.35f, -0.75f, 1.2f}, 1.2f);
  falling.transform().SetLocalEulerAngles({35, 60, 20});
  falling.GetComponent<platform::Animator>()->SetTrigger("Fall");

  GameObject& sparkle = scene.CreateGameObject("Sparkle");
  sparkle.transform().SetPosition({0, 0.2f, 1.0f});
  auto& ps = sparkle.AddComponent<platform::ParticleSystem>();
  ps.playOnAwake = true;
  ps.loop = true;
  ps.duration = 0.6f;
  ps.burstCount = 18;
  ps.startSpeed = 3.5f;
  ps.startSize = 0.22f;
  ps.startColor = {1.0f, 0.92f, 0.45f, 1.0f};
}

// Red lies at +X, blue at -X and green high up, so a mirrored or upside-down picture shows a
// colour in the wrong place. Unlit materials and a plain background keep the colours free of
// lighting and sky.
void BuildAxes(Scene& scene) {
  GameObject& cam = MainCamera(scene, {0, 1, -10}, {0, 0, 0}, 60.0f);
  auto* c = cam.GetComponent<platform::Camera>();
  c->clearFlags = platform::Camera::ClearFlags::SolidColor;
  c->backgroundColor = {0.2f, 0.2f, 0.2f, 1};
  Body(scene, "Red", "Cube", MakeMaterial({1, 0, 0, 1}, Material::Shader::Unlit), {3, 1, 0});
  Body(scene, "Blue", "Sphere", MakeMaterial({0, 0, 1, 1}, Material::Shader::Unlit), {-3, 1, 0},
       glm::vec3(1.2f));
  Body(scene, "Green", "Cube", MakeMaterial({0, 1, 0, 1}, Material::Shader::Unlit), {0, 4, 0});
}

void BuildPit(Scene& scene) {
  // Ten units up and pitched by 90 degrees, the camera looks straight down at the hole, which is
  // centred below it.
  MainCamera(scene, {0, 10, 0}, {90, 0, 0}, 60.0f);
  CutGround(scene, 20.0f, {0, 0}, 2.0f,
            MakeMaterial({0.3f, 0.7f, 0.3f, 1}, Material::Shader::Unlit), 3.0f);
}

}  // namespace

void BuildInsectSwarm(Scene& scene, int count) {
  // Called here because this builder can be used without RenderFixtureList. By way of the list it
  // runs more than once, so registering must bear being repeated.
  game::RegisterGameArt();
  MainCamera(scene, {0, 22, -20}, {46, 0, 0}, 50.0f);
  GardenLighting(scene);
  CutGround(scene, 40.0f, {0, 2}, 2.0f, MakeMaterial({0.45f, 0.72f, 0.32f, 1}), 4.0f);
  static const char* kinds[] = {"Ant", "Beetle", "Ladybug", "Bee", "Caterpillar"};
  static const Colour colours[] = {{0.72f, 0.2f, 0.12f, 1},
                                   {0.18f, 0.48f, 0.38f, 1},
                                   {0.92f, 0.12f, 0.1f, 1},
                                   {1.0f, 0.78f, 0.15f, 1},
                                   {0.48f, 0.8f, 0.25f, 1}};
  // The smallest square grid that holds them all: for 300 the root is 17.3, so 18 to a row, giving
  // 16 full rows and a last one of 12. A count of 0 gives 0, but the loop that divides by it then
  // never runs.
  int side = int(std::ceil(std::sqrt(float(count))));
  for (int i = 0; i < count; ++i) {
    // Neighbours stand 1.6 apart and circle with radius 0.6, which leaves 0.4 between their paths.
    // For 300 insects X runs from -14.4 to 12.8.
    float x = (float(i % side) - float(side) * 0.5f) * 1.6f;
    float z = (float(i / side) - float(side) * 0.5f) * 1.6f + 4.0f;
    // Kinds and colours are picked by the same index, so the two arrays must keep the same order
    // and have five entries each.
    int k = i % 5;
    // The starting angle grows by 0.7 radians per insect, so neighbours are not in step.
    Walker(scene, kinds[k], colours[k], {x, 0, z}, 0.6f, float(i) * 0.7f, 0.8f, 0.9f);
  }
}

std::vector<platform::SceneEntry> RenderFixtureList() {
  game::RegisterGameArt();  // the garden's insects and coin
  return {{"garden", &BuildGarden},
          {"axes", &BuildAxes},
          {"pit", &BuildPit},
          {"swarm", [](Scene& s) { BuildInsectSwarm(s, 300); }}};
}

// The result is a position in RenderFixtureList, so reordering that list changes what a number
// means. The name must match exactly, including case.
std::optional<int> FindRenderFixture(std::string_view name) {
  auto list = RenderFixtureList();
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].name == name) return int(i);
  }
  return std::nullopt;
}

std::string RenderFixtureNames() {
  // Written by hand, not built from RenderFixtureList, so a fixture added there has to be added
  // here too.
  return "garden, axes, pit, swarm";
}

}  // namespace app
