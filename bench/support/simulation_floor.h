#pragma once
// The floor of the simulation benchmark: a level copied as it stands into a bare Bullet world and
// a bare Detour crowd, with no game logic, no components and no engine around them, driven the
// way the engine drives its libraries, so that the game's frame can be set beside the libraries'
// own work on the same bodies and agents.
//
// What it copies: the bodies as the engine builds them (the solid colliders of one rigid body
// together, one shape when a single collider sits at the body's origin, else Bullet's flat
// compound, as the engine's; each static collider and each trigger alone), their motion (static,
// kinematic, dynamic), mass, drag, constraints and gravity, the pairs the game keeps apart
// (layers and pair-wise ignores, as a broadphase filter), and every agent on the same
// navigation mesh with the same crowd parameters.
//
// How it runs, frame by frame, as the engine does:
// - fixed physics steps of 0.02 s for the frame time accumulated; before each, a body whose
//   agent moved it is put where the agent left it (a dynamic one teleported and woken); after
//   each, every awake dynamic body's pose is written back to its object;
// - the wandering agents pick a point in a sphere of radius 8 every 2 s;
// - before the crowd update, an agent whose body was pushed by contacts is moved to where its
//   body went; the crowd moves the agents due (with the game's update focus, in its bands: near
//   agents every frame, the others every second or fourth frame by the frames they owed, one
//   crowd update per number of frames owed with the others parked, as the engine's schedule
//   does); then each agent it moved moves its body's object and turns it towards its velocity at
//   its angular speed for the time it moved.
// So contacts push agents back and agents carry bodies, both ways, as in the game.
// - an insect's body whose agent the crowd moved in a coarse band (out of the camera's sight)
//   leaves the Bullet world until its agent comes within the near band again, when it is put
//   back where its agent carried it, as the game takes such insects out of the simulation.
//
// It is the libraries' share of the game's work, not an exact replay: its bodies do not fall
// into the hole, the hole does not move and the cutter does not switch grounds.

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "insects/insect_display.h"
#include "platform/navigation.h"
#include "platform/navigation/crowd_schedule.h"
#include "platform/navigation/nav_mesh_builder.h"
#include "platform/navigation/update_focus.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace simulation_floor {

constexpr double kFrame = platform::Time::kHeadlessFrameTime;
constexpr float kStep = 0.02f;

// One collider's shape, placed in its body.
struct ShapeSpec {
  platform::Collider::Kind kind = platform::Collider::Kind::Box;
  glm::vec3 halfExtents{0.5f};
  float radius = 0.5f;
  float height = 2.0f;  // capsule, end to end
  int axis = 1;
  std::vector<glm::vec3> vertices;  // mesh, in the body's space
  std::vector<uint32_t> indices;
  bool convex = false;
  glm::vec3 position{0.0f};  // in the body's space
  glm::quat rotation{1, 0, 0, 0};
};

struct BodySpec {
  std::vector<ShapeSpec> shapes;
  std::vector<const platform::Collider*> colliders;  // the game's, while the snapshot is taken
  bool onOwnObject = false;  // its only collider is on the rigid body's own object
  glm::vec3 position{0.0f};
  glm::quat rotation{1, 0, 0, 0};
  enum class Motion { Static, Kinematic, Dynamic } motion = Motion::Static;
  float mass = 1.0f;
  float drag = 0.0f, angularDrag = 0.05f;
  uint32_t constraints = 0;
  bool trigger = false;
  bool useGravity = true;
  // The agent whose object the body is, and how far above the agent the body's origin stands.
  int agent = -1;
  glm::vec3 offset{0.0f};
  bool insect = false;  // its object is an insect, which leaves the simulation out of sight
};

struct AgentSpec {
  glm::vec3 position{0.0f};
  float radius = 0.5f;
  float height = 2.0f;
  float speed = 3.5f;
  float acceleration = 8.0f;
  float angularSpeed = 120.0f;
  bool turns = true;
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

inline float MaxAbs(glm::vec2 v) {
  return std::max(std::abs(v.x), std::abs(v.y));
}

// The collider's shape with its world pose; false for an empty mesh.
inline bool ShapeOf(const platform::Collider& c, ShapeSpec& out, glm::vec3& worldPosition,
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
      out.convex = mesh.convex() || c.attachedRigidbody();
      worldPosition = glm::vec3(0.0f);
      worldRotation = glm::quat(1, 0, 0, 0);
      return true;
    }
    case platform::Collider::Kind::Prism: {
      // The engine's hull of the corners, given as a convex mesh in the world; moved in by the
      // margin the floor's hulls are rounded with, so the rounded prism has the engine's size.
      auto& prism = static_cast<const platform::PrismCollider&>(c);
      std::vector<glm::vec3> corners;
      prism.Corners(scale, CONVEX_DISTANCE_MARGIN, corners);
      const glm::vec3 at = t.TransformPoint(prism.center());
      for (glm::vec3 v : corners) out.vertices.push_back(at + worldRotation * v);
      out.kind = platform::Collider::Kind::Mesh;
      out.convex = true;
      worldPosition = glm::vec3(0.0f);
      worldRotation = glm::quat(1, 0, 0, 0);
      return true;
    }
  }
  worldPosition = t.TransformPoint(centre);
  return true;
}

inline Snapshot TakeSnapshot(const platform::Scene& scene) {
  Snapshot s;
  s.nav = platform::NavigationWorld::Instance().buildSettings();
  s.crowd = platform::NavigationWorld::Instance().crowdSettings();
  std::map<const platform::GameObject*, int> agentOf;
  std::map<const platform::GameObject*, float> baseOffsetOf;
  for (platform::NavMeshAgent* a : scene.FindObjectsOfType<platform::NavMeshAgent>()) {
    if (!a->isActiveAndEnabled() || !a->isOnNavMesh()) continue;
    AgentSpec wanted;
    wanted.position = a->transform().position() - glm::vec3(0, a->baseOffset(), 0);
    wanted.radius = a->radius();
    wanted.height = a->height();
    wanted.speed = a->speed();
    wanted.acceleration = a->acceleration();
    wanted.angularSpeed = a->angularSpeed();
    wanted.turns = a->updateRotation();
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
      if (rb && !b.trigger) {
        const platform::Transform& t = rb->transform();
        b.position = t.position();
        b.rotation = t.rotation();
        b.motion = rb->isKinematic() ? BodySpec::Motion::Kinematic : BodySpec::Motion::Dynamic;
        b.mass = rb->mass();
        b.drag = rb->drag();
        b.angularDrag = rb->angularDrag();
        b.constraints = rb->constraints();
        b.useGravity = rb->useGravity();
        auto agent = agentOf.find(&rb->gameObject());
        if (agent != agentOf.end()) {
          b.agent = agent->second;
          b.offset = b.position - s.agents[size_t(agent->second)].position;
          b.insect = rb->gameObject().GetComponent<game::InsectDisplay>() != nullptr;
        }
        bodyOf[rb] = index;
      } else {
        // A static collider, or a trigger (the engine's ghost objects stand where the collider
        // does and push nothing; one on a rigid body follows it but pairs as it does).
        b.position = at;
        b.rotation = turn;
        if (b.trigger && rb) b.motion = BodySpec::Motion::Kinematic;
      }
      s.bodies.push_back(std::move(b));
    }
    BodySpec& b = s.bodies[size_t(index)];
    const glm::quat inverse = glm::inverse(b.rotation);
    if (shape.kind == platform::Collider::Kind::Mesh) {
      for (glm::vec3& v : shape.vertices) v = inverse * (v - b.position);
    } else {
      shape.position = inverse * (at - b.position);
      shape.rotation = inverse * turn;
    }
    b.onOwnObject = b.shapes.empty() && (!rb || &c->gameObject() == &rb->gameObject());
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

// The pairs Bullet may form: what the layers and ignores allow, and, as in the engine, a pair of
// solids only when one of them moves by itself, a trigger only with something that is not static.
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
    if (x.trigger || y.trigger) {
      return x.motion != BodySpec::Motion::Static || y.motion != BodySpec::Motion::Static;
    }
    return x.motion == BodySpec::Motion::Dynamic || y.motion == BodySpec::Motion::Dynamic;
  }

 private:
  const Snapshot& s_;
};

// Contact points Bullet holds in a world's manifolds: a measure of the work a step did.
inline long ContactPoints(btDispatcher& dispatcher) {
  long points = 0;
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    points += dispatcher.getManifoldByIndexInternal(i)->getNumContacts();
  }
  return points;
}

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
    agents_.resize(s.agents.size());
    for (size_t i = 0; i < s.agents.size(); ++i) {
      const AgentSpec& a = s.agents[i];
      dtCrowdAgentParams p{};
      p.radius = a.radius;
      p.height = std::max(0.01f, a.height);
      p.maxAcceleration = a.acceleration;
      p.maxSpeed = a.speed;
      p.collisionQueryRange = s.crowd.NeighbourRange(p.radius);
      p.pathOptimizationRange = std::max(p.radius * 30.0f, 5.0f);
      p.separationWeight = s.crowd.separationWeight;
      p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
      if (s.crowd.obstacleAvoidance) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
      if (s.crowd.separation) p.updateFlags |= DT_CROWD_SEPARATION;
      p.obstacleAvoidanceType = static_cast<unsigned char>(s.crowd.avoidanceQuality);
      dtPolyRef ref = 0;
      float at[3];
      Agent& agent = agents_[i];
      if (Project(a.position, &ref, at)) agent.index = crowd_->addAgent(at, &p);
      agent.written = glm::vec3(at[0], at[1], at[2]);
      agent.turnRate = glm::radians(a.angularSpeed);
    }
    for (Rider& r : riders_) agents_[size_t(r.agent)].rider = &r;
  }
  ~Floor() {
    for (auto& o : objects_) {
      if (o->getBroadphaseHandle()) world_.removeRigidBody(o.get());
    }
  }
  bool ok() const { return crowd_ != nullptr; }
  long contactPoints() { return ContactPoints(dispatcher_); }

  // One frame; `focus` is the game's update focus in the same frame, or null when it has none.
  void Frame(const platform::NavUpdateFocus* focus = nullptr) {
    for (Rider& r : riders_) {
      if (r.insect) Rest(r, focus && agents_[size_t(r.agent)].interval > 1);
    }
    accumulator_ += kFrame;
    while (accumulator_ + 1e-9 >= kStep) {
      accumulator_ -= kStep;
      for (Rider& r : riders_) {
        if (!r.moved || r.out) continue;
        r.moved = false;
        const btTransform pose(btQuaternion(r.rotation.x, r.rotation.y, r.rotation.z, r.rotation.w),
                               btVector3(r.position.x, r.position.y, r.position.z));
        r.body->setWorldTransform(pose);
        if (r.dynamic) {
          r.body->setInterpolationWorldTransform(pose);
          r.body->activate();
        }
      }
      world_.stepSimulation(kStep, 0, kStep);
      for (Rider& r : riders_) {
        if (!r.dynamic || r.out || !r.body->isActive()) continue;
        const btTransform& pose = r.body->getWorldTransform();
        const btVector3& p = pose.getOrigin();
        const btQuaternion q = pose.getRotation();
        r.position = glm::vec3(p.x(), p.y(), p.z());
        r.rotation = glm::quat(q.w(), q.x(), q.y(), q.z());
        r.pushed = true;
      }
    }
    // The insects' wandering: all of them every 2 s, as they all start at set-up; the first
    // time at once, as the insects of a level in play already walk.
    if (frame_++ % 120 == 0) {
      for (size_t i = 0; i < agents_.size(); ++i) {
        if (agents_[i].index < 0 || !snapshot_.agents[i].wanders) continue;
        const float* p = crowd_->getAgent(agents_[i].index)->npos;
        glm::vec3 target = glm::vec3(p[0], p[1], p[2]) + InsideUnitSphere() * 8.0f;
        dtPolyRef ref = 0;
        float onMesh[3];
        if (Project(target, &ref, onMesh)) {
          crowd_->requestMoveTarget(agents_[i].index, ref, onMesh);
        }
      }
    }
    // Agents follow where contacts pushed their bodies.
    for (Agent& a : agents_) {
      if (a.index < 0 || !a.rider || !a.rider->pushed) continue;
      a.rider->pushed = false;
      const glm::vec3 at = a.rider->position - a.rider->offset;
      if (at.x == a.written.x && at.z == a.written.z) continue;
      dtCrowdAgent* ag = crowd_->getEditableAgent(a.index);
      ag->npos[0] = at.x;
      ag->npos[2] = at.z;
    }
    if (focus) {
      UpdateBanded(*focus);
    } else {
      crowd_->update(float(kFrame), nullptr);
      for (size_t i = 0; i < agents_.size(); ++i) {
        agents_[i].owed = 0;
        agents_[i].interval = 1;
        if (agents_[i].index >= 0) Carry(i, float(kFrame));
      }
    }
  }

 private:
  struct Rider {
    btRigidBody* body;
    int agent;
    bool dynamic;
    glm::vec3 offset;  // from the agent's position to the body's
    glm::vec3 position;
    glm::quat rotation;
    bool moved = false;   // by its agent, since the last step
    bool pushed = false;  // by its body, since the last crowd update
    bool insect = false;
    bool out = false;  // of the Bullet world, while its agent is out of sight
  };
  struct Agent {
    int index = -1;
    Rider* rider = nullptr;
    glm::vec3 written{0.0f};
    float turnRate = 0.0f;  // radians per second
    float turn = -1.0f;     // the largest turn of its last move, radians
    float turnCos = 1.0f;   // and its cosine
    int owed = 0;           // frames since the crowd last moved it
    int due = 0;            // frames it owes when it moves this frame, else 0
    int interval = 1;       // every how many frames the crowd moves it, as of the last frame
  };

  static constexpr int kMaxInterval = platform::CrowdSchedule::kMaxInterval;

  static int IntervalAt(const platform::NavUpdateFocus& f, const float* at) {
    const float dx = at[0] - f.point.x, dz = at[2] - f.point.z;
    const float d2 = dx * dx + dz * dz;
    const float nearRadius = std::max(0.0f, f.nearRadius);
    const float farRadius = std::max(nearRadius, f.farRadius);
    if (d2 <= nearRadius * nearRadius) return 1;
    if (d2 <= farRadius * farRadius) return std::clamp(f.midInterval, 1, kMaxInterval);
    return std::clamp(f.farInterval, 1, kMaxInterval);
  }

  // The engine's banded crowd step on bare Detour: each agent is due when its band's interval
  // comes round (staggered by its crowd slot) or when it owes that many frames; agents owing
  // the same frames move in one crowd update by that time, the other walking ones parked.
  void UpdateBanded(const platform::NavUpdateFocus& focus) {
    ++bandFrame_;
    for (std::vector<size_t>& g : groups_) g.clear();
    bool waiting = false;
    for (size_t i = 0; i < agents_.size(); ++i) {
      Agent& a = agents_[i];
      a.due = 0;
      if (a.index < 0) continue;
      const int interval = IntervalAt(focus, crowd_->getAgent(a.index)->npos);
      a.interval = interval;
      const int owed = std::min(a.owed + 1, kMaxInterval);
      if (owed >= interval || (bandFrame_ + a.index) % interval == 0) {
        a.due = owed;
        a.owed = 0;
        groups_[owed].push_back(i);
      } else {
        a.owed = owed;
        waiting = true;
      }
    }
    int groupCount = 0;
    for (const std::vector<size_t>& g : groups_) groupCount += g.empty() ? 0 : 1;
    for (int owed = 1; owed <= kMaxInterval; ++owed) {
      if (groups_[owed].empty()) continue;
      const float seconds = float(owed * kFrame);
      const bool alone = groupCount == 1 && !waiting;
      if (!alone) {
        for (const Agent& a : agents_) {
          if (a.index < 0 || a.due == owed) continue;
          dtCrowdAgent* ag = crowd_->getEditableAgent(a.index);
          if (ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
          ag->state = DT_CROWDAGENT_STATE_INVALID;
          parked_.push_back(a.index);
        }
      }
      crowd_->update(seconds, nullptr);
      for (int slot : parked_) crowd_->getEditableAgent(slot)->state = DT_CROWDAGENT_STATE_WALKING;
      parked_.clear();
      for (size_t i : groups_[owed]) Carry(i, seconds);
    }
  }

  // Out of the world or back in where its agent carried it, as the game's insects go.
  void Rest(Rider& r, bool rest) {
    if (rest == r.out) return;
    r.out = rest;
    if (rest) {
      world_.removeRigidBody(r.body);
      return;
    }
    const btTransform pose = Pose(r.position, r.rotation);
    r.body->setWorldTransform(pose);
    r.body->setInterpolationWorldTransform(pose);
    world_.addRigidBody(r.body);  // its opt-out flag keeps its own gravity
    if (r.dynamic) r.body->activate(true);
    r.moved = false;
  }

  // The agent carries its body and turns it towards where it goes.
  void Carry(size_t i, float seconds) {
    Agent& a = agents_[i];
    if (!a.rider) return;
    const dtCrowdAgent* ag = crowd_->getAgent(a.index);
    const glm::vec3 pos(ag->npos[0], ag->npos[1], ag->npos[2]);
    Rider& r = *a.rider;
    if (pos != a.written || r.position != pos + r.offset) {
      r.position = pos + r.offset;
      a.written = pos;
      r.moved = true;
    }
    if (snapshot_.agents[i].turns && Turn(a, r, ag->vel[0], ag->vel[2], seconds)) r.moved = true;
  }

  // Turns the body about Y towards the velocity by at most the agent's angular speed.
  static bool Turn(Agent& a, Rider& r, float vx, float vz, float seconds) {
    const float speed2 = vx * vx + vz * vz;
    const float maxTurn = a.turnRate * seconds;
    if (!(maxTurn > 0.0f) || speed2 <= 1e-4f) return false;
    const glm::vec3 f = r.rotation * glm::vec3(0, 0, 1);
    glm::vec2 have(f.x, f.z);
    const float have2 = glm::dot(have, have);
    if (have2 < 1e-8f) return false;
    have *= 1.0f / std::sqrt(have2);
    const glm::vec2 want = glm::vec2(vx, vz) * (1.0f / std::sqrt(speed2));
    const float c = glm::dot(have, want);
    const float s = want.x * have.y - want.y * have.x;
    if (c > 0.0f && std::abs(s) < 1e-6f) return false;
    if (maxTurn != a.turn) {
      a.turn = maxTurn;
      a.turnCos = maxTurn >= glm::pi<float>() ? -1.0f : std::cos(maxTurn);
    }
    const float sign = s < 0.0f ? -1.0f : 1.0f;
    glm::quat turn;
    if (c < a.turnCos) {
      turn = glm::angleAxis(sign * a.turn, glm::vec3(0, 1, 0));
    } else {
      turn = glm::quat(std::sqrt(std::max(0.0f, (1.0f + c) * 0.5f)), 0.0f,
                       sign * std::sqrt(std::max(0.0f, (1.0f - c) * 0.5f)), 0.0f);
    }
    r.rotation = glm::normalize(turn * r.rotation);
    return true;
  }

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
      case platform::Collider::Kind::Prism:
        break;  // the snapshot gives a prism as its convex mesh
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
        if (s.convex) {
          auto hull = std::make_unique<btConvexHullShape>();
          for (glm::vec3 v : s.vertices) hull->addPoint(btVector3(v.x, v.y, v.z), false);
          hull->recalcLocalAabb();
          return hull;
        }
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

  // Drag as the engine converts it: each step keeps 1 / (1 + drag * dt).
  static btScalar ToDamping(float drag) {
    if (!(drag > 0.0f)) return 0.0f;
    const double dt = kStep;
    const double keep = 1.0 / (1.0 + double(drag) * dt);
    return btScalar(std::clamp(1.0 - std::pow(keep, 1.0 / dt), 0.0, 1.0));
  }

  void AddBody(const BodySpec& b, int index) {
    btCollisionShape* shape = nullptr;
    btTransform pose = Pose(b.position, b.rotation);
    const ShapeSpec& first = b.shapes.front();
    const bool plain = first.position == glm::vec3(0.0f) &&
                       first.rotation == glm::quat(1, 0, 0, 0) && b.onOwnObject;
    if (b.shapes.size() == 1 && (plain || b.motion == BodySpec::Motion::Static || b.trigger)) {
      shapes_.push_back(MakeShape(first));
      shape = shapes_.back().get();
      if (first.kind != platform::Collider::Kind::Mesh) {
        pose = pose * Pose(first.position, first.rotation);
      }
    } else {
      // The engine's flat list: few children test faster without Bullet's per-compound tree.
      auto compound = std::make_unique<btCompoundShape>(false, int(b.shapes.size()));
      for (const ShapeSpec& child : b.shapes) {
        shapes_.push_back(MakeShape(child));
        compound->addChildShape(Pose(child.position, child.rotation), shapes_.back().get());
      }
      shape = compound.get();
      shapes_.push_back(std::move(compound));
    }
    const bool dynamic = b.motion == BodySpec::Motion::Dynamic;
    btVector3 inertia(0, 0, 0);
    const float mass = dynamic ? std::max(1e-7f, b.mass) : 0.0f;
    if (dynamic) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = pose;
    auto body = std::make_unique<btRigidBody>(info);
    body->setUserIndex(index);
    body->setSleepingThresholds(0.1f, 0.1f);
    body->setDamping(ToDamping(b.drag), ToDamping(b.angularDrag));
    const uint32_t k = b.constraints;
    body->setLinearFactor(btVector3((k & platform::kFreezePositionX) ? 0 : 1,
                                    (k & platform::kFreezePositionY) ? 0 : 1,
                                    (k & platform::kFreezePositionZ) ? 0 : 1));
    body->setAngularFactor(btVector3((k & platform::kFreezeRotationX) ? 0 : 1,
                                     (k & platform::kFreezeRotationY) ? 0 : 1,
                                     (k & platform::kFreezeRotationZ) ? 0 : 1));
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
    if (b.motion != BodySpec::Motion::Static && b.agent >= 0 && !b.trigger) {
      riders_.push_back({body.get(), b.agent, dynamic, b.offset, b.position, b.rotation});
      riders_.back().insect = b.insect;
    }
    objects_.push_back(std::move(body));
  }

  // The engine's room in Bullet's pools: two manifolds and three algorithms per collider.
  static btDefaultCollisionConstructionInfo PoolSizes(const Snapshot& s) {
    int shapes = 0;
    for (const BodySpec& b : s.bodies) shapes += int(b.shapes.size());
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize =
        std::max(info.m_defaultMaxPersistentManifoldPoolSize, 2 * shapes);
    info.m_defaultMaxCollisionAlgorithmPoolSize =
        std::max(info.m_defaultMaxCollisionAlgorithmPoolSize, 3 * shapes);
    return info;
  }

  const Snapshot& snapshot_;
  FloorPairs pairs_;
  btDefaultCollisionConfiguration configuration_{PoolSizes(snapshot_)};
  btCollisionDispatcher dispatcher_{&configuration_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
  std::vector<std::unique_ptr<btTriangleIndexVertexArray>> meshes_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btRigidBody>> objects_;
  std::vector<Rider> riders_;  // complete before the agents point into it
  platform::NavMeshHandle mesh_;
  platform::CrowdHandle crowd_;
  platform::NavQueryHandle query_;
  dtQueryFilter filter_;
  std::vector<Agent> agents_;
  std::mt19937 random_{1};
  double accumulator_ = 0;
  long frame_ = 0;
  long bandFrame_ = 0;
  std::vector<size_t> groups_[kMaxInterval + 1];  // due agents by the frames they owe
  std::vector<int> parked_;
};

}  // namespace simulation_floor
