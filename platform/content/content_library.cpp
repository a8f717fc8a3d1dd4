/*
 * Opens a content folder and gives out its scenes, data assets and templates. The constructor
 * reads build.json at once, which fills the scene names, layer names and build errors. LoadScene
 * builds into a scene passed in by the caller, while assets and templates come from two stores
 * that keep their entries. Asset and Template put error lines into a list given by the caller,
 * whereas the Resolve methods report to a running parse through its ParseContext, at the JSON path
 * of the reference.
 */
#include "platform/content/content_library.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

#include "platform/content/asset_store.h"
#include "platform/content/scene_loader.h"
#include "platform/content/template_store.h"
#include "platform/scene/layers.h"

namespace platform {

using content_json::Child;
using content_json::DescribeValue;
using content_json::Quote;

namespace {

// Keeps the first copy of each line, in order. Repeats arise because every reference to a failed
// asset or template appends that file's own lines again.
std::vector<std::string> Dedupe(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  for (const std::string& line : lines) {
    if (seen.insert(line).second) out.push_back(line);
  }
  return out;
}

}  // namespace

ContentLibrary::ContentLibrary(std::string dir, const TypeRegistry& types, Scene& templateScene)
    : dir_(std::move(dir)),
      types_(types),
      templateScene_(templateScene),
      assets_(std::make_unique<AssetStore>(*this)),
      templates_(std::make_unique<TemplateStore>(*this, templateScene)) {
  while (dir_.size() > 1 && dir_.back() == '/') dir_.pop_back();
  // Must follow the trim, because it builds file names from the folder: content/ has become
  // content by now, while a lone / is kept.
  ReadBuildList();
}

ContentLibrary::~ContentLibrary() {
  // Templates first: their components may point at assets.
  templates_.reset();
  assets_.reset();
}

std::string ContentLibrary::FileName(std::string_view relative) const {
  if (dir_.empty()) return std::string(relative);
  return dir_ + (dir_.back() == '/' ? "" : "/") + std::string(relative);
}

std::string ContentLibrary::Unreadable(const std::string& what, const std::string& file,
                                       const std::string& why) {
  // A file that is not there gets its own wording. The case is recognised by the text of
  // kNoSuchFile itself, so WhyUnreadable must go on returning exactly that constant.
  if (why == content_json::kNoSuchFile) return what + " not found (" + file + ")";
  return what + " cannot be read (" + file + "): " + why;
}

void ContentLibrary::ReadBuildList() {
  std::string file = FileName("build.json");
  ContentErrors errors;
  std::string why;
  auto text = content_json::ReadFile(FileName("build.json"), &why, dir_);
  if (!text) {
    errors.Add(file, content_json::kRoot, "cannot read the file: " + why);
    buildErrors_ = errors.lines();
    return;
  }
  auto doc = content_json::Parse(*text, file, errors);
  if (doc && !doc->is_object()) {
    errors.Add(file, content_json::kRoot,
               "build.json is a JSON object with a \"scenes\" list, got " + DescribeValue(*doc));
  } else if (doc) {
    for (auto& [key, value] : doc->items()) {
      if (key != "scenes" && key != "layers") {
        errors.Add(file, Child("/", key), "unknown key " + Quote(key));
      }
    }
    // The key is optional: without it layerNames_ stays empty, and ResolveLayer then skips its
    // check against the listed names.
    if (auto layers = doc->find("layers"); layers != doc->end()) {
      if (!layers->is_array() || layers->empty()) {
        // An empty list would switch the check of layer names off: leave the key out for that.
        errors.Add(file, "/layers",
                   "expected a list of layer names, got " + DescribeValue(*layers));
      } else {
        for (size_t i = 0; i < layers->size(); ++i) {
          const Json& l = (*layers)[i];
          std::string lp = Child("/layers", i);
          if (!l.is_string() || l.get_ref<const std::string&>().empty()) {
            errors.Add(file, lp, "expected a layer name, got " + DescribeValue(l));
          } else if (std::find(layerNames_.begin(), layerNames_.end(), l) != layerNames_.end()) {
            errors.Add(file, lp, "layer " + Quote(l.get<std::string>()) + " is listed twice");
          } else if (layerNames_.size() >= size_t(Layers::kCount)) {
            errors.Add(file, lp, "more than " + std::to_string(Layers::kCount) + " layers");
          } else {
            layerNames_.push_back(l.get<std::string>());
          }
        }
        // In the listed order, so a layer's index is the same in every run.
        for (const std::string& name : layerNames_) Layers::NameToLayer(name);
      }
    }
    auto scenes = doc->find("scenes");
    if (scenes == doc->end()) {
      errors.Add(file, content_json::kRoot, "build.json needs a \"scenes\" list");
    } else if (!scenes->is_array() || scenes->empty()) {
      errors.Add(
          file, "/scenes",
          "expected a list of scene names (the boot scene first), got " + DescribeValue(*scenes));
    } else {
      if (scenes->size() == 1) {
        errors.Add(file, "/scenes",
                   "the build has only the boot scene; list the level scenes after it");
      }
      for (size_t i = 0; i < scenes->size(); ++i) {
        const Json& s = (*scenes)[i];
        std::string sp = Child("/scenes", i);
        if (!s.is_string()) {
          errors.Add(file, sp, "expected a scene name, got " + DescribeValue(s));
          continue;
        }
        const std::string& name = s.get_ref<const std::string&>();
        if (auto why = content_json::CheckPath(name)) {
          errors.Add(file, sp, *why);
          continue;
        }
        if (auto first = std::find(sceneNames_.begin(), sceneNames_.end(), name);
            first != sceneNames_.end()) {
          errors.Add(file, sp,
                     "scene " + Quote(name) + " is listed twice (also at /scenes/" +
                         std::to_string(first - sceneNames_.begin()) + ")");
        }
        std::string sceneFile = "scenes/" + name + ".json";
        if (auto unreadable = content_json::WhyUnreadable(FileName(sceneFile), dir_)) {
          errors.Add(file, sp,
                     Unreadable("scene " + Quote(name), FileName(sceneFile), *unreadable));
        }
        // Entries that are not strings or that CheckPath refuses have been left out by now; a
        // repeated or unreadable scene is reported and still gets its place.
        sceneNames_.push_back(name);
      }
    }
  }
  buildErrors_ = errors.lines();
}

// Returns the error lines; an empty list means the scene was built. A refused name or an
// unreadable file gives a single line and leaves the scene untouched.
std::vector<std::string> ContentLibrary::LoadScene(const std::string& name, Scene& scene) {
  std::string rel = "scenes/" + name + ".json";
  if (auto why = content_json::CheckPath(name)) {
    return {FileName(rel) + ": " + content_json::kRoot + ": " + *why};
  }
  std::string why;
  auto text = content_json::ReadFile(FileName(rel), &why, dir_);
  if (!text) return {FileName(rel) + ": " + content_json::kRoot + ": cannot read the file: " + why};
  return LoadSceneText(*text, FileName(rel), scene);
}

std::vector<std::string> ContentLibrary::LoadSceneText(std::string_view text,
                                                       const std::string& file, Scene& scene) {
  ContentErrors errors;
  auto doc = content_json::Parse(text, file, errors);
  if (!doc) return errors.lines();
  const std::string root = content_json::kRoot;
  if (!doc->is_object()) {
    errors.Add(
        file, root,
        "a scene file is a JSON object with an \"objects\" list, got " + DescribeValue(*doc));
    return errors.lines();
  }
  for (auto& [key, value] : doc->items()) {
    if (key != "objects") errors.Add(file, Child(root, key), "unknown key " + Quote(key));
  }
  auto objects = doc->find("objects");
  if (objects == doc->end()) {
    errors.Add(file, root, "a scene needs an \"objects\" list");
    return errors.lines();
  }
  if (!objects->is_array()) {
    errors.Add(file, "/objects", "expected a list of objects, got " + DescribeValue(*objects));
    return errors.lines();
  }
  SceneLoader loader(*this, scene, errors, file);
  // Objects are created for the whole list before FillComponents runs, so by then those further
  // down the list exist too.
  for (size_t i = 0; i < objects->size(); ++i) {
    loader.CreateObject((*objects)[i], nullptr, Child("/objects", i));
  }
  loader.FillComponents();
  // The list also holds errors found before the loader ran, so one unknown top-level key is enough
  // to empty the scene again.
  if (!errors.empty()) {
    // All or nothing: a half-built scene never runs.
    for (GameObject* o : loader.created()) scene.Destroy(*o);
    scene.FlushDestroyed();
  }
  return Dedupe(errors.lines());
}

// Null means failure, and a caller that wants only the result may pass null for the list. A file
// that cannot be read gives one line made here; a file that was read but has problems gives the
// lines kept in its entry, so later calls report them again.
DataAsset* ContentLibrary::Asset(const std::string& path, std::vector<std::string>* errors) {
  std::string file = FileName("assets/" + path + ".json");
  auto fail = [&](const std::string& message) -> DataAsset* {
    if (errors) errors->push_back(file + ": " + content_json::kRoot + ": " + message);
    return nullptr;
  };
  if (auto why = content_json::CheckPath(path)) return fail(*why);
  std::string why;
  AssetStore::Entry* e = assets_->Get(path, &why);
  if (!e) return fail("cannot read the file: " + why);
  if (e->failed) {
    if (errors) errors->insert(errors->end(), e->errors.begin(), e->errors.end());
    return nullptr;
  }
  return e->asset.get();
}

// Works like Asset, but returns the root object held by the store's entry, not a copy: a caller
// that changed it would change what later calls get.
GameObject* ContentLibrary::Template(const std::string& path, std::vector<std::string>* errors) {
  std::string file = FileName("templates/" + path + ".json");
  auto fail = [&](const std::string& message) -> GameObject* {
    if (errors) errors->push_back(file + ": " + content_json::kRoot + ": " + message);
    return nullptr;
  };
  if (auto why = content_json::CheckPath(path)) return fail(*why);
  std::string why;
  TemplateStore::Entry* e = templates_->Get(path, &why);
  if (!e) return fail("cannot read the file: " + why);
  if (e->failed) {
    if (errors) errors->insert(errors->end(), e->errors.begin(), e->errors.end());
    return nullptr;
  }
  return e->root;
}

std::vector<DataAsset*> ContentLibrary::LoadedAssets() const {
  std::vector<DataAsset*> out;
  for (auto& [path, entry] : assets_->entries()) {
    // An asset that failed or is still loading may be only partly filled, so it is left out. The
    // map is ordered by path, and so is the result.
    if (entry.asset && !entry.failed && !entry.loading) out.push_back(entry.asset.get());
  }
  return out;
}

std::vector<std::string> ContentLibrary::CheckAssetText(std::string_view text,
                                                        const std::string& file) {
  ContentErrors errors;
  if (auto doc = content_json::Parse(text, file, errors)) {
    // The asset lives in this local holder and not among the store's entries, so it is destroyed
    // on return and LoadedAssets does not list it. Its asset path is empty.
    std::unique_ptr<DataAsset> holder;
    assets_->Read(*doc, file, "", errors, holder);
  }
  return Dedupe(errors.lines());
}

std::vector<std::string> ContentLibrary::CheckTemplateText(std::string_view text,
                                                           const std::string& file) {
  ContentErrors errors;
  auto doc = content_json::Parse(text, file, errors);
  if (!doc) return errors.lines();
  return Dedupe(templates_->Check(*doc, file));
}

std::optional<std::string> ContentLibrary::TakeSceneLoadFailure() {
  auto out = std::move(sceneLoadFailure_);
  // Moving from an optional leaves it engaged with a moved-from string, so without the reset the
  // next call would report a failure again.
  sceneLoadFailure_.reset();
  return out;
}

void ContentLibrary::NoteSceneLoadFailure(const std::vector<std::string>& errors) {
  // The first failure stays until it is taken; those that come in between are dropped.
  if (errors.empty() || sceneLoadFailure_) return;
  std::string line = errors.front();
  // Three errors give the first line plus "(and 2 more errors", two give "(and 1 more error", and
  // a single one stands as it is.
  if (errors.size() > 1) {
    line += " (and " + std::to_string(errors.size() - 1) + " more error" +
            (errors.size() > 2 ? "s" : "") + "; sinkhole --check-content lists them)";
  }
  sceneLoadFailure_ = std::move(line);
}

DataAsset* ContentLibrary::ResolveAsset(const std::string& path, ParseContext& ctx,
                                        const std::string& jsonPath) {
  if (auto why = content_json::CheckPath(path)) {
    ctx.Error(jsonPath, *why);
    return nullptr;
  }
  std::string why;
  AssetStore::Entry* found = assets_->Get(path, &why);
  if (!found) {
    ctx.Error(jsonPath,
              Unreadable("asset " + Quote(path), FileName("assets/" + path + ".json"), why));
    return nullptr;
  }
  AssetStore::Entry& e = *found;
  if (e.failed) {
    // The asset file's own lines go before the line for this reference, so both the cause and the
    // place that depends on it are shown.
    ctx.errors.Append(e.errors);
    ctx.Error(jsonPath, "asset:" + path + " has errors");
    return nullptr;
  }
  // An asset that is still loading is returned as well, which lets assets refer to each other in a
  // ring. Its fields cannot be relied on until its own load has ended.
  return e.asset.get();
}

GameObject* ContentLibrary::ResolveTemplate(const std::string& path, ParseContext& ctx,
                                            const std::string& jsonPath, bool forInstance,
                                            const ObjectIds** innerIds) {
  if (auto why = content_json::CheckPath(path)) {
    ctx.Error(jsonPath, *why);
    return nullptr;
  }
  std::string why;
  TemplateStore::Entry* found = templates_->Get(path, &why);
  if (!found) {
    ctx.Error(jsonPath,
              Unreadable("template " + Quote(path), FileName("templates/" + path + ".json"), why));
    return nullptr;
  }
  TemplateStore::Entry& e = *found;
  // An instance of a template inside itself would never end, so it is refused while that template
  // loads. A plain reference to it may pass, provided its root exists by then.
  if (e.loading && forInstance) {
    ctx.Error(jsonPath, "template:" + path + " contains an instance of itself");
    return nullptr;
  }
  if (e.failed) {
    ctx.errors.Append(e.errors);
    ctx.Error(jsonPath, "template:" + path + " has errors");
    return nullptr;
  }
  if (!e.root) {
    ctx.Error(jsonPath, "template:" + path + " is referred to before its root object exists");
    return nullptr;
  }
  // Set only on success, and only when asked for. The pointer leads into the store's entry, so the
  // caller does not own the ids.
  if (innerIds) *innerIds = &e.ids;
  return e.root;
}

int ContentLibrary::ResolveLayer(const std::string& name, ParseContext& ctx,
                                 const std::string& jsonPath) {
  // If build.json lists Ground and Insects, the name Wall gives -1 and a message that names
  // Default, Ground and Insects. Default passes without being listed, and an empty layerNames_
  // turns the check off.
  if (!layerNames_.empty() && name != "Default" &&
      std::find(layerNames_.begin(), layerNames_.end(), name) == layerNames_.end()) {
    std::string known = "Default";
    for (const std::string& l : layerNames_) {
      if (l != "Default") known += ", " + l;
    }
    ctx.Error(jsonPath, "unknown layer " + Quote(name) + " (build.json lists " + known + ")");
    return -1;
  }
  int layer = Layers::NameToLayer(name);
  // The name passed the check but got no index; the message tells an empty name from a full table,
  // and the negative value goes back to the caller.
  if (layer < 0) {
    ctx.Error(jsonPath, name.empty() ? "empty layer name"
                                     : "no room for layer " + Quote(name) + ": all " +
                                           std::to_string(Layers::kCount) + " are in use");
  }
  return layer;
}

}  // namespace platform
