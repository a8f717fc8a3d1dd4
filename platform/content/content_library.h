#pragma once
// The content of one run, read from a content folder:
//
//   build.json            {"scenes": ["boot", "level1"], "layers": ["Default", "Obstacles"]}
//   scenes/<name>.json    {"objects": [ ...objects... ]}
//   assets/<path>.json    {"type": "InsectSO", "itemName": "Ant", ...}
//   templates/<path>.json one object, copied by Scene::Instantiate
//
// An object: {"id", "name", "tag", "layer", "active", "position", "rotation" (Euler degrees),
// "scale", "components": [{"type": "Player", "enabled": true, "field": value, ...}],
// "children": [...]}. A template instance: {"template": "template:insects/ant", "id": ...,
// "position": [3, 0, 5], "components": [field overrides by type, or added components],
// "overrides": {"innerId": {object keys and component overrides of an inner object}}}.
// References: {"ref": "id"} (an object or its transform; "id/innerId" inside an instance),
// {"ref": "id", "component": "Player"}, "asset:insects/ant", "template:coin".
//
// Data assets and templates are loaded on first use and kept for the run, so every scene shares
// them. A scene loads all or nothing: with any error the scene is left empty and every error line
// is returned.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/data_asset.h"
#include "platform/content/type_registry.h"
#include "platform/scene/scene.h"

namespace platform {

class AssetStore;
class TemplateStore;
struct ParseContext;
struct ObjectIds;

class ContentLibrary {
 public:
  // Reads `dir`/build.json (its errors are in buildErrors()). Templates are made in
  // `templateScene`, a dormant scene (SceneManager::templates() in the program), and destroyed
  // with the library, as are the data assets.
  ContentLibrary(std::string dir, const TypeRegistry& types, Scene& templateScene);
  ~ContentLibrary();
  ContentLibrary(const ContentLibrary&) = delete;
  ContentLibrary& operator=(const ContentLibrary&) = delete;

  const std::string& dir() const { return dir_; }
  const TypeRegistry& types() const { return types_; }
  Scene& templateScene() const { return templateScene_; }
  // How error lines name a content file: the folder as given, then the relative path.
  std::string FileName(std::string_view relative) const;

  // From build.json: scene names in build order, and the layer names scenes may use (empty when
  // build.json names none; then any layer name is accepted).
  const std::vector<std::string>& sceneNames() const { return sceneNames_; }
  const std::vector<std::string>& layerNames() const { return layerNames_; }
  const std::vector<std::string>& buildErrors() const { return buildErrors_; }

  // Loads scenes/<name>.json into `scene` (between its BeginLoad and EndLoad). Returns the error
  // lines; none means the scene loaded.
  std::vector<std::string> LoadScene(const std::string& name, Scene& scene);
  std::vector<std::string> LoadSceneText(std::string_view text, const std::string& file,
                                         Scene& scene);

  // A data asset or template by content path ("insects/ant"), loaded on first use; null when it
  // is missing or broken, with the reasons added to `errors`.
  DataAsset* Asset(const std::string& path, std::vector<std::string>* errors = nullptr);
  template <class T>
  T* Asset(const std::string& path, std::vector<std::string>* errors = nullptr) {
    return dynamic_cast<T*>(Asset(path, errors));
  }
  GameObject* Template(const std::string& path, std::vector<std::string>* errors = nullptr);

  // Every data asset loaded and intact, ordered by path.
  std::vector<DataAsset*> LoadedAssets() const;

  // Parses an asset or template document without keeping it (validation, fuzzing).
  std::vector<std::string> CheckAssetText(std::string_view text, const std::string& file);
  std::vector<std::string> CheckTemplateText(std::string_view text, const std::string& file);

  // A scene load through the build list that failed, as one line for the program to print
  // before it exits non-zero. Taking it clears it.
  std::optional<std::string> TakeSceneLoadFailure();
  void NoteSceneLoadFailure(const std::vector<std::string>& errors);

  // For the parsers: resolve a reference, loading on first use; problems are added to `ctx`
  // against `jsonPath`. `forInstance` refuses a template that is being loaded (it would contain
  // itself).
  DataAsset* ResolveAsset(const std::string& path, ParseContext& ctx, const std::string& jsonPath);
  GameObject* ResolveTemplate(const std::string& path, ParseContext& ctx,
                              const std::string& jsonPath, bool forInstance,
                              const ObjectIds** innerIds = nullptr);
  // The layer index for a name in a file, or -1 after adding the error.
  int ResolveLayer(const std::string& name, ParseContext& ctx, const std::string& jsonPath);

 private:
  void ReadBuildList();
  // "asset "x" not found (file)", or "... cannot be read (file): why" for another reason.
  static std::string Unreadable(const std::string& what, const std::string& file,
                                const std::string& why);

  std::string dir_;
  const TypeRegistry& types_;
  Scene& templateScene_;
  std::vector<std::string> sceneNames_;
  std::vector<std::string> layerNames_;
  std::vector<std::string> buildErrors_;
  std::unique_ptr<AssetStore> assets_;
  std::unique_ptr<TemplateStore> templates_;
  std::optional<std::string> sceneLoadFailure_;

  friend class AssetStore;
};

}  // namespace platform
