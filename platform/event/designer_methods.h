#pragma once
// Methods that a level designer may bind by name in a scene file ("when the path ends, call
// AfterSpawnMoveToTarget on the snake"). A component type offers a method here once; an engine
// component that raises a designer event then calls it by name on the components of the object
// the designer named, so the engine needs no game class to run game code.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/scene/component.h"

namespace platform {

class GameObject;

class DesignerMethods {
 public:
  // Offers `method` of component type T under `name`. Offering the same name again replaces it.
  template <class T>
  static void Add(std::string name, void (T::*method)()) {
    Table()[{T::kTypeName, std::move(name)}] = [method](Component& c) {
      (static_cast<T&>(c).*method)();
    };
  }

  // Calls `name` on every live component of `target` whose type offers it; how many were called.
  static int Call(GameObject& target, std::string_view name);

  // Every offered name, sorted, each once; what a scene file may name.
  static std::vector<std::string> Names();

 private:
  using Key = std::pair<std::string, std::string>;
  static std::map<Key, std::function<void(Component&)>, std::less<>>& Table();
};

}  // namespace platform
