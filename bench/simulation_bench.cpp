// Whole-game simulation speed, headless, with the autoplay bot playing, each figure beside its
// floor in the same run:
//
// - BM_FirstLevelPhaseOne: a fresh start (boot scene, empty saved data) opens the first level;
//   the bot taps start and plays until phase one ends. Timed: the frames of phase one.
// - BM_StressLevel: the level named in bench/fixtures/stress_level.json, its ground grown and
//   filled with that many more wandering insects; the bot plays the first seconds of phase one.
//
// The floor: every 5 s of play the level is copied as it stands into a bare Bullet world and a
// bare Detour crowd, with no game logic, no components and no engine around them: the bodies
// (the solid colliders of each rigid body together, a compound when there are several; each
// static collider and each trigger alone; shapes, poses, static / kinematic / dynamic, gravity),
// the pairs the game keeps apart (layers and pair-wise ignores, as a Bullet filter), and every
// agent on the same navigation mesh. Each copy then runs as many frames as the game ran from that
// point, the way the engine drives its libraries: fixed physics steps of 0.02 s for the frame
// time accumulated, bodies on agents following them, the wandering agents picking a point in a
// sphere of radius 8 every 2 s, and one crowd update per frame. Copies are made outside the
// timed frames. The floor is the libraries' share of the game's work, not an exact replay: its
// bodies do not fall into the hole, and it does not switch grounds under the hole as the cutter
// does.
//
// Counters: x_realtime (game time / wall time), game_us and floor_us (wall time per frame),
// game_vs_floor (the ratio; the budget is 1.2), frames, agents, bodies (most held at once),
// collected (insects the bot collected in the timed frames).

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/autoplay_bot.h"
#include "app/game_session.h"
#include "game_flow/level_display.h"
#include "insects/insect_display.h"
#include "platform/geometry/polygon_collider_2d.h"
#include "platform/navigation.h"
#include "platform/navigation/nav_mesh_builder.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/scene_loading.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = platform::Time::kHeadlessFrameTime;
constexpr float kStep = 0.02f;

struct TempDir {
  std::string path;
  TempDir() {
    char tmpl[] = "/tmp/sinkhole-simbench-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
};

// --- What the floor holds ----------------------------------------------------------------------

// One collider's shape, placed in its body.
struct ShapeSpec {
  platform::Collider::Kind kind = platform::Collider::Kind::Box;
  glm::vec3 halfExtents{0.5f};
  float radius = 0.5f;
  float height = 2.0f;  // capsule, end to end
  int axis = 1;
  std::vector<glm::vec3> vertices;  // mesh, in the body's space
  std::vector<uint32_t> indices;
  glm::vec3 position{0.0f};  // in the body's space
  glm::quat rotation{1, 0, 0, 0};
};

// A body as the game's world holds it: the solid colliders of one rigid body together (a
// compound when there are several), a static collider alone, a trigger alone.
struct BodySpec {
  std::vector<ShapeSpec> shapes;
  std::vector<const platform::Collider*> colliders;  // the game's, while the snapshot is taken
  glm::vec3 position{0.0f};
  glm::quat rotation{1, 0, 0, 0};
  enum class Motion { Static, Kinematic, Dynamic } motion = Motion::Static;
  float mass = 1.0f;
  bool trigger = false;
  bool freezeRotation = false;
  bool useGravity = true;
  // The agent whose object the body rides on, and where on it.
  int agent = -1;
  glm::vec3 offset{0.0f};
};

struct AgentSpec {
  glm::vec3 position{0.0f};
  float radius = 0.5f;
  float height = 2.0f;
  float speed = 3.5f;
  float acceleration = 8.0f;
  bool wanders = false;
};

struct Snapshot {
  std::vector<BodySpec> bodies;
  // Pairs of bodies the game never lets touch (layers, pair-wise ignores), bodies squared.
  std::vector<char> apart;
  std::vector<AgentSpec> agents;
  platform::NavMeshBuildSettings nav;
  platform::CrowdSettings crowd;
};

float MaxAbs(glm::vec2 v) {
  return std::max(std::abs(v.x), std::abs(v.y));
}

// The collider's shape with its world pose; false for an empty mesh.
bool ShapeOf(const platform::Collider& c, ShapeSpec& out, glm::vec3& worldPosition,
             glm::quat& worldRotation) {
  const platform::Transform& t = c.transform();
  const glm::vec3 scale = glm::abs(t.lossyScale());
  out.kind = c.kind();
  worldRotation = t.rotation();
  glm::vec3 centre(0.0f);
  switch (c.kind()) {
    case platform::Collider::Kind::Box: {
      auto& box = static_cast<const platform::BoxCollider&>(c);
      centre = box.center();
      out.halfExtents = 0.5f * box.size() * scale;
      break;
    }
    case platform::Collider::Kind::Sphere: {
      auto& sphere = static_cast<const platform::SphereCollider&>(c);
      centre = sphere.center();
      out.radius = sphere.radius() * std::max({scale.x, scale.y, scale.z});
      break;
    }
    case platform::Collider::Kind::Capsule: {
      auto& capsule = static_cast<const platform::CapsuleCollider&>(c);
      centre = capsule.center();
      out.axis = int(capsule.direction());
      glm::vec2 across = out.axis == 0   ? glm::vec2(scale.y, scale.z)
                         : out.axis == 1 ? glm::vec2(scale.x, scale.z)
                                         : glm::vec2(scale.x, scale.y);
      out.radius = capsule.radius() * MaxAbs(across);
      out.height = std::max(2.0f * out.radius, capsule.height() * scale[out.axis]);
      break;
    }
    case platform::Collider::Kind::Mesh: {
      auto& mesh = static_cast<const platform::MeshCollider&>(c);
      if (mesh.mesh().Empty()) return false;
      for (glm::vec3 v : mesh.mesh().vertices) out.vertices.push_back(t.TransformPoint(v));
      out.indices = mesh.mesh().indices;
      worldPosition = glm::vec3(0.0f);
      worldRotation = glm::quat(1, 0, 0, 0);
      return true;
    }
  }
  worldPosition = t.TransformPoint(centre);
  return true;
}

Snapshot TakeSnapshot(const platform::Scene& scene) {
  Snapshot s;
  s.nav = platform::NavigationWorld::Instance().buildSettings();
  s.crowd = platform::NavigationWorld::Instance().crowdSettings();
  std::map<const platform::GameObject*, int> agentOf;
  for (platform::NavMeshAgent* a : scene.FindObjectsOfType<platform::NavMeshAgent>()) {
    if (!a->isActiveAndEnabled() || !a->isOnNavMesh()) continue;
    AgentSpec wanted;
    wanted.position = a->transform().position() - glm::vec3(0, a->baseOffset(), 0);
    wanted.radius = a->radius();
    wanted.height = a->height();
    wanted.speed = a->speed();
    wanted.acceleration = a->acceleration();
    auto* insect = a->gameObject().GetComponent<game::InsectDisplay>();
    wanted.wanders = insect && insect->canWalkInFirstStage;
    agentOf[&a->gameObject()] = int(s.agents.size());
    s.agents.push_back(wanted);
  }
  std::map<const platform::Rigidbody*, int> bodyOf;
  for (platform::Collider* c : scene.FindObjectsOfType<platform::Collider>()) {
    if (!c->isActiveAndEnabled()) continue;
    ShapeSpec shape;
    glm::vec3 at;
    glm::quat turn;
    if (!ShapeOf(*c, shape, at, turn)) continue;
    platform::Rigidbody* rb = c->attachedRigidbody();
    int index = -1;
    if (rb && !c->isTrigger()) {
      auto it = bodyOf.find(rb);
      if (it != bodyOf.end()) index = it->second;
    }
    if (index < 0) {
      index = int(s.bodies.size());
      BodySpec b;
      b.trigger = c->isTrigger();
      if (rb) {
        const platform::Transform& t = rb->transform();
        b.position = t.position();
        b.rotation = t.rotation();
        b.motion = rb->isKinematic() ? BodySpec::Motion::Kinematic : BodySpec::Motion::Dynamic;
        // A trigger moves with its body but pushes nothing.
        if (b.trigger) b.motion = BodySpec::Motion::Kinematic;
        b.mass = rb->mass();
        b.freezeRotation = rb->freezeRotation();
        b.useGravity = rb->useGravity();
        auto agent = agentOf.find(&rb->gameObject());
        if (agent != agentOf.end()) {
          b.agent = agent->second;
          b.offset = b.position - s.agents[size_t(agent->second)].position;
        }
        if (!b.trigger) bodyOf[rb] = index;
      } else {
        b.position = at;
        b.rotation = turn;
      }
      s.bodies.push_back(std::move(b));
    }
    BodySpec& b = s.bodies[size_t(index)];
    // Into the body's space.
    const glm::quat inverse = glm::inverse(b.rotation);
    if (shape.kind == platform::Collider::Kind::Mesh) {
      for (glm::vec3& v : shape.vertices) v = inverse * (v - b.position);
    } else {
      shape.position = inverse * (at - b.position);
      shape.rotation = inverse * turn;
    }
    b.shapes.push_back(std::move(shape));
    b.colliders.push_back(c);
  }
  const size_t n = s.bodies.size();
  s.apart.assign(n * n, 0);
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 1; j < n; ++j) {
      bool touch = false;
      for (const platform::Collider* a : s.bodies[i].colliders) {
        for (const platform::Collider* b : s.bodies[j].colliders) {
          touch = touch || platform::Physics::PairCollides(*a, *b);
        }
      }
      s.apart[i * n + j] = s.apart[j * n + i] = touch ? 0 : 1;
    }
  }
  for (BodySpec& b : s.bodies) b.colliders.clear();
  return s;
}

// --- The floor: bare Bullet and bare Detour ------------------------------------------------------

// The pairs Bullet may form: what the layers and ignores allow, and, as in any Bullet world,
// a pair of solids only when one of them moves by itself, a trigger only with a rigid body.
class FloorPairs : public btOverlapFilterCallback {
 public:
  explicit FloorPairs(const Snapshot& s) : s_(s) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* a = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(p1->m_clientObject);
    const size_t i = size_t(a->getUserIndex()), j = size_t(b->getUserIndex());
    if (s_.apart[i * s_.bodies.size() + j]) return false;
    const BodySpec& x = s_.bodies[i];
    const BodySpec& y = s_.bodies[j];
    const bool dynamic =
        x.motion == BodySpec::Motion::Dynamic || y.motion == BodySpec::Motion::Dynamic;
    if (x.trigger || y.trigger) {
      return x.motion != BodySpec::Motion::Static || y.motion != BodySpec::Motion::Static;
    }
    return dynamic;
  }

 private:
  const Snapshot& s_;
};

class Floor {
 public:
  explicit Floor(const Snapshot& s) : snapshot_(s), pairs_(s) {
    world_.setGravity(btVector3(0, -9.81f, 0));
    world_.setForceUpdateAllAabbs(false);
    broadphase_.getOverlappingPairCache()->setOverlapFilterCallback(&pairs_);
    for (size_t i = 0; i < s.bodies.size(); ++i) AddBody(s.bodies[i], int(i));

    std::string error;
    mesh_ = platform::NavMeshBuilder::Build(s.nav, &error);
    if (!mesh_) return;
    crowd_.reset(dtAllocCrowd());
    crowd_->init(std::max(1, int(s.agents.size())), s.crowd.maxAgentRadius, mesh_.get());
    query_.reset(dtAllocNavMeshQuery());
    query_->init(mesh_.get(), 2048);
    for (const AgentSpec& a : s.agents) {
      dtCrowdAgentParams p{};
      p.radius = a.radius;
      p.height = std::max(0.01f, a.height);
      p.maxAcceleration = a.acceleration;
      p.maxSpeed = a.speed;
      p.collisionQueryRange = std::max(p.radius * 12.0f, 0.5f);
      p.pathOptimizationRange = std::max(p.radius * 30.0f, 5.0f);
      p.separationWeight = s.crowd.separationWeight;
      p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
      if (s.crowd.obstacleAvoidance) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
      if (s.crowd.separation) p.updateFlags |= DT_CROWD_SEPARATION;
      p.obstacleAvoidanceType = static_cast<unsigned char>(s.crowd.avoidanceQuality);
      dtPolyRef ref = 0;
      float at[3];
      int index = -1;
      if (Project(a.position, &ref, at)) index = crowd_->addAgent(at, &p);
      agents_.push_back(index);
    }
  }
  ~Floor() {
    for (auto& o : objects_) world_.removeRigidBody(o.get());
  }
  bool ok() const { return crowd_ != nullptr; }

  void Frame() {
    accumulator_ += kFrame;
    while (accumulator_ + 1e-9 >= kStep) {
      accumulator_ -= kStep;
      for (const Rider& r : riders_) {
        const int index = agents_[size_t(r.source->agent)];
        if (index < 0) continue;
        const float* p = crowd_->getAgent(index)->npos;
        btTransform pose = r.body->getWorldTransform();
        pose.setOrigin(btVector3(p[0] + r.offset.x, p[1] + r.offset.y, p[2] + r.offset.z));
        // A kinematic body follows; a dynamic one is teleported, as the engine does with a body
        // whose object code moved.
        if (r.source->motion == BodySpec::Motion::Kinematic) {
          r.body->setWorldTransform(pose);
        } else {
          r.body->setCenterOfMassTransform(pose);
          r.body->activate();
        }
      }
      world_.stepSimulation(kStep, 0, kStep);
    }
    // The insects' wandering: all of them every 2 s, as they all start at set-up; the first
    // time at once, as the insects of a level in play already walk.
    if (frame_++ % 120 == 0) {
      for (size_t i = 0; i < agents_.size(); ++i) {
        if (agents_[i] < 0 || !snapshot_.agents[i].wanders) continue;
        const float* p = crowd_->getAgent(agents_[i])->npos;
        glm::vec3 target = glm::vec3(p[0], p[1], p[2]) + InsideUnitSphere() * 8.0f;
        dtPolyRef ref = 0;
        float onMesh[3];
        if (Project(target, &ref, onMesh)) crowd_->requestMoveTarget(agents_[i], ref, onMesh);
      }
    }
    crowd_->update(float(kFrame), nullptr);
  }

 private:
  bool Project(glm::vec3 p, dtPolyRef* ref, float* out) {
    const float extents[3] = {snapshot_.nav.destinationSearchRadius,
                              snapshot_.nav.destinationSearchHeight,
                              snapshot_.nav.destinationSearchRadius};
    return dtStatusSucceed(query_->findNearestPoly(&p.x, extents, &filter_, ref, out)) && *ref;
  }
  glm::vec3 InsideUnitSphere() {
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (;;) {
      glm::vec3 v(u(random_), u(random_), u(random_));
      if (glm::dot(v, v) <= 1.0f) return v;
    }
  }

  std::unique_ptr<btCollisionShape> MakeShape(const ShapeSpec& s) {
    switch (s.kind) {
      case platform::Collider::Kind::Box:
        return std::make_unique<btBoxShape>(
            btVector3(s.halfExtents.x, s.halfExtents.y, s.halfExtents.z));
      case platform::Collider::Kind::Sphere:
        return std::make_unique<btSphereShape>(s.radius);
      case platform::Collider::Kind::Capsule: {
        const float cylinder = s.height - 2.0f * s.radius;
        if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(s.radius, cylinder);
        if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(s.radius, cylinder);
        return std::make_unique<btCapsuleShape>(s.radius, cylinder);
      }
      case platform::Collider::Kind::Mesh: {
        auto array = std::make_unique<btTriangleIndexVertexArray>(
            int(s.indices.size() / 3),
            reinterpret_cast<int*>(const_cast<uint32_t*>(s.indices.data())),
            int(3 * sizeof(uint32_t)), int(s.vertices.size()),
            reinterpret_cast<btScalar*>(const_cast<glm::vec3*>(s.vertices.data())),
            int(sizeof(glm::vec3)));
        auto shape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
        meshes_.push_back(std::move(array));
        return shape;
      }
    }
    return nullptr;
  }

  static btTransform Pose(glm::vec3 p, glm::quat q) {
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
  }

  void AddBody(const BodySpec& b, int index) {
    btCollisionShape* shape = nullptr;
    btTransform pose = Pose(b.position, b.rotation);
    glm::vec3 riderOffset = b.offset;
    const ShapeSpec& first = b.shapes.front();
    if (b.shapes.size() == 1 && first.kind != platform::Collider::Kind::Mesh) {
      // One shape: the body stands where the shape does.
      shapes_.push_back(MakeShape(first));
      shape = shapes_.back().get();
      pose = pose * Pose(first.position, first.rotation);
      riderOffset += b.rotation * first.position;
    } else if (b.shapes.size() == 1) {
      shapes_.push_back(MakeShape(first));
      shape = shapes_.back().get();
    } else {
      auto compound = std::make_unique<btCompoundShape>();
      for (const ShapeSpec& child : b.shapes) {
        shapes_.push_back(MakeShape(child));
        compound->addChildShape(Pose(child.position, child.rotation), shapes_.back().get());
      }
      shape = compound.get();
      shapes_.push_back(std::move(compound));
    }
    const bool dynamic = b.motion == BodySpec::Motion::Dynamic;
    btVector3 inertia(0, 0, 0);
    const float mass = dynamic ? std::max(0.001f, b.mass) : 0.0f;
    if (dynamic) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = pose;
    auto body = std::make_unique<btRigidBody>(info);
    body->setUserIndex(index);
    body->setSleepingThresholds(0.1f, 0.1f);
    if (b.freezeRotation) body->setAngularFactor(btVector3(0, 0, 0));
    if (b.trigger) {
      body->setCollisionFlags(body->getCollisionFlags() |
                              btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    if (b.motion == BodySpec::Motion::Kinematic) {
      body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      body->setActivationState(DISABLE_DEACTIVATION);
    }
    if (!b.useGravity) body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    world_.addRigidBody(body.get());
    if (!b.useGravity) body->setGravity(btVector3(0, 0, 0));
    if (b.motion != BodySpec::Motion::Static && b.agent >= 0) {
      riders_.push_back({body.get(), &b, riderOffset});
    }
    objects_.push_back(std::move(body));
  }

  const Snapshot& snapshot_;
  FloorPairs pairs_;
  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_{&configuration_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
  std::vector<std::unique_ptr<btTriangleIndexVertexArray>> meshes_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btRigidBody>> objects_;
  struct Rider {
    btRigidBody* body;
    const BodySpec* source;
    glm::vec3 offset;  // from the agent's position to the body's
  };
  std::vector<Rider> riders_;
  platform::NavMeshHandle mesh_;
  platform::CrowdHandle crowd_;
  platform::NavQueryHandle query_;
  dtQueryFilter filter_;
  std::vector<int> agents_;
  std::mt19937 random_{1};
  double accumulator_ = 0;
  long frame_ = 0;
};

// --- The game, played by the bot -------------------------------------------------------------

struct StressPlan {
  std::string scene;
  int insects = 0;
  std::vector<std::string> templates;
  glm::vec2 areaMin{-10.0f}, areaMax{10.0f};
  float keepClear = 2.0f;
  float ground = 0.0f;  // side of the grown ground; 0 keeps the level's
  unsigned seed = 1;
  double playSeconds = 10.0;
};

std::string FixturePath(const std::string& name) {
  return (std::filesystem::path(__FILE__).parent_path() / "fixtures" / name).string();
}

bool LoadStressPlan(StressPlan& plan, std::string& error) {
  const std::string path = FixturePath("stress_level.json");
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot read";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  try {
    auto j = nlohmann::json::parse(text.str(), nullptr, true, true);
    plan.scene = j.at("scene").get<std::string>();
    plan.insects = j.at("insects").get<int>();
    plan.templates = j.at("templates").get<std::vector<std::string>>();
    auto area = j.at("area");
    plan.areaMin = {area.at(0).get<float>(), area.at(1).get<float>()};
    plan.areaMax = {area.at(2).get<float>(), area.at(3).get<float>()};
    plan.keepClear = j.value("keepClear", plan.keepClear);
    plan.ground = j.value("ground", plan.ground);
    plan.seed = j.value("seed", plan.seed);
    plan.playSeconds = j.value("playSeconds", plan.playSeconds);
  } catch (const std::exception& e) {
    error = path + ": " + e.what();
    return false;
  }
  if (plan.templates.empty() || plan.insects < 0) {
    error = path + ": needs templates and an insect count";
    return false;
  }
  return true;
}

// Grows the level's ground to `side` x `side`: the navigation surface, and every box and
// outline exactly as wide as it was (the ground's collider, the pit's floor, the outline the
// cutter cuts the hole from).
void GrowGround(platform::Scene& scene, float side) {
  glm::vec2 old(0.0f);
  for (platform::GameObject* o : scene.AllObjects()) {
    if (auto* surface = o->GetComponent<platform::NavMeshSurface>()) {
      old = surface->size;
      surface->size = glm::vec2(side);
    }
  }
  if (old == glm::vec2(0.0f)) return;
  const float half = 0.5f * side;
  const std::vector<glm::vec2> outline = {
      {-half, -half}, {half, -half}, {half, half}, {-half, half}};
  for (platform::GameObject* o : scene.AllObjects()) {
    if (auto* box = o->GetComponent<platform::BoxCollider>()) {
      glm::vec3 size = box->size();
      if (size.x == old.x && size.z == old.y) box->SetSize({side, size.y, side});
    }
    if (auto* polygon = o->GetComponent<platform::PolygonCollider2D>()) {
      if (polygon->pathCount() < 1) continue;
      glm::vec2 lo(1e9f), hi(-1e9f);
      for (glm::vec2 p : polygon->GetPath(0)) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
      if (hi - lo == old) polygon->SetPath(0, outline);
    }
  }
}

// Spreads the plan's insects over its area on a jittered grid, away from the hole's start.
void FillWithInsects(platform::Scene& scene, platform::ContentLibrary& content,
                     const StressPlan& plan) {
  if (plan.ground > 0.0f) GrowGround(scene, plan.ground);
  std::vector<platform::GameObject*> templates;
  for (const std::string& name : plan.templates) {
    if (platform::GameObject* t = content.Template(name)) templates.push_back(t);
  }
  if (templates.empty()) return;
  platform::GameObject* parent = scene.Find("Insects");
  glm::vec2 hole(0.0f);
  if (platform::GameObject* h = scene.FindWithTag("Player")) {
    hole = {h->transform().position().x, h->transform().position().z};
  }
  std::mt19937 random(plan.seed);
  std::uniform_real_distribution<float> jitter(-0.35f, 0.35f), turn(0.0f, 360.0f);
  const glm::vec2 size = plan.areaMax - plan.areaMin;
  const int columns = std::max(1, int(std::ceil(std::sqrt(plan.insects * size.x / size.y))));
  const int rows = std::max(1, (plan.insects + columns - 1) / columns + 1);
  const glm::vec2 cell = size / glm::vec2(float(columns), float(rows));
  int made = 0;
  for (int i = 0; made < plan.insects && i < columns * rows * 2; ++i) {
    const int c = i % columns, r = (i / columns) % rows;
    glm::vec2 p = plan.areaMin + (glm::vec2(float(c), float(r)) + 0.5f) * cell;
    p += glm::vec2(jitter(random), jitter(random)) * cell;
    if (glm::distance(p, hole) < plan.keepClear) continue;
    platform::GameObject* t = templates[size_t(made) % templates.size()];
    scene.Instantiate(*t, glm::vec3(p.x, 0.0f, p.y),
                      platform::Transform::EulerToQuat({0.0f, turn(random), 0.0f}),
                      parent ? &parent->transform() : nullptr);
    ++made;
  }
}

struct PlayFigures {
  long frames = 0;
  double gameSeconds = 0;  // wall time of the timed frames
  double floorSeconds = 0;
  size_t agents = 0, bodies = 0;
  int collected = 0;
  std::string error;
};

// Runs a session with the bot until play starts, then times `maxFrames` frames of play (or until
// phase one ends), then the floor for as many frames.
PlayFigures Play(const StressPlan* stress, long maxFrames) {
  PlayFigures out;
  TempDir data;
  app::Options options;
  options.dataDir = data.path;
  app::AutoplayBot bot;
  app::SessionExtras extras;
  extras.inputSource = [&bot](platform::InputState& input) { bot.Feed(input); };
  platform::ContentLibrary* content = nullptr;
  if (stress) {
    extras.sceneFill = [&](platform::Scene& scene) {
      if (content && scene.name() == stress->scene) FillWithInsects(scene, *content, *stress);
    };
  }
  std::string error;
  int code = 0;
  auto session = app::GameSession::Create(options, error, code, std::move(extras));
  if (!session) {
    out.error = error;
    return out;
  }
  // As in the headless runner: nothing draws, so the UI skips its draw list.
  platform::UiSystem::Instance().SetDrawListEachFrame(false);
  content = session->content();
  if (stress) {
    const auto& names = content->sceneNames();
    auto it = std::find(names.begin(), names.end(), stress->scene);
    if (it == names.end()) {
      out.error = "no scene '" + stress->scene + "' in the build";
      return out;
    }
    platform::SceneManager::Instance().LoadSceneNow(int(it - names.begin()));
  }
  for (int i = 0; i < 600 && bot.stage() != app::AutoplayBot::Stage::Playing; ++i) {
    session->Frame(kFrame);
  }
  if (bot.stage() != app::AutoplayBot::Stage::Playing) {
    out.error = "the bot did not start the level";
    return out;
  }
  // The level changes as it is played (insects leave the crowd and pile up in the pit), so the
  // floor is taken again every few seconds of play and each part runs from its own copy.
  constexpr long kPartFrames = 300;
  std::vector<Snapshot> parts;
  platform::Scene* scene = platform::SceneManager::Instance().activeScene();
  const game::LevelDisplay* level = game::LevelDisplay::instance.Get();
  const int collectedBefore = level ? level->collectedCountSoFar() : 0;

  Clock::duration spent{};
  while (out.frames < maxFrames && bot.stage() == app::AutoplayBot::Stage::Playing) {
    if (out.frames % kPartFrames == 0) {
      parts.push_back(TakeSnapshot(*scene));
      out.agents = std::max(out.agents, parts.back().agents.size());
      out.bodies = std::max(out.bodies, parts.back().bodies.size());
    }
    auto t0 = Clock::now();
    session->Frame(kFrame);
    spent += Clock::now() - t0;
    ++out.frames;
  }
  out.gameSeconds = std::chrono::duration<double>(spent).count();
  level = game::LevelDisplay::instance.Get();
  out.collected = (level ? level->collectedCountSoFar() : 0) - collectedBefore;
  session.reset();

  Clock::duration floorSpent{};
  for (size_t i = 0; i < parts.size(); ++i) {
    Floor floor(parts[i]);
    if (!floor.ok()) {
      out.error = "the floor's navigation mesh did not build";
      return out;
    }
    const long frames = std::min(kPartFrames, out.frames - long(i) * kPartFrames);
    auto t0 = Clock::now();
    for (long f = 0; f < frames; ++f) floor.Frame();
    floorSpent += Clock::now() - t0;
  }
  out.floorSeconds = std::chrono::duration<double>(floorSpent).count();
  return out;
}

void Report(benchmark::State& state, const PlayFigures& f) {
  state.SetIterationTime(f.gameSeconds);
  const double frames = double(std::max(1L, f.frames));
  state.counters["frames"] = frames;
  state.counters["x_realtime"] = frames * kFrame / f.gameSeconds;
  state.counters["game_us"] = f.gameSeconds / frames * 1e6;
  state.counters["floor_us"] = f.floorSeconds / frames * 1e6;
  state.counters["game_vs_floor"] = f.gameSeconds / f.floorSeconds;
  state.counters["agents"] = double(f.agents);
  state.counters["bodies"] = double(f.bodies);
  state.counters["collected"] = f.collected;
}

void BM_FirstLevelPhaseOne(benchmark::State& state) {
  for (auto _ : state) {
    // Phase one lasts well under ten minutes of game time.
    PlayFigures f = Play(nullptr, 60L * 600);
    if (!f.error.empty()) {
      state.SkipWithError(f.error.c_str());
      return;
    }
    Report(state, f);
  }
}
BENCHMARK(BM_FirstLevelPhaseOne)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_StressLevel(benchmark::State& state) {
  StressPlan plan;
  std::string error;
  if (!LoadStressPlan(plan, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    PlayFigures f = Play(&plan, long(std::lround(plan.playSeconds / kFrame)));
    if (!f.error.empty()) {
      state.SkipWithError(f.error.c_str());
      return;
    }
    Report(state, f);
  }
}
BENCHMARK(BM_StressLevel)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(2)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace
