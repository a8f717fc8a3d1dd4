#pragma once
// The engine systems that belong to one scene: its physics world, its navigation and its render
// settings. A scene makes each the first time it is asked for it and destroys them all when it
// unloads or is destroyed, after its objects, so nothing of one scene's systems carries into the
// next scene (or the next game session) and a component can still reach its scene's system while
// it is being destroyed.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
};

class SceneSystems {
 public:
  SceneSystems() = default;
  SceneSystems(const SceneSystems&) = delete;
  SceneSystems& operator=(const SceneSystems&) = delete;
  ~SceneSystems() { Clear(); }

  // The scene's T, or null while it has none.
  template <class T>
  T* Find() const {
    const size_t key = Key<T>();
    return key < systems_.size() ? static_cast<T*>(systems_[key].get()) : nullptr;
  }

  // The scene's T, made from `args` when it has none yet.
  template <class T, class... Args>
  T& Obtain(Args&&... args) {
    if (T* found = Find<T>()) return *found;
    const size_t key = Key<T>();
    if (systems_.size() <= key) systems_.resize(key + 1);
    systems_[key] = std::make_unique<T>(std::forward<Args>(args)...);
    return static_cast<T&>(*systems_[key]);
  }

  // Destroys every system, the last kind first.
  void Clear() {
    for (size_t i = systems_.size(); i-- > 0;) systems_[i].reset();
    systems_.clear();
  }

 private:
  static size_t NextKey() {
    static size_t next = 0;
    return next++;
  }
  template <class T>
  static size_t Key() {
    static const size_t key = NextKey();
    return key;
  }

  std::vector<std::unique_ptr<SceneSystem>> systems_;
};

}  // namespace platform
