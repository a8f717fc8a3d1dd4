#pragma once
// The templates of a run, loaded from templates/<path>.json on first use into a dormant scene and
// kept until the store goes. Internal to platform/content; reach templates through
// ContentLibrary.

#include <map>
#include <string>
#include <vector>

#include "platform/content/field_codec.h"
#include "platform/scene/scene.h"

namespace platform {

class ContentLibrary;

class TemplateStore {
 public:
  struct Entry {
    GameObject* root = nullptr;
    ObjectIds ids;  // the template's own ids, for overrides and "instance/innerId"
    bool loading = false;
    bool failed = false;
    std::vector<std::string> errors;
  };

  TemplateStore(ContentLibrary& library, Scene& scene) : library_(library), scene_(scene) {}
  ~TemplateStore();
  TemplateStore(const TemplateStore&) = delete;
  TemplateStore& operator=(const TemplateStore&) = delete;

  // Null when there is no such file.
  Entry* Get(const std::string& path, std::string* why = nullptr);
  // Reads a template document into the dormant scene and removes it again.
  std::vector<std::string> Check(const Json& doc, const std::string& file);

 private:
  // Makes the objects; on errors destroys them and returns null.
  GameObject* Build(const Json& doc, const std::string& file, ContentErrors& errors, Entry* entry);

  ContentLibrary& library_;
  Scene& scene_;
  std::map<std::string, Entry> entries_;
};

}  // namespace platform
