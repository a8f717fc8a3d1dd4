/*
 * Turns the JSON document of a data asset into a live object of the type the document names. Get
 * hands the file to LoadOnce, whose callback runs Read on the parsed document. Read checks the
 * document and its type, creates the object, parses the fields in file order and last looks for
 * required fields left empty. A failed type check gives null, whereas a field problem only adds an
 * error line and the object is still returned.
 */
#include "platform/content/asset_store.h"

#include "platform/content/content_library.h"
#include "platform/content/field_codec.h"
#include "platform/content/load_once.h"

namespace platform {

using content_json::Child;
using content_json::DescribeValue;
using content_json::Quote;

AssetStore::Entry* AssetStore::Get(const std::string& path, std::string* why) {
  std::string file = library_.FileName("assets/" + path + ".json");
  return LoadOnce(entries_, path, file, library_.dir(), why,
                  [&](const Json& doc, ContentErrors& errors, Entry& entry) {
                    Read(doc, file, path, errors, entry.asset);
                  });
}

DataAsset* AssetStore::Read(const Json& doc, const std::string& file, const std::string& assetPath,
                            ContentErrors& errors, std::unique_ptr<DataAsset>& holder) {
  const std::string root = content_json::kRoot;
  if (!doc.is_object()) {
    errors.Add(file, root,
               "a data asset file is a JSON object with a \"type\", got " + DescribeValue(doc));
    return nullptr;
  }
  auto t = doc.find("type");
  if (t == doc.end() || !t->is_string()) {
    errors.Add(file, root, "a data asset needs a \"type\"");
    return nullptr;
  }
  const std::string& name = t->get_ref<const std::string&>();
  const TypeInfo* type = library_.types().Find(name);
  if (!type) {
    errors.Add(file, "/type", "unknown data asset type " + Quote(name));
    return nullptr;
  }
  if (type->kind != TypeKind::DataAsset) {
    errors.Add(file, "/type", name + " is a component type, not a data asset");
    return nullptr;
  }
  holder = type->makeAsset();
  DataAsset* asset = holder.get();
  asset->assetPath_ = assetPath;
  ParseContext ctx{library_, errors, file, nullptr};
  for (auto& [key, value] : doc.items()) {
    // This key has already chosen the TypeInfo; without the skip it would be looked up as a field
    // too.
    if (key == "type") continue;
    std::string kp = Child(root, key);
    const FieldInfo* f = type->Field(key);
    if (!f) {
      ctx.Error(kp, "unknown field " + Quote(key) + " of " + type->name);
    } else if (f->runTime) {
      ctx.Error(
          kp, Quote(key) + " is a run-time field of " + type->name + " and is not read from files");
    } else {
      ParseField(*f, value, *asset, ctx, kp);
    }
  }
  // Emptiness is judged on the filled object, not on which keys were present, so a required field
  // that is given but empty is reported like one left out.
  for (const FieldInfo& f : type->fields) {
    if (f.required && f.codec->IsEmpty(f.In(*asset))) {
      ctx.Error(root, "required field " + Quote(f.name) + " of " + type->name + " is not set");
    }
  }
  return asset;
}

}  // namespace platform
