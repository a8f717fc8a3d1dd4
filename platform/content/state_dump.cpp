/*
 * Walks a scene's objects and writes them as JSON with their components, then adds the loaded
 * assets if a library is given. Component and asset fields take the same route: the registered
 * type lists them, and each field's codec dumps its value.
 */
#include "platform/content/state_dump.h"

#include "platform/content/field_codec.h"
#include "platform/scene/layers.h"

namespace platform {
namespace {

nlohmann::json Vec(glm::vec3 v) {
  // Through the float codec, so values read as they were written (0.1, not 0.10000000149).
  return codecs::Vec3()->Dump(&v);
}

// An object without a registered type gives an empty JSON object, so "fields" keeps the same shape
// for readers.
nlohmann::json Fields(const TypeInfo* type, const Object& object) {
  nlohmann::json out = nlohmann::json::object();
  if (!type) return out;
  for (const FieldInfo& f : type->fields) out[f.name] = f.codec->Dump(f.In(object));
  return out;
}

}  // namespace

nlohmann::json DumpState(const Scene& scene, const ContentLibrary* library) {
  nlohmann::json objects = nlohmann::json::array();
  for (GameObject* o : scene.AllObjects()) {
    if (o->destroyed()) continue;
    const Transform& t = o->transform();
    nlohmann::json components = nlohmann::json::array();
    for (const auto& c : o->components()) {
      const TypeInfo* type = TypeRegistry::ForObject(*c);
      components.push_back(
          {{"type", c->TypeName()}, {"enabled", c->enabled()}, {"fields", Fields(type, *c)}});
    }
    // Braced pairs that start with a string become a JSON object. nlohmann::json sorts its keys,
    // so the order written here does not show in the output.
    objects.push_back({{"path", ObjectPathOf(*o)},
                       {"activeSelf", o->activeSelf()},
                       {"activeInHierarchy", o->activeInHierarchy()},
                       {"tag", o->tag()},
                       {"layer", Layers::LayerToName(o->layer())},
                       {"position", Vec(t.position())},
                       {"rotation", Vec(t.eulerAngles())},
                       {"scale", Vec(t.lossyScale())},
                       {"components", components}});
  }
  nlohmann::json out = {
      {"scene", scene.name()}, {"buildIndex", scene.buildIndex()}, {"objects", objects}};
  // Without a library the "assets" key is absent; with one that has loaded nothing it is an empty
  // list.
  if (library) {
    nlohmann::json assets = nlohmann::json::array();
    for (DataAsset* a : library->LoadedAssets()) {
      assets.push_back({{"path", a->assetPath()},
                        {"type", a->TypeName()},
                        {"fields", Fields(TypeRegistry::ForObject(*a), *a)}});
    }
    out["assets"] = assets;
  }
  return out;
}

}  // namespace platform
