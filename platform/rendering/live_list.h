#pragma once
// The live components of one kind (between OnEnable and OnDisable), so the renderer and
// Camera::main() find them without walking the scene. Order: the order they went live in.

#include <algorithm>
#include <vector>

namespace platform {

template <class T>
class LiveList {
 public:
  static void Add(T* item) { items().push_back(item); }
  static void Remove(T* item) {
    auto& v = items();
    auto it = std::find(v.begin(), v.end(), item);
    if (it != v.end()) v.erase(it);
  }
  static const std::vector<T*>& All() { return items(); }

 private:
  static std::vector<T*>& items() {
    static std::vector<T*> v;
    return v;
  }
};

}  // namespace platform
