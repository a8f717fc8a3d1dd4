#pragma once
// The navigation mesh of a scene and the crowd that moves its agents: one of the scene's systems,
// made when the scene first asks for it and destroyed when the scene unloads, so nothing of one
// scene's mesh, crowd or agents carries into the next.
//
// The scene loader builds the mesh while a scene loads (Build or BuildForScene, best after the
// objects exist and before the load closes, so agents are placed as they are enabled). A later
// build replaces the mesh and places every enabled agent again. When agents exist and nothing
// was built, the first frame builds the flat default (100 x 100 around the origin).
//
// A mesh built for a scene follows its ground: when a NavMeshSurface or NavMeshObstacle is
// enabled or disabled later (a level that switches from one set of ground to another), the next
// per-frame step builds the mesh again from the surfaces and obstacles enabled then, if they
// differ from what the mesh was built from.
//
// Install adds the per-frame step to the engine's Navigation phase (after the tweens, before
// LateUpdate): every enabled agent takes what other code did to its transform since the last
// frame (a small move slides it along the mesh, a jump of more than two units re-places it
// there), the crowd advances by the frame time (with an update focus, only the agents due, by
// the time they owe: crowd_schedule.h), then each agent it moved writes its position and heading
// to its object. One thread, no clock of its own: the same frames give the same motion.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/navigation/crowd_schedule.h"
#include "platform/navigation/crowd_settings.h"
#include "platform/navigation/detour_handles.h"
#include "platform/navigation/nav_mesh_build_settings.h"
#include "platform/navigation/update_focus.h"
#include "platform/scene/scene_systems.h"

namespace platform {

class Engine;
class NavMeshAgent;
class NavMeshObstacle;
class NavMeshSurface;
class Scene;

// One edge of a mesh polygon, for drawing the mesh. `outline`: the edge borders no other
// polygon (the mesh's outline and the holes round obstacles).
struct NavDebugLine {
  glm::vec3 from{0.0f};
  glm::vec3 to{0.0f};
  bool outline = false;
};

class NavigationWorld : public SceneSystem {
 public:
  NavigationWorld() = default;
  ~NavigationWorld() override;

  // The navigation of the active scene (while no scene runs, a world that belongs to none).
  static NavigationWorld& Instance();
  // The navigation of `scene`, made when it has none yet.
  static NavigationWorld& Of(const Scene& scene);

  // Adds the per-frame step to the engine's Navigation phase; once per engine. Returns the hook.
  static int Install(Engine& engine);

  // Builds the active scene's mesh from the settings (empty ground: the flat default) and
  // re-places every enabled agent. On bad settings: one log line, false, and no mesh until the next
  // build.
  static bool Build(const NavMeshBuildSettings& settings = {});
  // `base` with the ground of the scene's active NavMeshSurface components (when it has any)
  // and the footprints of its active NavMeshObstacle components added.
  static NavMeshBuildSettings SettingsForScene(const Scene& scene, NavMeshBuildSettings base = {});
  // Builds from SettingsForScene and keeps the mesh following the scene's surfaces and
  // obstacles as they are enabled and disabled (see above).
  static bool BuildForScene(const Scene& scene, NavMeshBuildSettings base = {});

  // Builds again now if the enabled surfaces and obstacles differ from those of the last scene
  // build (the per-frame step calls it). True when it built.
  bool RebuildIfGroundChanged();

  // Drops the mesh; enabled agents stay off the mesh until the next build.
  void Clear();
  bool hasMesh() const { return mesh_ != nullptr; }
  const NavMeshBuildSettings& buildSettings() const { return settings_; }
  int polygonCount() const;

  const CrowdSettings& crowdSettings() const { return crowdSettings_; }
  // Applies to every agent at once.
  void SetCrowdSettings(const CrowdSettings& settings);

  // Agents far from the focus move less often (see update_focus.h); until it is set or after it
  // is cleared, every agent moves every frame.
  void SetUpdateFocus(const NavUpdateFocus& focus) { schedule_.SetFocus(focus); }
  void ClearUpdateFocus() { schedule_.ClearFocus(); }
  bool hasUpdateFocus() const { return schedule_.focused(); }
  // The focus as the schedule holds it (its bounds applied); null when there is none.
  const NavUpdateFocus* updateFocus() const {
    return schedule_.focused() ? &schedule_.focus() : nullptr;
  }

  // The per-frame step (what the hook runs).
  void Update(float dt);

  // The nearest mesh point within `halfExtents` of `point` (a box around it); false when none.
  bool SamplePosition(glm::vec3 point, glm::vec3 halfExtents, glm::vec3* onMesh) const;
  // Every polygon edge once.
  std::vector<NavDebugLine> DebugLines() const;

  // Enabled agents.
  int agentCount() const { return static_cast<int>(agents_.size()); }
  // Agents the crowd holds at most before it grows.
  int crowdCapacity() const { return capacity_; }

  NavigationWorld(const NavigationWorld&) = delete;
  NavigationWorld& operator=(const NavigationWorld&) = delete;

 private:
  friend class NavMeshAgent;
  friend class NavMeshSurface;
  friend class NavMeshObstacle;

  bool BuildNow(const NavMeshBuildSettings& settings);
  // The default mesh when agents want one and nothing was built (or the last build failed).
  bool EnsureMesh();
  void MakeCrowd(int capacity);

  // Surfaces and obstacles, while enabled.
  template <class T>
  void Track(std::vector<T*>& list, T* source, bool on);
  NavMeshBuildSettings FromTrackedSources() const;

  void Register(NavMeshAgent& agent);
  void Unregister(NavMeshAgent& agent);
  // Puts the agent on the mesh point nearest `position` and moves its object there.
  bool Place(NavMeshAgent& agent, glm::vec3 position);
  void RemoveFromCrowd(NavMeshAgent& agent);
  // Projects `target` onto the mesh as the agent's destination and, when `plan`, hands it to the
  // crowd; false (destination unchanged) when no mesh point is near it.
  bool RequestMove(NavMeshAgent& agent, glm::vec3 target, bool plan);
  void PushParameters(NavMeshAgent& agent);
  void Halt(NavMeshAgent& agent);
  void BeforeStep(NavMeshAgent& agent);
  void AfterStep(NavMeshAgent& agent, float dt);
  // The turn about world Y that brings `rotation`'s heading towards `velocity` (x, z), by at
  // most the agent's angular speed; false when none is due.
  static bool HeadingTurn(NavMeshAgent& agent, const glm::quat& rotation, glm::vec2 velocity,
                          float dt, glm::quat* turn);

  NavMeshBuildSettings settings_;
  CrowdSettings crowdSettings_;
  // Declared so that the crowd (which points into the mesh) goes first.
  NavMeshHandle mesh_;
  NavQueryHandle query_;
  CrowdHandle crowd_;
  int capacity_ = 0;
  bool buildFailed_ = false;
  std::vector<NavMeshAgent*> agents_;
  std::vector<NavMeshSurface*> surfaces_;
  std::vector<NavMeshObstacle*> obstacles_;
  // The last build was a scene's: `base_` is what it added the scene's sources to.
  bool followsScene_ = false;
  bool sourcesChanged_ = false;
  NavMeshBuildSettings base_;
  CrowdSchedule schedule_;
  std::vector<CrowdSchedule::Moved> moved_;  // the agents the last step moved
};

}  // namespace platform
