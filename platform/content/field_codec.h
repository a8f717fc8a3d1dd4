#pragma once
// How one C++ field type is read from a content file, written to the state dump, described for
// designers and remapped after a template copy. Internal to platform/content; types declare
// their fields through field_list.h and never see this.

#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>

#include "platform/content/content_errors.h"
#include "platform/content/content_json.h"
#include "platform/content/field_list.h"
#include "platform/scene/weak.h"

namespace platform {

class ContentLibrary;
class GameObject;

// The ids of the objects a file made, for {"ref": "id"}. Template instances with an id add their
// inner objects as "instanceId/innerId".
struct ObjectIds {
  std::unordered_map<std::string, GameObject*> objects;
  std::unordered_map<std::string, std::string> where;  // id -> JSON path that defined it
};

// What a value is read against: where errors go and what references may name.
struct ParseContext {
  ContentLibrary& library;
  ContentErrors& errors;
  const std::string& file;
  // Null where scene objects cannot be named (data assets live longer than any scene).
  const ObjectIds* ids = nullptr;

  void Error(const std::string& path, const std::string& message) {
    errors.Add(file, path, message);
  }
};

class FieldCodec {
 public:
  virtual ~FieldCodec() = default;
  // Reads `value` into the field at `field`; a bad value adds errors at `path`.
  virtual void Parse(const Json& value, void* field, ParseContext& ctx,
                     const std::string& path) const = 0;
  virtual nlohmann::json Dump(const void* field) const = 0;
  // "float", "list of reference to InsectSO", ...
  virtual std::string Describe() const = 0;
  virtual bool HasReferences() const { return false; }
  virtual void Remap(void* field, const ReferenceMap& map) const { (void)field, (void)map; }
  // Adds an error at `path` for a value outside `limits`; the value was just read from a file.
  virtual void CheckLimits(const void* field, const FieldLimits& limits, ParseContext& ctx,
                           const std::string& path) const {
    (void)field, (void)limits, (void)ctx, (void)path;
  }
  // For required fields: an empty string, list, map or reference.
  virtual bool IsEmpty(const void* field) const {
    (void)field;
    return false;
  }
};

// Reads a field from a file and checks its limits: the one way loaders fill a designer field.
void ParseField(const FieldInfo& field, const Json& value, Object& object, ParseContext& ctx,
                const std::string& path);

// "at least 0", "greater than 0, at most 100", "not empty", ... for `--describe`; empty when the
// field has no limits.
std::string DescribeLimits(const FieldLimits& limits);

// The names of an object and its ancestors, "Level/Hole/Cutter", as dumps and messages name it.
std::string ObjectPathOf(const GameObject& object);

}  // namespace platform
