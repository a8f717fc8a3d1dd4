#pragma once
// A reference to a template object ("template:coin" in content files): the dormant original that
// Scene::Instantiate copies. Copying a component that holds one keeps it pointing at the
// template, never at the copy.

#include <string>

#include "platform/scene/game_object.h"
#include "platform/scene/weak.h"

namespace platform {

class TemplateRef {
 public:
  TemplateRef() = default;
  TemplateRef(GameObject* original, std::string path)
      : original_(original), path_(std::move(path)) {}

  GameObject* Get() const { return original_.Get(); }
  GameObject* operator->() const { return original_.Get(); }
  explicit operator bool() const { return original_.Get() != nullptr; }
  // As content files name it ("coin" for content/templates/coin.json).
  const std::string& path() const { return path_; }

  friend bool operator==(const TemplateRef& a, const TemplateRef& b) {
    return a.original_ == b.original_;
  }

 private:
  Weak<GameObject> original_;
  std::string path_;
};

}  // namespace platform
