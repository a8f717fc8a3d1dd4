/*
 * Finds and calls component methods through one process-wide table keyed by type name and method
 * name. Call walks the target's components in order, skipping those that are inactive or have no
 * entry.
 */
#include "platform/event/designer_methods.h"

#include <algorithm>

#include "platform/scene/game_object.h"

namespace platform {

std::map<DesignerMethods::Key, std::function<void(Component&)>, std::less<>>&
DesignerMethods::Table() {
  // Built on first use, so types can register from static initialisers in other source files.
  static std::map<Key, std::function<void(Component&)>, std::less<>> table;
  return table;
}

int DesignerMethods::Call(GameObject& target, std::string_view name) {
  int called = 0;
  // A copy of the list: the method may add or remove components.
  std::vector<Component*> components;
  for (const auto& c : target.components()) components.push_back(c.get());
  for (Component* c : components) {
    if (!c->isActiveAndEnabled()) continue;
    auto it = Table().find(Key{c->TypeName(), std::string(name)});
    if (it == Table().end()) continue;
    it->second(*c);
    ++called;
  }
  return called;
}

std::vector<std::string> DesignerMethods::Names() {
  std::vector<std::string> names;
  for (const auto& [key, fn] : Table()) names.push_back(key.second);
  std::sort(names.begin(), names.end());
  // unique drops adjacent repeats only, hence the sort; a name offered by two types is listed
  // once.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace platform
