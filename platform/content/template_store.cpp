/*
 * Builds template files into originals in the store's scene and keeps them until the store is
 * destroyed. Get builds through LoadOnce on the first request for a path, while Check runs the
 * same Build without an entry and discards the result.
 */
#include "platform/content/template_store.h"

#include "platform/content/content_library.h"
#include "platform/content/load_once.h"
#include "platform/content/scene_loader.h"

namespace platform {

TemplateStore::~TemplateStore() {
  for (auto& [path, entry] : entries_) {
    if (entry.root) scene_.Destroy(*entry.root);
  }
  scene_.FlushDestroyed();
}

TemplateStore::Entry* TemplateStore::Get(const std::string& path, std::string* why) {
  std::string file = library_.FileName("templates/" + path + ".json");
  Entry* entry = LoadOnce(
      entries_, path, file, library_.dir(), why,
      [&](const Json& doc, ContentErrors& errors, Entry& e) { Build(doc, file, errors, &e); });
  // Build's callback set the root before the errors were known, and a failed build has destroyed
  // that object. The entry itself stays, with its error lines.
  if (entry && entry->failed) entry->root = nullptr;
  return entry;
}

GameObject* TemplateStore::Build(const Json& doc, const std::string& file, ContentErrors& errors,
                                 Entry* entry) {
  size_t before = errors.size();
  SceneLoader loader(library_, scene_, errors, file);
  loader.SkipRequiredCheck();
  GameObject* root = loader.CreateObject(doc, nullptr, content_json::kRoot, [&](GameObject& o) {
    // References back to the template (a piece that spawns copies of itself) see it at once.
    if (entry) entry->root = &o;
  });
  loader.FillComponents();
  if (entry) entry->ids = loader.ids();
  // Only errors added since the start of this build count, as the caller's list may already hold
  // some.
  if (errors.size() != before) {
    for (GameObject* o : loader.created()) scene_.Destroy(*o);
    scene_.FlushDestroyed();
    return nullptr;
  }
  return root;
}

std::vector<std::string> TemplateStore::Check(const Json& doc, const std::string& file) {
  ContentErrors errors;
  if (GameObject* root = Build(doc, file, errors, nullptr)) {
    scene_.Destroy(*root);
    scene_.FlushDestroyed();
  }
  return errors.lines();
}

}  // namespace platform
