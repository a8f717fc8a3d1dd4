/*
 * Runs the lifecycle of everything in a scene: it builds and copies object trees, wakes and
 * enables their components, calls the frame callbacks and tears objects down. Changes of activity
 * pass through CollectChanged, which updates the cached flags, then Activate or Deactivate, which
 * use GoLive or GoDormant for single components. GoLive also queues a component for RunStarts, and
 * the frame walks skip it until its Start has been called. Destruction is only marked at first and
 * carried out by FlushDestroyed, which must run outside the frame walks because it compacts the
 * lists they step through.
 */
#include "platform/scene/scene.h"

#include <algorithm>

#include "platform/sequence/sequence_scheduler.h"

namespace platform {

Scene::Scene(std::string name, int buildIndex, bool dormant)
    : name_(std::move(name)), buildIndex_(buildIndex), dormant_(dormant) {}

Scene::~Scene() {
  // Without callbacks: a scene that is simply dropped (a test, the template store) must not run
  // game code from its destructor. The engine calls Unload first for a real scene change.
  ++suspend_;
  // Dropping the objects bypasses DestroyNow, so their sequences have to be stopped here while the
  // components still exist.
  for (auto& object : objects_) {
    for (auto& c : object->components_) SequenceScheduler::StopOwnedBy(*c);
  }
  objects_.clear();
  systems_.Clear();
}

GameObject& Scene::CreateGameObject(std::string name, Transform* parent) {
  auto object = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& ref = *object;
  Adopt(std::move(object), parent);
  return ref;
}

void Scene::Adopt(std::unique_ptr<GameObject> object, Transform* parent) {
  GameObject& ref = *object;
  // This must be the index the object is about to get, since DestroyNow finds the owning pointer
  // by it.
  ref.sceneSlot_ = objects_.size();
  objects_.push_back(std::move(object));
  if (parent) {
    ref.transform_.parent_ = parent;
    parent->children_.push_back(&ref.transform_);
    ref.activeInHierarchy_ = ref.activeSelf_ && parent->gameObject().activeInHierarchy_;
  } else {
    roots_.push_back(&ref);
    ref.activeInHierarchy_ = ref.activeSelf_;
  }
}

// --- Template copies ------------------------------------------------------------------------

GameObject& Scene::CloneTree(const GameObject& original, Transform* parent, ReferenceMap& map,
                             std::vector<Component*>& made) {
  // The caller must have suspended callbacks: AddComponent below would otherwise wake components
  // while the tree is half built and its references still point into the template.
  GameObject& copy = CreateGameObject(original.name_, parent);
  copy.tag_ = original.tag_;
  copy.layer_ = original.layer_;
  // The flag is copied after CreateGameObject worked out the hierarchy state from the default, so
  // that state has to be computed again.
  copy.activeSelf_ = original.activeSelf_;
  copy.activeInHierarchy_ =
      copy.activeSelf_ && (parent == nullptr || parent->gameObject().activeInHierarchy_);
  copy.transform_.localPosition_ = original.transform_.localPosition_;
  copy.transform_.localRotation_ = original.transform_.localRotation_;
  copy.transform_.localScale_ = original.transform_.localScale_;
  copy.transform_.Invalidate();
  // Object, transform and component ids each get an entry, since a reference in the template may
  // name any of the three.
  map[original.id()] = &copy;
  map[original.transform_.id()] = &copy.transform_;
  for (const auto& c : original.components_) {
    if (c->destroying_) continue;
    Component& added = copy.AddComponent(c->Clone(), c->executionOrder_);
    map[c->id()] = &added;
    made.push_back(&added);
  }
  for (Transform* child : original.transform_.children_) {
    CloneTree(child->gameObject(), &copy.transform_, map, made);
  }
  return copy;
}

GameObject& Scene::Instantiate(const GameObject& original, Transform* parent) {
  return CloneAndActivate(original, parent, nullptr);
}

GameObject& Scene::Instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation,
                               Transform* parent) {
  const std::pair<glm::vec3, glm::quat> pose{position, rotation};
  return CloneAndActivate(original, parent, &pose);
}

// Builds the full copy first, then places it, remaps its references and only then wakes it, so
// Awake sees the final pose and the remapped references.
GameObject& Scene::CloneAndActivate(const GameObject& original, Transform* parent,
                                    const std::pair<glm::vec3, glm::quat>* pose) {
  ReferenceMap map;
  std::vector<Component*> made;
  ++suspend_;
  GameObject& copy = CloneTree(original, parent, map, made);
  if (pose) {
    copy.transform_.SetPosition(pose->first);
    copy.transform_.SetRotation(pose->second);
  }
  // Waits until the whole tree is in the map: a component on the first object may refer to one on
  // the last child.
  for (Component* c : made) c->RemapReferences(map);
  --suspend_;
  // Inside an enclosing load the copy stays asleep and is left for EndLoad to wake.
  if (!callbacksSuspended() && copy.activeInHierarchy_) {
    std::vector<GameObject*> active;
    Traverse(copy, true, active);
    Activate(active);
  }
  return copy;
}

// --- Queries --------------------------------------------------------------------------------

void Scene::Traverse(GameObject& object, bool activeOnly, std::vector<GameObject*>& out) const {
  if (activeOnly && !object.activeInHierarchy_) return;
  out.push_back(&object);
  for (Transform* child : object.transform_.children_) {
    Traverse(child->gameObject(), activeOnly, out);
  }
}

std::vector<GameObject*> Scene::AllActiveObjects() const {
  std::vector<GameObject*> out;
  for (GameObject* root : roots_) Traverse(*root, true, out);
  // Objects marked by Destroy stay in the tree until the flush, so they are filtered out here.
  std::erase_if(out, [](GameObject* o) { return o->destroyed_; });
  return out;
}

std::vector<GameObject*> Scene::AllObjects() const {
  std::vector<GameObject*> out;
  for (GameObject* root : roots_) Traverse(*root, false, out);
  return out;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out = AllActiveObjects();
  std::erase_if(out, [&](GameObject* o) { return o->tag_ != tag; });
  return out;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  for (GameObject* o : AllActiveObjects()) {
    if (o->tag_ == tag) return o;
  }
  return nullptr;
}

GameObject* Scene::Find(std::string_view name) const {
  for (GameObject* o : AllActiveObjects()) {
    if (o->name_ == name) return o;
  }
  return nullptr;
}

// --- Activation -----------------------------------------------------------------------------

void Scene::BeginLoad() {
  ++suspend_;
}

void Scene::EndLoad() {
  --suspend_;
  if (callbacksSuspended()) return;
  std::vector<GameObject*> active;
  for (GameObject* root : std::vector<GameObject*>(roots_)) Traverse(*root, true, active);
  Activate(active);
}

// Example: showing A, whose child B has its own flag off, records A only; B was inactive and stays
// so, and nothing below B is visited.
void Scene::CollectChanged(GameObject& object, bool parentActive,
                           std::vector<GameObject*>& changed) {
  bool now = parentActive && object.activeSelf_;
  if (now == object.activeInHierarchy_) return;  // this subtree keeps its state
  object.activeInHierarchy_ = now;
  changed.push_back(&object);
  for (Transform* child : object.transform_.children_) {
    CollectChanged(child->gameObject(), now, changed);
  }
}

namespace {

// Stable, and without the buffer std::stable_sort allocates for the short lists that showing one
// object makes; a scene load's long list still takes the library sort.
void SortByExecutionOrder(std::vector<Weak<Component>>& list) {
  auto order = [](const Weak<Component>& w) { return w->executionOrder(); };
  if (list.size() > 32) {
    std::stable_sort(list.begin(), list.end(),
                     [&](const auto& a, const auto& b) { return order(a) < order(b); });
    return;
  }
  for (size_t i = 1; i < list.size(); ++i) {
    // Strictly less keeps equal orders in place: 0, -5, 0 becomes -5, 0, 0 with the two zeros in
    // their old order.
    for (size_t j = i; j > 0 && order(list[j]) < order(list[j - 1]); --j) {
      std::swap(list[j], list[j - 1]);
    }
  }
}

// Takes the scratch lists of one nesting level and gives them back on leaving.
template <class A, class B>
struct ScratchLevel {
  A& objects;
  B& components;
  int& depth;
  ScratchLevel(std::deque<A>& as, std::deque<B>& bs, int& d)
      : objects(Level(as, d)), components(Level(bs, d)), depth(d) {
    ++depth;
  }
  ~ScratchLevel() { --depth; }
  template <class T>
  static T& Level(std::deque<T>& lists, int d) {
    // A deque keeps references to its other elements valid when one is appended, so the outer
    // levels' lists survive a nested call that adds a level.
    if (static_cast<int>(lists.size()) <= d) lists.emplace_back();
    T& list = lists[static_cast<size_t>(d)];
    list.clear();
    return list;
  }
};
}  // namespace

void Scene::OnActiveChanged(GameObject& top) {
  Transform* parent = top.transform_.parent_;
  bool parentActive = parent == nullptr || parent->gameObject().activeInHierarchy_;
  // An OnEnable that shows another object comes back in here; the depth then picks a second pair
  // of lists instead of clearing the ones in use.
  ScratchLevel scratch(scratchObjects_, scratchComponents_, scratchDepth_);
  std::vector<GameObject*>& changed = scratch.objects;
  CollectChanged(top, parentActive, changed);
  if (changed.empty() || callbacksSuspended()) return;
  // The first entry is `top`, and one walk changes all its entries the same way, so this flag
  // decides for the whole list.
  if (changed.front()->activeInHierarchy_) {
    Activate(changed, scratch.components);
  } else {
    Deactivate(changed);
  }
}

void Scene::Activate(const std::vector<GameObject*>& objects) {
  ScratchLevel scratch(scratchObjects_, scratchComponents_, scratchDepth_);
  Activate(objects, scratch.components);
}

// Two passes: the listed objects are woken first and only then enabled, so an OnEnable can find
// its neighbours awake. Enabling goes by execution order across the whole list, not object by
// object. A component added from within an Awake doesn't wait for the second pass: AttachComponent
// takes it live at once.
void Scene::Activate(const std::vector<GameObject*>& objects,
                     std::vector<Weak<Component>>& toEnable) {
  for (GameObject* o : objects) {
    // Awake may add components; walk by index.
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      // Checked for each component because an earlier Awake may have hidden or destroyed the
      // object. Disabled components are woken too; only OnEnable depends on their flag.
      if (c.awoken_ || c.destroying_ || o->destroyed_ || !o->activeInHierarchy_) continue;
      c.awoken_ = true;
      c.Awake();
    }
  }
  toEnable.clear();
  for (GameObject* o : objects) {
    for (auto& c : o->components_) {
      if (c->awoken_ && c->enabled_ && !c->live_) toEnable.emplace_back(c.get());
    }
  }
  SortByExecutionOrder(toEnable);
  // Each OnEnable may change the scene; re-check every component before enabling it.
  for (auto& weak : toEnable) {
    Component* c = weak.Get();
    if (!c || c->live_ || !c->enabled_ || c->destroying_) continue;
    GameObject& o = *c->owner_;
    if (!o.activeInHierarchy_ || o.destroyed_) continue;
    GoLive(*c);
  }
}

void Scene::Deactivate(const std::vector<GameObject*>& objects) {
  for (GameObject* o : objects) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      // An OnDisable may have shown the object again, and then the rest of its components stay
      // live.
      if (c.live_ && !o->activeInHierarchy_) GoDormant(c);
    }
  }
  // Timed sequences end with their owner's object, not merely with the component.
  for (GameObject* o : objects) {
    if (o->activeInHierarchy_) continue;
    for (auto& c : o->components_) SequenceScheduler::StopOwnedBy(*c);
  }
}

void Scene::AttachComponent(GameObject& owner, Component& component) {
  if (callbacksSuspended() || !owner.activeInHierarchy_ || owner.destroyed_) return;
  component.awoken_ = true;
  component.Awake();
  if (component.enabled_ && !component.live_ && !component.destroying_ && !owner.destroyed_ &&
      owner.activeInHierarchy_) {
    GoLive(component);
  }
}

void Scene::OnComponentEnabledChanged(Component& c) {
  if (callbacksSuspended() || !c.awoken_ || c.destroying_) return;
  if (c.enabled_ && !c.live_ && c.owner_->activeInHierarchy_ && !c.owner_->destroyed_) {
    GoLive(c);
  } else if (!c.enabled_ && c.live_) {
    GoDormant(c);
  }
}

void Scene::GoLive(Component& c) {
  // All bookkeeping is done before OnEnable runs, so when a component disables itself there,
  // GoDormant finds the slots it has to empty.
  c.live_ = true;
  const unsigned callbacks = c.frameCallbacks();
  for (int phase = 0; phase < 3; ++phase) {
    // Bit and phase match by position: callbacks of 6 (kUpdate | kLateUpdate) skip phase 0 and
    // enter the lists of phases 1 and 2.
    if (!(callbacks & (1u << phase))) continue;
    auto& list = updatables_[phase][c.executionOrder_];
    c.updateSlots_[phase] = static_cast<int>(list.size());
    list.push_back(&c);
  }
  // A component that goes dormant and live again before its first frame is queued twice; RunStarts
  // skips the second entry by started_.
  if (!c.started_) pendingStart_.emplace_back(&c);
  c.OnEnable();
}

void Scene::GoDormant(Component& c) {
  c.live_ = false;
  for (int phase = 0; phase < 3; ++phase) {
    int& slot = c.updateSlots_[phase];
    if (slot < 0) continue;
    // The entry is emptied, not erased, since erasing would shift the others under a running walk
    // and make their stored slots wrong.
    updatables_[phase][c.executionOrder_][static_cast<size_t>(slot)] = nullptr;
    slot = -1;
    updatableHoles_ = true;
  }
  c.OnDisable();
}

// --- Frame phases ---------------------------------------------------------------------------

void Scene::RunStarts() {
  if (pendingStart_.empty() || dormant_) return;
  // Swapped with a kept list so neither loses its capacity.
  std::vector<Weak<Component>>& batch = startBatch_;
  batch.clear();
  // After the swap, components that go live during a Start land in pendingStart_ and wait for the
  // next call.
  batch.swap(pendingStart_);
  // Both keep the larger room, so the lists flipping between them never grow in play.
  if (pendingStart_.capacity() < batch.capacity()) pendingStart_.reserve(batch.capacity());
  const auto earlier = [](const Weak<Component>& a, const Weak<Component>& b) {
    Component* ca = a.Get();
    Component* cb = b.Get();
    return (ca ? ca->executionOrder_ : 0) < (cb ? cb->executionOrder_ : 0);
  };
  // The batches of play (a pooled object coming on) are a few components: sorted in place by
  // insertion, which is stable and takes no buffer, unlike std::stable_sort.
  constexpr size_t kSmallBatch = 64;
  if (batch.size() > kSmallBatch) {
    std::stable_sort(batch.begin(), batch.end(), earlier);
  } else {
    for (size_t i = 1; i < batch.size(); ++i) {
      for (size_t j = i; j > 0 && earlier(batch[j], batch[j - 1]); --j) {
        std::swap(batch[j], batch[j - 1]);
      }
    }
  }
  for (auto& weak : batch) {
    Component* c = weak.Get();
    // A component that went dormant before its first frame is queued again when it goes live.
    if (!c || c->started_ || !c->live_) continue;
    c->started_ = true;
    c->Start();
  }
  batch.clear();
}

template <class Fn>
void Scene::ForEachUpdatable(int phase, Fn&& fn) {
  constexpr size_t kPrefetchAhead = 4;
  for (auto& [order, list] : updatables_[phase]) {
    // Components that go live during the walk are appended and wait for their Start anyway.
    for (size_t i = 0, n = list.size(); i < n; ++i) {
      // A swarm's components lie all over the heap and each callback is short, so the wait for
      // the next one's memory was most of a walk; asking for it a few callbacks early hides it.
      if (i + kPrefetchAhead < n) __builtin_prefetch(list[i + kPrefetchAhead]);
      Component* c = list[i];
      if (c && c->started_ && c->live_) fn(*c);
    }
  }
}

void Scene::RunFixedUpdate() {
  ForEachUpdatable(0, [](Component& c) { c.FixedUpdate(); });
}

void Scene::RunUpdate() {
  ForEachUpdatable(1, [](Component& c) { c.Update(); });
}

void Scene::RunLateUpdate() {
  ForEachUpdatable(2, [](Component& c) { c.LateUpdate(); });
}

void Scene::FlushDestroyed() {
  // Destroying may destroy more (OnDestroy of one component destroying another object).
  while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
    // The queue is taken over before it is worked through, so callbacks can add to the member
    // queue; the outer loop picks those up.
    std::vector<Weak<Component>> components;
    components.swap(destroyComponentQueue_);
    for (auto& weak : components) {
      if (Component* c = weak.Get()) DestroyComponentNow(*c);
    }
    std::vector<Weak<GameObject>> objects;
    objects.swap(destroyQueue_);
    for (auto& weak : objects) {
      // The handle is empty when an ancestor earlier in the batch took this object down with it.
      if (GameObject* o = weak.Get()) DestroyNow(*o);
    }
  }
  // Closes the holes left by GoDormant and renumbers: [A, null, C] becomes [A, C], and C's slot
  // goes from 2 to 1.
  if (updatableHoles_) {
    for (int phase = 0; phase < 3; ++phase) {
      for (auto& [order, list] : updatables_[phase]) {
        std::erase(list, nullptr);
        for (size_t i = 0; i < list.size(); ++i) {
          list[i]->updateSlots_[phase] = static_cast<int>(i);
        }
      }
    }
    updatableHoles_ = false;
  }
}

// --- Destruction ----------------------------------------------------------------------------

void Scene::Destroy(GameObject& object) {
  if (object.destroyed_) return;
  std::vector<GameObject*> subtree;
  // The whole subtree is marked at once, inactive objects included, but only the top is queued;
  // DestroyNow walks down from it. Live components keep getting their frame callbacks until the
  // flush.
  Traverse(object, false, subtree);
  for (GameObject* o : subtree) o->destroyed_ = true;
  destroyQueue_.emplace_back(&object);
}

void Scene::Destroy(Component& component) {
  if (component.destroying_) return;
  component.destroying_ = true;
  destroyComponentQueue_.emplace_back(&component);
}

// The order is OnDisable, the end of its sequences, OnDestroy, then removal from the owner; `c` is
// gone after the erase.
void Scene::DestroyComponentNow(Component& c) {
  if (c.live_) GoDormant(c);
  SequenceScheduler::StopOwnedBy(c);
  if (c.awoken_ && !callbacksSuspended()) c.OnDestroy();
  auto& list = c.owner_->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
  if (it != list.end()) list.erase(it);
  Transform::NoteStructureChange();
}

void Scene::DestroyNow(GameObject& object) {
  std::vector<GameObject*> subtree;
  Traverse(object, false, subtree);
  bool callbacks = !callbacksSuspended();
  // Each step covers the whole subtree before the next begins, so no object in it has been freed
  // yet when OnDestroy runs.
  for (GameObject* o : subtree) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (c.live_) GoDormant(c);
    }
  }
  for (GameObject* o : subtree) {
    for (auto& c : o->components_) SequenceScheduler::StopOwnedBy(*c);
  }
  if (callbacks) {
    for (GameObject* o : subtree) {
      for (size_t i = 0; i < o->components_.size(); ++i) {
        Component& c = *o->components_[i];
        if (c.awoken_) c.OnDestroy();
      }
    }
  }
  if (object.transform_.parent_) {
    object.transform_.DetachFromParent();
  } else {
    RemoveRoot(object);
  }
  // Children before parents, so no transform outlives the one it points to.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* o = *it;
    size_t slot = o->sceneSlot_;
    // Swapping with the last and popping shifts nothing else: freeing slot 1 of 5 moves the object
    // in slot 4 to slot 1 and updates its sceneSlot_.
    if (slot != objects_.size() - 1) {
      std::swap(objects_[slot], objects_.back());
      objects_[slot]->sceneSlot_ = slot;
    }
    objects_.pop_back();
  }
}

void Scene::Unload() {
  for (GameObject* root : std::vector<GameObject*>(roots_)) Destroy(*root);
  FlushDestroyed();
  pendingStart_.clear();
  // Cleared after the flush, so OnDisable and OnDestroy still run with the systems in place.
  systems_.Clear();
}

void Scene::RemoveRoot(GameObject& object) {
  auto it = std::find(roots_.begin(), roots_.end(), &object);
  if (it != roots_.end()) roots_.erase(it);
}

// An object that becomes a root goes last, so queries reach it after the older roots.
void Scene::AddRoot(GameObject& object) {
  roots_.push_back(&object);
}

}  // namespace platform
