#pragma once
// Builds the objects a scene or template file describes into a scene, in two passes: first every
// object, template instance and component is created (so every id is known), then every
// component's fields are read, references included. Errors are collected, never thrown; the
// caller destroys what was made when there were any. Internal to platform/content.

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/content/field_codec.h"
#include "platform/content/type_registry.h"
#include "platform/scene/scene.h"

namespace platform {

class SceneLoader {
 public:
  SceneLoader(ContentLibrary& library, Scene& scene, ContentErrors& errors,
              const std::string& file);

  // Pass one, for one object description (and its children) under `parent`. `onCreated` sees the
  // object as soon as it exists, before its children and components.
  GameObject* CreateObject(const Json& desc, Transform* parent, const std::string& path,
                           const std::function<void(GameObject&)>& onCreated = {});
  // Pass two: the fields of every component, then the required-field check.
  void FillComponents();
  // A template leaves out the references its instances give in their overrides (a rig wired to
  // the scene's ground), so its own file skips the required-field check (not the others); every
  // instance is checked in its scene.
  void SkipRequiredCheck() { checkRequired_ = false; }

  const ObjectIds& ids() const { return ids_; }
  // The objects made at the top (to destroy them after errors).
  const std::vector<GameObject*>& created() const { return created_; }

  // Deeper nesting is refused: it would only come from a broken or hostile file.
  static constexpr int kMaxDepth = 200;

 private:
  struct PendingComponent {
    Component* component;
    const TypeInfo* type;
    const Json* desc;
    std::string path;
  };

  GameObject* Create(const Json& desc, Transform* parent, const std::string& path, int depth,
                     const std::function<void(GameObject&)>& onCreated);
  GameObject* CreateInstance(const Json& desc, Transform* parent, const std::string& path);
  void ApplyObjectKeys(GameObject& object, const Json& desc, const std::string& path);
  void AddComponents(GameObject& object, const Json& list, const std::string& path,
                     bool overriding);
  void AddChildren(GameObject& object, const Json& list, const std::string& path, int depth);
  void ApplyOverrides(const Json& overrides, const std::string& path, const ObjectIds& inner,
                      const std::unordered_map<const GameObject*, GameObject*>& copies, int depth);
  // False (after the error) when the id is taken.
  bool RegisterId(const std::string& id, GameObject& object, const std::string& path);
  void FillOne(const PendingComponent& pending);
  void CheckRequired(GameObject& object, const std::string& path);

  ContentLibrary& library_;
  Scene& scene_;
  ContentErrors& errors_;
  const std::string& file_;
  ParseContext ctx_;
  ObjectIds ids_;
  bool checkRequired_ = true;
  std::vector<GameObject*> created_;
  std::vector<PendingComponent> pending_;
  // Where each object came from in the file, for the required-field check.
  std::vector<std::pair<GameObject*, std::string>> objectPaths_;
  std::unordered_map<const Component*, std::string> componentPaths_;
};

}  // namespace platform
