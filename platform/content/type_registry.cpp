/*
 * Checks the declared types, files each under its name in one registry and under its C++ type in a
 * table shared by the whole process. Lookups by name go to the registry's own map; lookups from a
 * live object go to the shared table, so they need no registry at hand. Inserting a type also
 * installs the hook through which copied components get their declared references remapped.
 */
#include "platform/content/type_registry.h"

#include <stdexcept>
#include <unordered_map>

#include "platform/content/field_codec.h"

namespace platform {
namespace {

// Every registered type of the process by its C++ type, for the template copy's remapping and
// the state dump, which see an object and not a registry. A type's fields are the same in every
// registry, so one table serves them all.
std::unordered_map<std::type_index, std::shared_ptr<const TypeInfo>>& ByType() {
  // Being a function-local static, the table is built on first use, so a registration that runs
  // during static initialisation still finds it ready.
  static std::unordered_map<std::type_index, std::shared_ptr<const TypeInfo>> table;
  return table;
}

// Goes by the dynamic type of the copy, so a component that was never registered is left as it is.
// The type-wide hasReferences flag spares types without references the walk over their fields.
void RemapDeclaredFields(Component& copy, const ReferenceMap& map) {
  const TypeInfo* type = TypeRegistry::ForObject(copy);
  if (!type || !type->hasReferences) return;
  for (const FieldInfo& f : type->fields) {
    if (f.codec->HasReferences()) f.codec->Remap(f.In(copy), map);
  }
}

}  // namespace

const FieldInfo* TypeInfo::Field(std::string_view fieldName) const {
  for (const FieldInfo& f : fields) {
    if (f.name == fieldName) return &f;
  }
  return nullptr;
}

// Every check that can fail comes before the first write to either table, so a throw leaves both
// as they were.
void TypeRegistry::Insert(std::shared_ptr<TypeInfo> info, std::type_index type) {
  auto fail = [&](const std::string& why) {
    throw std::logic_error("registering " + info->name + ": " + why);
  };
  for (size_t i = 0; i < info->fields.size(); ++i) {
    const FieldInfo& f = info->fields[i];
    if (f.name.empty()) fail("a field without a name");
    // "type" is reserved for all types, "enabled" only for components: a data asset may have a
    // field named "enabled".
    if (f.name == "type" || (info->kind == TypeKind::Component && f.name == "enabled")) {
      fail("the field name \"" + f.name + "\" is taken by the file format");
    }
    for (size_t j = 0; j < i; ++j) {
      if (info->fields[j].name == f.name) fail("two fields named \"" + f.name + "\"");
    }
    if (!f.keySuffixes.empty() && f.codec != codecs::String()) {
      fail("the preference-key field \"" + f.name + "\" is not a string");
    }
    // Set here, while the info is still mutable; both tables hold it as const.
    if (f.codec->HasReferences()) info->hasReferences = true;
  }
  auto existing = byName_.find(info->name);
  if (existing != byName_.end()) {
    // Adding the same type to the same registry again is harmless: the name already leads to the
    // entry of this C++ type, and the new info is dropped. The same name from a different C++ type
    // is an error.
    if (ByType().count(type) && ByType()[type] == existing->second) return;  // added twice
    fail("another type has the same name");
  }
  // The first registry to add a type supplies the info. A second registry takes that same object
  // instead of its own, so name lookups and ForObject give the same pointer.
  auto& known = ByType()[type];
  if (!known) known = info;
  byName_[info->name] = known;
  Component::fieldRemapper = &RemapDeclaredFields;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

std::vector<std::string> TypeRegistry::Names() const {
  std::vector<std::string> out;
  for (auto& [name, info] : byName_) out.push_back(name);
  return out;
}

std::optional<std::string> TypeRegistry::Describe(std::string_view name) const {
  const TypeInfo* type = Find(name);
  if (!type) return std::nullopt;
  std::string out = type->name;
  out +=
      type->kind == TypeKind::Component
          ? " (component; in a scene: {\"type\": \"" + type->name + "\", ...})\n"
          : " (data asset; a file assets/<path>.json: {\"type\": \"" + type->name + "\", ...})\n";
  if (type->fields.empty()) out += "  no fields\n";
  size_t width = 0;
  // The longest name sets the column. With fields "speed" and "id" the width is 5, so "speed" is
  // followed by 2 spaces and "id" by 5, and both descriptions start level.
  for (const FieldInfo& f : type->fields) width = std::max(width, f.name.size());
  for (const FieldInfo& f : type->fields) {
    out += "  " + f.name + std::string(width - f.name.size() + 2, ' ') + f.codec->Describe();
    std::vector<std::string> notes;
    if (f.runTime) notes.push_back("run-time, not read from files");
    if (f.required) notes.push_back("required");
    if (std::string limits = DescribeLimits(f.limits); !limits.empty()) notes.push_back(limits);
    if (!f.keySuffixes.empty()) {
      std::string keys;
      // A field "key" with the suffixes "_a" and "_b" reads "<key>_a, <key>_b".
      for (auto& s : f.keySuffixes) keys += (keys.empty() ? "" : ", ") + ("<" + f.name + ">" + s);
      notes.push_back("names the preference keys " + keys);
    }
    if (!notes.empty()) {
      out += "  [";
      for (size_t i = 0; i < notes.size(); ++i) out += (i ? "; " : "") + notes[i];
      out += "]";
    }
    out += "\n";
  }
  return out;
}

// Matches the exact dynamic type: an unregistered subclass of a registered type gives null, not
// its base's entry.
const TypeInfo* TypeRegistry::ForObject(const Object& object) {
  auto& table = ByType();
  auto it = table.find(std::type_index(typeid(object)));
  return it == table.end() ? nullptr : it->second.get();
}

}  // namespace platform
