#pragma once
// The component and data-asset types that content files may name, each with its field list.
// Registration is explicit (RegisterEngineTypes, and the game's own function), so a type that
// the program never registers is simply unknown to its content.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/content/data_asset.h"
#include "platform/content/field_list.h"
#include "platform/scene/component.h"

namespace platform {

enum class TypeKind { Component, DataAsset };

struct TypeInfo {
  std::string name;
  TypeKind kind = TypeKind::Component;
  std::vector<FieldInfo> fields;
  int executionOrder = 0;
  std::unique_ptr<Component> (*makeComponent)() = nullptr;
  std::unique_ptr<DataAsset> (*makeAsset)() = nullptr;

  const FieldInfo* Field(std::string_view fieldName) const;
  // Whether any field holds references that a template copy must remap.
  bool hasReferences = false;
};

class TypeRegistry {
 public:
  TypeRegistry() = default;
  TypeRegistry(const TypeRegistry&) = delete;
  TypeRegistry& operator=(const TypeRegistry&) = delete;

  // T is a component (SINKHOLE_COMPONENT) or a data asset (SINKHOLE_DATA_ASSET), default
  // constructible, with an optional static `Fields(FieldList<T>&)`. Throws std::logic_error on a
  // mistake in the declaration (a name taken twice, a field named like a file key).
  template <class T>
  void Add() {
    auto info = std::make_shared<TypeInfo>();
    info->name = T::kTypeName;
    FieldList<T> list;
    if constexpr (requires { T::Fields(list); }) T::Fields(list);
    info->fields = std::move(list.fields());
    if constexpr (std::is_base_of_v<Component, T>) {
      info->kind = TypeKind::Component;
      info->executionOrder = ExecutionOrderOf<T>();
      info->makeComponent = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
    } else {
      static_assert(std::is_base_of_v<DataAsset, T>, "a component or a data asset");
      info->kind = TypeKind::DataAsset;
      info->makeAsset = []() -> std::unique_ptr<DataAsset> { return std::make_unique<T>(); };
    }
    Insert(std::move(info), typeid(T));
  }

  const TypeInfo* Find(std::string_view name) const;
  // Every registered name, sorted.
  std::vector<std::string> Names() const;
  // The fields of a type as a designer reads them (`sinkhole --describe TYPE`); nothing for an
  // unknown name.
  std::optional<std::string> Describe(std::string_view name) const;

  // The type of an object by its dynamic type, from every registry of the process; null for a
  // type never registered.
  static const TypeInfo* ForObject(const Object& object);

 private:
  void Insert(std::shared_ptr<TypeInfo> info, std::type_index type);

  std::map<std::string, std::shared_ptr<const TypeInfo>, std::less<>> byName_;
};

// The engine's own component and data-asset types.
void RegisterEngineTypes(TypeRegistry& registry);

}  // namespace platform
