#include "platform/navigation/navigation_world.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_builder.h"
#include "platform/navigation/nav_mesh_obstacle.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/scene_loading.h"

namespace platform {
namespace {

// Search nodes of the world's own query (projections and placements need few).
constexpr int kQueryNodes = 2048;
// An outside move of an agent's object by more than this re-places the agent there instead of
// sliding it along the mesh.
constexpr float kFollowLimit = 2.0f;
// Arrival tolerance when the stopping distance is 0: the crowd slows down towards the end of a
// path and would creep forever.
constexpr float kArrivalTolerance = 0.02f;
// Below this speed (units per second) an agent keeps its heading.
constexpr float kTurnMinSpeed = 0.01f;

glm::vec3 ToGlm(const float* v) {
  return {v[0], v[1], v[2]};
}

dtCrowdAgentParams MakeParams(NavMeshAgent& agent, const CrowdSettings& crowd) {
  dtCrowdAgentParams p{};
  p.radius = std::max(0.0f, agent.radius());
  p.height = std::max(0.01f, agent.height());
  p.maxAcceleration = std::max(0.0f, agent.acceleration());
  p.maxSpeed = std::max(0.0f, agent.speed());
  p.collisionQueryRange = crowd.NeighbourRange(p.radius);
  p.pathOptimizationRange = std::max(p.radius * 30.0f, 5.0f);
  p.separationWeight = crowd.separationWeight;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  if (crowd.obstacleAvoidance) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
  if (crowd.separation) p.updateFlags |= DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = static_cast<unsigned char>(crowd.avoidanceQuality);
  p.queryFilterType = 0;
  p.userData = &agent;
  return p;
}

bool SameGround(const NavGround& a, const NavGround& b) {
  return a.corners == b.corners;
}

bool SameObstacle(const NavObstacle& a, const NavObstacle& b) {
  return a.polygon == b.polygon && a.circleCentre == b.circleCentre &&
         a.circleRadius == b.circleRadius && a.minY == b.minY && a.maxY == b.maxY;
}

// The same pieces in any order (sources register in enable order, a scene lists them in its
// own order).
template <class T, class Same>
bool SamePieces(const std::vector<T>& a, const std::vector<T>& b, Same same) {
  if (a.size() != b.size()) return false;
  std::vector<bool> used(b.size(), false);
  for (const T& x : a) {
    bool found = false;
    for (size_t i = 0; i < b.size() && !found; ++i) {
      if (!used[i] && same(x, b[i])) used[i] = found = true;
    }
    if (!found) return false;
  }
  return true;
}

}  // namespace

NavigationWorld& NavigationWorld::Instance() {
  if (Scene* scene = SceneManager::Instance().activeScene()) return Of(*scene);
  // Before the first scene and after the last; never destroyed, like the statics that call it.
  static NavigationWorld* none = new NavigationWorld;
  return *none;
}

NavigationWorld& NavigationWorld::Of(const Scene& scene) {
  return scene.systems().Obtain<NavigationWorld>();
}

NavigationWorld::~NavigationWorld() {
  // Agents that outlive the world (static teardown) must not reach back into it.
  for (NavMeshAgent* a : agents_) {
    a->worldSlot_ = -1;
    a->crowdIndex_ = -1;
    a->world_ = nullptr;
  }
  agents_.clear();
  crowd_.reset();
}

int NavigationWorld::Install(Engine& engine) {
  return engine.AddHook(FramePhase::Navigation, [](double dt) {
    Scene* scene = SceneManager::Instance().activeScene();
    NavigationWorld* world = scene ? scene->systems().Find<NavigationWorld>() : nullptr;
    if (world) world->Update(static_cast<float>(dt));
  });
}

bool NavigationWorld::Build(const NavMeshBuildSettings& settings) {
  NavigationWorld& world = Instance();
  world.followsScene_ = false;
  return world.BuildNow(settings);
}

bool NavigationWorld::BuildForScene(const Scene& scene, NavMeshBuildSettings base) {
  NavigationWorld& world = Of(scene);
  NavMeshBuildSettings settings = SettingsForScene(scene, base);
  world.base_ = std::move(base);
  world.followsScene_ = true;
  world.sourcesChanged_ = false;
  return world.BuildNow(settings);
}

template <class T>
void NavigationWorld::Track(std::vector<T*>& list, T* source, bool on) {
  auto it = std::find(list.begin(), list.end(), source);
  if (on == (it != list.end())) return;
  if (on) {
    list.push_back(source);
  } else {
    list.erase(it);
  }
  sourcesChanged_ = true;
}

template void NavigationWorld::Track(std::vector<NavMeshSurface*>&, NavMeshSurface*, bool);
template void NavigationWorld::Track(std::vector<NavMeshObstacle*>&, NavMeshObstacle*, bool);

NavMeshBuildSettings NavigationWorld::FromTrackedSources() const {
  NavMeshBuildSettings settings = base_;
  for (const NavMeshSurface* surface : surfaces_) settings.ground.push_back(surface->Ground());
  for (const NavMeshObstacle* obstacle : obstacles_) {
    settings.obstacles.push_back(obstacle->Footprint());
  }
  return settings;
}

bool NavigationWorld::RebuildIfGroundChanged() {
  if (!sourcesChanged_) return false;
  sourcesChanged_ = false;
  if (!followsScene_) return false;
  NavMeshBuildSettings settings = FromTrackedSources();
  if (SamePieces(settings.ground, settings_.ground, SameGround) &&
      SamePieces(settings.obstacles, settings_.obstacles, SameObstacle)) {
    return false;
  }
  return BuildNow(settings);
}

NavMeshBuildSettings NavigationWorld::SettingsForScene(const Scene& scene,
                                                       NavMeshBuildSettings base) {
  for (NavMeshSurface* surface : scene.FindObjectsOfType<NavMeshSurface>()) {
    if (surface->enabled()) base.ground.push_back(surface->Ground());
  }
  for (NavMeshObstacle* obstacle : scene.FindObjectsOfType<NavMeshObstacle>()) {
    if (obstacle->enabled()) base.obstacles.push_back(obstacle->Footprint());
  }
  return base;
}

bool NavigationWorld::BuildNow(const NavMeshBuildSettings& settings) {
  for (NavMeshAgent* a : agents_) a->crowdIndex_ = -1;
  crowd_.reset();
  query_.reset();
  mesh_.reset();
  settings_ = settings;

  std::string error;
  NavMeshHandle mesh = NavMeshBuilder::Build(settings, &error);
  NavQueryHandle query(mesh ? dtAllocNavMeshQuery() : nullptr);
  if (mesh && (!query || dtStatusFailed(query->init(mesh.get(), kQueryNodes)))) {
    mesh.reset();
    error = "Detour could not make a query for the mesh";
  }
  if (!mesh) {
    buildFailed_ = true;
    Log::Write("Navigation mesh not built: " + error);
    for (NavMeshAgent* a : agents_) {
      a->hasPath_ = false;
    }
    return false;
  }
  buildFailed_ = false;
  mesh_ = std::move(mesh);
  query_ = std::move(query);
  // The capacity depends only on the agents now enabled, so a scene runs the same however many
  // agents earlier scenes had (the crowd's neighbour grid is sized by it).
  int capacity = std::max(crowdSettings_.initialCapacity, 1);
  while (capacity < int(agents_.size())) capacity *= 2;
  MakeCrowd(capacity);
  // Ordered walk: a placement may grow the crowd, which re-adds the agents already placed.
  for (size_t i = 0; i < agents_.size(); ++i) {
    NavMeshAgent& a = *agents_[i];
    Place(a, a.transform().position() - glm::vec3(0, a.baseOffset_, 0));
  }
  return true;
}

bool NavigationWorld::EnsureMesh() {
  if (mesh_) return true;
  if (buildFailed_) return false;
  NavMeshBuildSettings defaults;
  defaults.agentRadius = settings_.agentRadius;
  return BuildNow(defaults);
}

void NavigationWorld::Clear() {
  for (NavMeshAgent* a : agents_) {
    a->crowdIndex_ = -1;
    a->hasPath_ = false;
  }
  crowd_.reset();
  query_.reset();
  mesh_.reset();
  buildFailed_ = false;
  followsScene_ = false;
  sourcesChanged_ = false;
}

int NavigationWorld::polygonCount() const {
  if (!mesh_) return 0;
  const dtNavMesh& mesh = *mesh_;
  int count = 0;
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    if (tile && tile->header) count += tile->header->polyCount;
  }
  return count;
}

void NavigationWorld::MakeCrowd(int capacity) {
  // Where the placed agents stand and how fast they go, to carry them into the new crowd.
  struct Carried {
    NavMeshAgent* agent;
    glm::vec3 position;
    glm::vec3 velocity;
  };
  std::vector<Carried> carried;
  if (crowd_) {
    for (NavMeshAgent* a : agents_) {
      if (a->crowdIndex_ < 0) continue;
      const dtCrowdAgent* ag = crowd_->getAgent(a->crowdIndex_);
      carried.push_back({a, ToGlm(ag->npos), ToGlm(ag->vel)});
      a->crowdIndex_ = -1;
    }
  }
  crowd_.reset(dtAllocCrowd());
  capacity_ = capacity;
  if (!crowd_ || !crowd_->init(capacity, crowdSettings_.maxAgentRadius, mesh_.get())) {
    // Only when out of memory: no agent is placed until the next build.
    crowd_.reset();
    capacity_ = 0;
    Log::Write("Navigation crowd could not be made for " + std::to_string(capacity) + " agents");
    return;
  }
  // Detour's sampling presets, coarse to fine.
  static constexpr unsigned char kDivs[4] = {5, 5, 7, 7};
  static constexpr unsigned char kRings[4] = {2, 2, 2, 3};
  static constexpr unsigned char kDepth[4] = {1, 2, 3, 3};
  for (int i = 0; i < 4; ++i) {
    dtObstacleAvoidanceParams p = *crowd_->getObstacleAvoidanceParams(0);
    p.velBias = 0.5f;
    p.adaptiveDivs = kDivs[i];
    p.adaptiveRings = kRings[i];
    p.adaptiveDepth = kDepth[i];
    crowd_->setObstacleAvoidanceParams(i, &p);
  }
  for (const Carried& c : carried) {
    if (Place(*c.agent, c.position)) {
      dtVcopy(crowd_->getEditableAgent(c.agent->crowdIndex_)->vel, &c.velocity.x);
    }
  }
}

void NavigationWorld::SetCrowdSettings(const CrowdSettings& settings) {
  crowdSettings_ = settings;
  crowdSettings_.avoidanceQuality = std::clamp(settings.avoidanceQuality, 0, 3);
  for (NavMeshAgent* a : agents_) PushParameters(*a);
}

void NavigationWorld::Register(NavMeshAgent& agent) {
  if (agent.worldSlot_ >= 0) return;
  agent.worldSlot_ = int(agents_.size());
  agent.world_ = this;
  agents_.push_back(&agent);
  agent.stopped_ = false;
  agent.hasPath_ = false;
  if (mesh_) Place(agent, agent.transform().position() - glm::vec3(0, agent.baseOffset_, 0));
}

void NavigationWorld::Unregister(NavMeshAgent& agent) {
  if (agent.worldSlot_ < 0) return;
  RemoveFromCrowd(agent);
  const size_t slot = size_t(agent.worldSlot_);
  agents_[slot] = agents_.back();
  agents_[slot]->worldSlot_ = int(slot);
  agents_.pop_back();
  agent.worldSlot_ = -1;
  agent.world_ = nullptr;
  agent.hasPath_ = false;
}

void NavigationWorld::RemoveFromCrowd(NavMeshAgent& agent) {
  if (agent.crowdIndex_ >= 0 && crowd_) crowd_->removeAgent(agent.crowdIndex_);
  agent.crowdIndex_ = -1;
}

bool NavigationWorld::SamplePosition(glm::vec3 point, glm::vec3 halfExtents,
                                     glm::vec3* onMesh) const {
  if (!query_) return false;
  dtQueryFilter filter;
  dtPolyRef ref = 0;
  float nearest[3];
  if (dtStatusFailed(query_->findNearestPoly(&point.x, &halfExtents.x, &filter, &ref, nearest)) ||
      ref == 0) {
    return false;
  }
  if (onMesh) *onMesh = ToGlm(nearest);
  return true;
}

bool NavigationWorld::Place(NavMeshAgent& agent, glm::vec3 position) {
  RemoveFromCrowd(agent);
  if (!crowd_) return false;
  const glm::vec3 extents(settings_.destinationSearchRadius, settings_.destinationSearchHeight,
                          settings_.destinationSearchRadius);
  glm::vec3 onMesh;
  if (!SamplePosition(position, extents, &onMesh)) {
    Log::Write("NavMeshAgent on '" + agent.gameObject().name() +
               "' is not near the navigation mesh and stays off it");
    agent.hasPath_ = false;
    return false;
  }
  const dtCrowdAgentParams params = MakeParams(agent, crowdSettings_);
  int index = crowd_->addAgent(&onMesh.x, &params);
  if (index < 0) {
    MakeCrowd(capacity_ * 2);
    if (!crowd_) return false;
    index = crowd_->addAgent(&onMesh.x, &params);
    if (index < 0) return false;
  }
  agent.crowdIndex_ = index;
  agent.owedFrames_ = 0;
  Transform& t = agent.transform();
  t.SetPosition(onMesh + glm::vec3(0, agent.baseOffset_, 0));
  agent.written_ = onMesh;
  agent.writtenVersion_ = t.worldVersion();
  if (agent.hasPath_ && !agent.stopped_) {
    agent.hasPath_ = RequestMove(agent, agent.destination_, true);
  }
  return true;
}

void NavigationWorld::PushParameters(NavMeshAgent& agent) {
  if (agent.crowdIndex_ < 0 || !crowd_) return;
  const dtCrowdAgentParams p = MakeParams(agent, crowdSettings_);
  crowd_->updateAgentParameters(agent.crowdIndex_, &p);
}

bool NavigationWorld::RequestMove(NavMeshAgent& agent, glm::vec3 target, bool plan) {
  if (agent.crowdIndex_ < 0 || !crowd_) return false;
  const glm::vec3 extents(settings_.destinationSearchRadius, settings_.destinationSearchHeight,
                          settings_.destinationSearchRadius);
  dtQueryFilter filter;
  dtPolyRef ref = 0;
  float nearest[3];
  if (dtStatusFailed(query_->findNearestPoly(&target.x, &extents.x, &filter, &ref, nearest)) ||
      ref == 0) {
    return false;
  }
  if (plan && !crowd_->requestMoveTarget(agent.crowdIndex_, ref, nearest)) return false;
  agent.destination_ = ToGlm(nearest);
  return true;
}

void NavigationWorld::Halt(NavMeshAgent& agent) {
  if (agent.crowdIndex_ < 0 || !crowd_) return;
  crowd_->resetMoveTarget(agent.crowdIndex_);
  dtCrowdAgent* ag = crowd_->getEditableAgent(agent.crowdIndex_);
  dtVset(ag->vel, 0, 0, 0);
  dtVset(ag->nvel, 0, 0, 0);
  dtVset(ag->dvel, 0, 0, 0);
}

void NavigationWorld::Update(float dt) {
  RebuildIfGroundChanged();
  if (agents_.empty() || dt <= 0.0f) return;
  if (!EnsureMesh() || !crowd_) return;
  // Every agent, every frame, each a few reads on its own part of the heap: asking for the
  // agent a few ahead, and for the transform of the one next but one, hides most of the wait.
  const size_t n = agents_.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + 4 < n) __builtin_prefetch(agents_[i + 4]);
    if (i + 2 < n) __builtin_prefetch(&agents_[i + 2]->transform());
    BeforeStep(*agents_[i]);
  }
  schedule_.Step(*crowd_, agents_, dt, moved_);
  const size_t moved = moved_.size();
  for (size_t i = 0; i < moved; ++i) {
    if (i + 4 < moved) __builtin_prefetch(moved_[i + 4].agent);
    if (i + 2 < moved) __builtin_prefetch(&moved_[i + 2].agent->transform());
    AfterStep(*moved_[i].agent, moved_[i].seconds);
  }
}

void NavigationWorld::BeforeStep(NavMeshAgent& agent) {
  Transform& t = agent.transform();
  if (t.worldVersion() == agent.writtenVersion_) {
    if (agent.crowdIndex_ >= 0) return;
  }
  const glm::vec3 at = t.position() - glm::vec3(0, agent.baseOffset_, 0);
  if (agent.crowdIndex_ < 0) {
    // Off the mesh (it was not near it when enabled): nothing to follow.
    agent.writtenVersion_ = t.worldVersion();
    return;
  }
  const float dx = at.x - agent.written_.x;
  const float dz = at.z - agent.written_.z;
  const float moved = dx * dx + dz * dz;
  if (moved > kFollowLimit * kFollowLimit) {
    Place(agent, at);
  } else if (moved > 0.0f) {
    // The crowd slides the agent from where it was to here along the mesh in its step.
    dtCrowdAgent* ag = crowd_->getEditableAgent(agent.crowdIndex_);
    ag->npos[0] = at.x;
    ag->npos[2] = at.z;
  }
}

void NavigationWorld::AfterStep(NavMeshAgent& agent, float dt) {
  if (agent.crowdIndex_ < 0) return;
  dtCrowdAgent* ag = crowd_->getEditableAgent(agent.crowdIndex_);

  if (agent.hasPath_ && !agent.stopped_) {
    if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED ||
        ag->targetState == DT_CROWDAGENT_TARGET_NONE) {
      agent.hasPath_ = false;
    } else {
      // Along the corners the crowd steers by; past the last one that is not the path's end, the
      // straight line to the destination.
      float remaining = 0.0f;
      glm::vec3 from = ToGlm(ag->npos);
      bool reachesEnd = false;
      for (int i = 0; i < ag->ncorners; ++i) {
        const glm::vec3 corner = ToGlm(&ag->cornerVerts[i * 3]);
        remaining += glm::distance(from, corner);
        from = corner;
        if (ag->cornerFlags[i] & DT_STRAIGHTPATH_END) reachesEnd = true;
      }
      if (!reachesEnd) remaining += glm::distance(from, ToGlm(ag->corridor.getTarget()));
      agent.remaining_ = remaining;
      // Only a complete plan can arrive; a pending one ends short of the destination.
      if (reachesEnd && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
          remaining <= std::max(agent.stoppingDistance_, kArrivalTolerance)) {
        Halt(agent);
        agent.hasPath_ = false;
        agent.remaining_ = 0.0f;
      }
    }
  }

  // One write of position and heading together, so the object's subtree (and the physics sync
  // that checks its colliders against it) sees one change a frame, not two. Root objects (the
  // usual case) are written through their local pose, which skips the world matrix the
  // world-space calls would rebuild.
  Transform& t = agent.transform();
  const bool root = t.parent() == nullptr;
  const glm::vec3 pos = ToGlm(ag->npos);
  const glm::vec3 p = pos + glm::vec3(0, agent.baseOffset_, 0);
  // Written again after any outside move, unless that move already left it there.
  const bool place = (pos != agent.written_ || t.worldVersion() != agent.writtenVersion_) &&
                     (root ? t.localPosition() : t.position()) != p;
  glm::quat rot = root ? t.localRotation() : t.rotation();
  glm::quat turn;
  const bool turns = agent.updateRotation_ &&
                     HeadingTurn(agent, rot, glm::vec2(ag->vel[0], ag->vel[2]), dt, &turn);
  if (turns) rot = glm::normalize(turn * rot);
  if (place && turns) {
    root ? t.SetLocalPositionAndRotation(p, rot) : t.SetPositionAndRotation(p, rot);
  } else if (place) {
    root ? t.SetLocalPosition(p) : t.SetPosition(p);
  } else if (turns) {
    root ? t.SetLocalRotation(rot) : t.SetRotation(rot);
  }
  agent.written_ = pos;
  agent.writtenVersion_ = t.worldVersion();
}

bool NavigationWorld::HeadingTurn(NavMeshAgent& agent, const glm::quat& rotation,
                                  glm::vec2 velocity, float dt, glm::quat* turn) {
  const float maxTurn = glm::radians(agent.angularSpeed_) * dt;
  const float speed2 = glm::dot(velocity, velocity);
  if (!(maxTurn > 0.0f) || speed2 <= kTurnMinSpeed * kTurnMinSpeed) return false;
  const glm::vec3 f = rotation * glm::vec3(0, 0, 1);
  glm::vec2 have(f.x, f.z);  // (x, z): the heading is atan2(x, z)
  const float have2 = glm::dot(have, have);
  if (have2 < 1e-8f) return false;  // facing straight up or down: no heading to turn
  have *= 1.0f / std::sqrt(have2);
  const glm::vec2 want = velocity * (1.0f / std::sqrt(speed2));
  // Cosine and sine of the turn from `have` to `want`; positive turns +Z towards +X.
  const float c = glm::dot(have, want);
  const float s = want.x * have.y - want.y * have.x;
  if (c > 0.0f && std::abs(s) < 1e-6f) return false;
  // The limit's cosine is cached: with a fixed frame time it never changes.
  if (maxTurn != agent.turnLimit_) {
    agent.turnLimit_ = maxTurn;
    agent.turnLimitCos_ = maxTurn >= glm::pi<float>() ? -1.0f : std::cos(maxTurn);
  }
  const float sign = s < 0.0f ? -1.0f : 1.0f;
  if (c < agent.turnLimitCos_) {
    *turn = glm::angleAxis(sign * maxTurn, glm::vec3(0, 1, 0));
  } else {
    // The half-angle rotation straight from the cosine, without trigonometry.
    *turn = glm::quat(std::sqrt(std::max(0.0f, (1.0f + c) * 0.5f)), 0.0f,
                      sign * std::sqrt(std::max(0.0f, (1.0f - c) * 0.5f)), 0.0f);
  }
  return true;
}

std::vector<NavDebugLine> NavigationWorld::DebugLines() const {
  std::vector<NavDebugLine> lines;
  if (!mesh_) return lines;
  const dtNavMesh& mesh = *mesh_;
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    if (!tile || !tile->header) continue;
    for (int p = 0; p < tile->header->polyCount; ++p) {
      const dtPoly& poly = tile->polys[p];
      if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
      for (int j = 0; j < poly.vertCount; ++j) {
        const unsigned short nei = poly.neis[j];
        const bool outline = nei == 0 || (nei & DT_EXT_LINK);
        // An inner edge is shared by two polygons: the one with the lower index draws it.
        if (!outline && int(nei) - 1 < p) continue;
        const float* a = &tile->verts[poly.verts[j] * 3];
        const float* b = &tile->verts[poly.verts[(j + 1) % poly.vertCount] * 3];
        lines.push_back({ToGlm(a), ToGlm(b), outline});
      }
    }
  }
  return lines;
}

}  // namespace platform
