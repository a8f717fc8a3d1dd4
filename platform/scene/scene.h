#pragma once
// A scene owns its objects and drives their lifecycle. Scene order is the order of the root
// objects, each followed by its descendants depth-first.
//
// Loading runs in two passes so that every creation step precedes every enable step: while a
// load (or a template copy) is open, adding components and activating objects calls nothing; when
// it closes, every component on an active object wakes (Awake, scene order), then every enabled
// one is enabled (OnEnable) in execution order, ties in scene order.

#include <deque>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/scene/scene_systems.h"
#include "platform/scene/weak.h"

namespace platform {

class Scene {
 public:
  // A dormant scene never runs callbacks: it holds templates, which are only copied from.
  explicit Scene(std::string name, int buildIndex = -1, bool dormant = false);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  bool dormant() const { return dormant_; }

  GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
  // Deep copy of `original` (from any scene) with its components; references inside the copy
  // that pointed into the original point into the copy.
  GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject& Instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation,
                          Transform* parent = nullptr);
  // Deferred to the end of the frame, with descendants; the object reads as destroyed at once.
  void Destroy(GameObject& object);
  void Destroy(Component& component);

  // Queries over active objects, in scene order.
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  GameObject* FindWithTag(std::string_view tag) const;
  GameObject* Find(std::string_view name) const;
  std::vector<GameObject*> AllActiveObjects() const;
  // Every object, active or not, in scene order.
  std::vector<GameObject*> AllObjects() const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (GameObject* root : roots_) {
      if (includeInactive || root->activeInHierarchy()) {
        auto found = root->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), found.begin(), found.end());
      }
    }
    return out;
  }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (GameObject* root : roots_) {
      if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  const std::vector<GameObject*>& roots() const { return roots_; }

  // The engine systems of this scene (see SceneSystems); they go when the scene unloads.
  // A const scene still makes them on demand: they are not part of what the scene holds.
  SceneSystems& systems() const { return systems_; }
  size_t objectCount() const { return objects_.size(); }

  // Load batching (see the top of this file).
  void BeginLoad();
  void EndLoad();
  bool loading() const { return suspend_ > 0; }

  // The frame's phases, called by the engine's loop.
  void RunStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  void FlushDestroyed();
  // Disables and destroys everything, with callbacks; the scene is empty afterwards.
  void Unload();

 private:
  friend class GameObject;
  friend class Component;

  bool callbacksSuspended() const { return dormant_ || suspend_ > 0; }
  void Adopt(std::unique_ptr<GameObject> object, Transform* parent);
  GameObject& CloneTree(const GameObject& original, Transform* parent, ReferenceMap& map,
                        std::vector<Component*>& made);
  // Both Instantiates: the copy gets `pose` (world position and rotation) when one is given,
  // before any of its components wakes.
  GameObject& CloneAndActivate(const GameObject& original, Transform* parent,
                               const std::pair<glm::vec3, glm::quat>* pose);
  void OnActiveChanged(GameObject& top);
  void CollectChanged(GameObject& object, bool parentActive, std::vector<GameObject*>& changed);
  void Activate(const std::vector<GameObject*>& objects);
  void Activate(const std::vector<GameObject*>& objects, std::vector<Weak<Component>>& toEnable);
  void Deactivate(const std::vector<GameObject*>& objects);
  void AttachComponent(GameObject& owner, Component& component);
  void OnComponentEnabledChanged(Component& component);
  void GoLive(Component& component);
  void GoDormant(Component& component);
  void DestroyNow(GameObject& object);
  void DestroyComponentNow(Component& component);
  void RemoveRoot(GameObject& object);
  void AddRoot(GameObject& object);
  void Traverse(GameObject& object, bool activeOnly, std::vector<GameObject*>& out) const;
  template <class Fn>
  void ForEachUpdatable(int phase, Fn&& fn);

  std::string name_;
  int buildIndex_;
  bool dormant_;
  int suspend_ = 0;
  // Emptied after the objects go, which still reach them on the way.
  mutable SceneSystems systems_;
  std::vector<std::unique_ptr<GameObject>> objects_;  // unordered; scene order is roots_ + children
  std::vector<GameObject*> roots_;
  // Live components by execution order, for each frame callback (FixedUpdate, Update,
  // LateUpdate) those whose type has it: most components have one or none, and a swarm's
  // thousands of objects would otherwise be visited three times a frame for nothing. A slot goes
  // null when its component stops being live and is compacted at the end of the frame, so the
  // lists can change while they are walked.
  std::map<int, std::vector<Component*>> updatables_[3];
  bool updatableHoles_ = false;
  std::vector<Weak<Component>> pendingStart_;
  std::vector<Weak<Component>> startBatch_;
  // Scratch lists for the activation pass, one per nesting level (an OnEnable may activate
  // more), kept so that showing and hiding objects during play allocates nothing. A deque, so
  // a deeper level never moves the lists of the levels above it.
  std::deque<std::vector<GameObject*>> scratchObjects_;
  std::deque<std::vector<Weak<Component>>> scratchComponents_;
  int scratchDepth_ = 0;
  std::vector<Weak<GameObject>> destroyQueue_;
  std::vector<Weak<Component>> destroyComponentQueue_;
};

}  // namespace platform
