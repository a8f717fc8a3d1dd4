#pragma once
// Designer fields. Each component type and data-asset type lists its fields once, in a static
// `Fields` function:
//
//   static void Fields(platform::FieldList<Player>& f) {
//     f.Add("speed", &Player::speed);
//     f.Add("target", &Player::target).Required();
//     f.Add("mode", &Player::mode, {{"Walk", Mode::Walk}, {"Run", Mode::Run}});
//     f.Add("collectedPower", &Player::collectedPower).RunTime();
//     f.Add("count", &Pool::count).Range(0, 10000);
//   }
//
// Limits (Min, Max, Range, Positive, NonEmpty, OneOf) are declared with the field, so loading,
// `--check-content` and `--describe` all use the same ones. On a list they apply to each element
// (NonEmpty to the list itself); on a vector to each component.
//
// That one list drives loading from content files, validation, the copy of a template (after the
// copy constructor copied the values, references into the copied tree are pointed at the copy),
// `--describe` and the state dump. Run-time fields are dumped but never read from a file.
//
// Field types: bool, int, float, std::string, glm::vec2/3/4, Colour, glm::quat (Euler degrees in
// files), enums (with their names), AnimationCurve, Gradient, std::vector of any of these,
// Weak<GameObject>, Weak<Transform>, Weak<SomeComponent>, Weak<SomeDataAsset>, TemplateRef, and
// AssetMap<SomeDataAsset, V>, and Ease (by its name, "OutQuad").

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/content/asset_map.h"
#include "platform/content/data_asset.h"
#include "platform/content/template_ref.h"
#include "platform/curve/animation_curve.h"
#include "platform/curve/colour.h"
#include "platform/curve/gradient.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/scene/weak.h"
#include "platform/tween/easing.h"

namespace platform {

// How one C++ value type is read from a file, written to the state dump, described and remapped.
// Defined where the content files are parsed; fields hold it through a shared pointer.
class FieldCodec;
using CodecPtr = std::shared_ptr<const FieldCodec>;

// The values a designer may give a field; checked whenever a file gives the field.
struct FieldLimits {
  std::optional<double> min;
  std::optional<double> max;
  bool minExclusive = false;  // Positive: greater than min, not equal to it
  bool nonEmpty = false;      // a string or list that is not empty
  // The names a string must be one of (built-in meshes, sprites), and what they are called.
  std::vector<std::string> (*names)() = nullptr;
  std::string namesWhat;

  bool any() const { return min || max || nonEmpty || names; }
};

struct FieldInfo {
  std::string name;
  CodecPtr codec;
  // The field inside an object of the declaring type.
  std::function<void*(Object&)> address;
  bool runTime = false;
  bool required = false;
  // Suffixes of the preference keys this string field names (the key is the value followed by
  // the suffix): the value must be non-empty and no two records may make the same key.
  std::vector<std::string> keySuffixes;
  FieldLimits limits;

  void* In(Object& o) const { return address(o); }
  const void* In(const Object& o) const { return address(const_cast<Object&>(o)); }
};

// Returned by FieldList::Add; chain the options onto it at once.
class FieldOptions {
 public:
  FieldOptions(std::vector<FieldInfo>& fields, size_t index) : fields_(&fields), index_(index) {}
  // Set by the game while it runs: listed in dumps, refused in files.
  FieldOptions& RunTime() {
    field().runTime = true;
    return *this;
  }
  // A file must give it a value that is not empty (an empty string, list or reference).
  FieldOptions& Required() {
    field().required = true;
    return *this;
  }
  // A string that, followed by each suffix, makes a preference key (an item's name + "level"):
  // the content check refuses an empty value and two records making the same key.
  FieldOptions& PreferenceKeyPrefix(std::initializer_list<const char*> suffixes);

  // Number limits (each element of a list, each component of a vector).
  FieldOptions& Min(double min) {
    field().limits.min = min;
    return *this;
  }
  FieldOptions& Max(double max) {
    field().limits.max = max;
    return *this;
  }
  FieldOptions& Range(double min, double max) { return Min(min).Max(max); }
  // Greater than 0.
  FieldOptions& Positive() {
    field().limits.min = 0.0;
    field().limits.minExclusive = true;
    return *this;
  }
  // A string or list given in a file may not be empty.
  FieldOptions& NonEmpty() {
    field().limits.nonEmpty = true;
    return *this;
  }
  // A string given in a file must be one of `names()` (or empty), which `what` names in
  // messages ("built-in mesh").
  FieldOptions& OneOf(std::string what, std::vector<std::string> (*names)()) {
    field().limits.names = names;
    field().limits.namesWhat = std::move(what);
    return *this;
  }

 private:
  FieldInfo& field() { return (*fields_)[index_]; }
  std::vector<FieldInfo>* fields_;
  size_t index_;
};

namespace codecs {

CodecPtr Bool();
CodecPtr Int();
CodecPtr Float();
CodecPtr String();
CodecPtr Vec2();
CodecPtr Vec3();
CodecPtr Vec4();
CodecPtr ColourValue();
CodecPtr Rotation();
CodecPtr Curve();
CodecPtr GradientValue();
CodecPtr Template();
CodecPtr Easing();

struct EnumOps {
  int64_t (*get)(const void* field);
  void (*set)(void* field, int64_t value);
};
CodecPtr Enum(std::vector<std::pair<std::string, int64_t>> names, EnumOps ops);

struct ListOps {
  size_t (*size)(const void* list);
  void (*resize)(void* list, size_t n);
  void* (*at)(void* list, size_t i);
};
CodecPtr List(CodecPtr element, ListOps ops);

enum class RefKind { Object, Transform, Component, Asset };
struct RefOps {
  Object* (*get)(const void* field);
  // Whether the target is of the field's type.
  bool (*accepts)(Object* target);
  void (*set)(void* field, Object* target);
  void (*remap)(void* field, const ReferenceMap& map);
};
CodecPtr Reference(RefKind kind, std::string targetType, RefOps ops);

struct MapOps {
  size_t (*size)(const void* map);
  void (*clear)(void* map);
  // Appends an entry for `key` (a data asset the key type accepts) and returns its value.
  void* (*add)(void* map, Object* key);
  Object* (*key)(const void* map, size_t i);
  void* (*value)(void* map, size_t i);
  bool (*acceptsKey)(Object* key);
};
CodecPtr AssetMapOf(std::string keyType, CodecPtr value, MapOps ops);

}  // namespace codecs

// The codec of a C++ field type; specialised below for every supported type.
template <class M, class Enable = void>
struct CodecFor {
  static_assert(!std::is_enum_v<M>,
                "an enum field needs its names: Add(name, &T::field, {{\"A\", E::A}, ...})");
  static_assert(std::is_enum_v<M> && !std::is_enum_v<M>, "this field type is not supported");
  static CodecPtr Make();
};

template <>
struct CodecFor<bool> {
  static CodecPtr Make() { return codecs::Bool(); }
};
template <>
struct CodecFor<int> {
  static CodecPtr Make() { return codecs::Int(); }
};
template <>
struct CodecFor<float> {
  static CodecPtr Make() { return codecs::Float(); }
};
template <>
struct CodecFor<std::string> {
  static CodecPtr Make() { return codecs::String(); }
};
template <>
struct CodecFor<glm::vec2> {
  static CodecPtr Make() { return codecs::Vec2(); }
};
template <>
struct CodecFor<glm::vec3> {
  static CodecPtr Make() { return codecs::Vec3(); }
};
template <>
struct CodecFor<glm::vec4> {
  static CodecPtr Make() { return codecs::Vec4(); }
};
template <>
struct CodecFor<Colour> {
  static CodecPtr Make() { return codecs::ColourValue(); }
};
template <>
struct CodecFor<glm::quat> {
  static CodecPtr Make() { return codecs::Rotation(); }
};
template <>
struct CodecFor<AnimationCurve> {
  static CodecPtr Make() { return codecs::Curve(); }
};
template <>
struct CodecFor<Gradient> {
  static CodecPtr Make() { return codecs::GradientValue(); }
};
template <>
struct CodecFor<Ease> {
  static CodecPtr Make() { return codecs::Easing(); }
};
template <>
struct CodecFor<TemplateRef> {
  static CodecPtr Make() { return codecs::Template(); }
};

template <class X>
struct CodecFor<std::vector<X>> {
  static_assert(!std::is_same_v<X, bool>, "lists of bool are not supported");
  static CodecPtr Make() { return MakeWith(CodecFor<X>::Make()); }
  static CodecPtr MakeWith(CodecPtr element) {
    codecs::ListOps ops{
        [](const void* l) { return static_cast<const std::vector<X>*>(l)->size(); },
        [](void* l, size_t n) { static_cast<std::vector<X>*>(l)->resize(n); },
        [](void* l, size_t i) -> void* { return &(*static_cast<std::vector<X>*>(l))[i]; },
    };
    return codecs::List(std::move(element), ops);
  }
};

template <class T>
constexpr const char* ReferenceTargetName() {
  if constexpr (requires { T::kTypeName; }) {
    return T::kTypeName;
  } else if constexpr (std::is_same_v<T, GameObject>) {
    return "GameObject";
  } else if constexpr (std::is_same_v<T, Transform>) {
    return "Transform";
  } else if constexpr (std::is_same_v<T, Component>) {
    return "Component";
  } else {
    return "DataAsset";
  }
}

template <class T>
struct CodecFor<Weak<T>> {
  static constexpr codecs::RefKind Kind() {
    if constexpr (std::is_same_v<T, GameObject>) {
      return codecs::RefKind::Object;
    } else if constexpr (std::is_same_v<T, Transform>) {
      return codecs::RefKind::Transform;
    } else if constexpr (std::is_base_of_v<Component, T>) {
      return codecs::RefKind::Component;
    } else {
      static_assert(std::is_base_of_v<DataAsset, T>,
                    "a reference names a GameObject, a Transform, a component or a data asset");
      return codecs::RefKind::Asset;
    }
  }
  static CodecPtr Make() {
    codecs::RefOps ops{
        [](const void* f) -> Object* { return static_cast<const Weak<T>*>(f)->Get(); },
        [](Object* o) { return dynamic_cast<T*>(o) != nullptr; },
        [](void* f, Object* o) { *static_cast<Weak<T>*>(f) = Weak<T>(dynamic_cast<T*>(o)); },
        [](void* f, const ReferenceMap& m) { static_cast<Weak<T>*>(f)->Remap(m); },
    };
    return codecs::Reference(Kind(), ReferenceTargetName<T>(), ops);
  }
};

template <class K, class V>
struct CodecFor<AssetMap<K, V>> {
  static_assert(std::is_base_of_v<DataAsset, K>, "an AssetMap is keyed by a data asset type");
  static CodecPtr Make() { return MakeWith(CodecFor<V>::Make()); }
  static CodecPtr MakeWith(CodecPtr value) {
    using Map = AssetMap<K, V>;
    codecs::MapOps ops{
        [](const void* m) { return static_cast<const Map*>(m)->size(); },
        [](void* m) { static_cast<Map*>(m)->Clear(); },
        [](void* m, Object* key) -> void* {
          auto& entries = static_cast<Map*>(m)->entries();
          entries.emplace_back(Weak<K>(dynamic_cast<K*>(key)), V{});
          return &entries.back().second;
        },
        [](const void* m, size_t i) -> Object* {
          return static_cast<const Map*>(m)->entries()[i].first.Get();
        },
        [](void* m, size_t i) -> void* { return &static_cast<Map*>(m)->entries()[i].second; },
        [](Object* key) { return dynamic_cast<K*>(key) != nullptr; },
    };
    return codecs::AssetMapOf(ReferenceTargetName<K>(), std::move(value), ops);
  }
};

// The names files use for an enum's values, as a table that several fields can share.
template <class E>
using EnumNames = std::vector<std::pair<const char*, E>>;

template <class E>
CodecPtr EnumCodec(std::span<const std::pair<const char*, E>> names) {
  static_assert(std::is_enum_v<E>);
  std::vector<std::pair<std::string, int64_t>> table;
  for (auto& [name, value] : names) table.emplace_back(name, static_cast<int64_t>(value));
  codecs::EnumOps ops{
      [](const void* f) { return static_cast<int64_t>(*static_cast<const E*>(f)); },
      [](void* f, int64_t v) { *static_cast<E*>(f) = static_cast<E>(v); },
  };
  return codecs::Enum(std::move(table), ops);
}

// The enum of an enum field or of a list of them; void for other types.
template <class M>
struct EnumOf {
  using type = void;
};
template <class M>
requires std::is_enum_v<M>
struct EnumOf<M> {
  using type = M;
};
template <class X>
requires std::is_enum_v<X>
struct EnumOf<std::vector<X>> {
  using type = X;
};

// A member of T: T's own or one of a plain base's (a value type that several types share).
template <class C, class T>
concept MemberOf = std::is_base_of_v<C, T>;

template <class T>
class FieldList {
 public:
  template <class M, MemberOf<T> C>
  FieldOptions Add(const char* name, M C::*member) {
    return Push(name, CodecFor<M>::Make(), static_cast<M T::*>(member));
  }

  // An enum field, or a list of them, with the names files use for its values.
  template <class M, MemberOf<T> C>
  requires(!std::is_void_v<typename EnumOf<M>::type>) FieldOptions
      Add(const char* name, M C::*member,
          std::initializer_list<std::pair<const char*, typename EnumOf<M>::type>> names) {
    return AddEnum(name, static_cast<M T::*>(member), {names.begin(), names.size()});
  }
  // The same with a shared table (an enum that several types' fields use).
  template <class M, MemberOf<T> C>
  requires(!std::is_void_v<typename EnumOf<M>::type>) FieldOptions
      Add(const char* name, M C::*member, const EnumNames<typename EnumOf<M>::type>& names) {
    return AddEnum(name, static_cast<M T::*>(member), {names.data(), names.size()});
  }

  // The fields of a base class that declares its own list.
  template <class B>
  void Include() {
    static_assert(std::is_base_of_v<B, T>);
    FieldList<B> base;
    B::Fields(base);
    for (FieldInfo& f : base.fields()) fields_.push_back(std::move(f));
  }

  std::vector<FieldInfo>& fields() { return fields_; }
  const std::vector<FieldInfo>& fields() const { return fields_; }

 private:
  template <class M>
  FieldOptions AddEnum(const char* name, M T::*member,
                       std::span<const std::pair<const char*, typename EnumOf<M>::type>> names) {
    using E = typename EnumOf<M>::type;
    if constexpr (std::is_same_v<M, E>) {
      return Push(name, EnumCodec<E>(names), member);
    } else {
      return Push(name, CodecFor<std::vector<E>>::MakeWith(EnumCodec<E>(names)), member);
    }
  }

  template <class M>
  FieldOptions Push(const char* name, CodecPtr codec, M T::*member) {
    FieldInfo f;
    f.name = name;
    f.codec = std::move(codec);
    f.address = [member](Object& o) -> void* { return &(static_cast<T&>(o).*member); };
    fields_.push_back(std::move(f));
    return FieldOptions(fields_, fields_.size() - 1);
  }

  std::vector<FieldInfo> fields_;
};

}  // namespace platform
