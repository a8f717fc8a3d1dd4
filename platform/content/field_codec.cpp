/*
 * Converts JSON values into C++ fields and fields back into JSON for dumps. ParseField takes the
 * codec stored with a field, lets it write through an untyped pointer, then checks the field's
 * limits. Problems are collected in the ParseContext with a path, and parsing goes on where it
 * can. List and map codecs wrap another codec and pass it each element. Dumps are for reading:
 * references to objects come out as name paths, not in the form Parse accepts. The codec classes
 * are private to the file and are handed out by the functions in namespace codecs at the end.
 */
#include "platform/content/field_codec.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/content/content_library.h"
#include "platform/content/field_list.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

namespace platform {

using content_json::Child;
using content_json::DescribeValue;
using content_json::Quote;

// Climbs from the object to its root by parent links, then joins the names backwards so the root
// comes first: "Eye" under "Head" under "Ant" gives "Ant/Head/Eye". Nothing is added to tell apart
// two siblings with the same name, so use the path for display and not as a key.
std::string ObjectPathOf(const GameObject& object) {
  std::vector<const std::string*> names;
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    names.push_back(&t->gameObject().name());
  }
  std::string out;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (!out.empty()) out += '/';
    out += **it;
  }
  return out;
}

// Entry point for one field of one object. The codec and the field must agree on the C++ type,
// because from here on the field is only a void pointer.
void ParseField(const FieldInfo& field, const Json& value, Object& object, ParseContext& ctx,
                const std::string& path) {
  // Errors are counted before and after because Parse returns nothing; an unchanged count is the
  // sign that it succeeded.
  const size_t before = ctx.errors.size();
  field.codec->Parse(value, field.In(object), ctx, path);
  // After a failed Parse the field may still hold its earlier value, so checking limits then would
  // add a second message about a value the file never gave.
  if (field.limits.any() && ctx.errors.size() == before) {
    field.codec->CheckLimits(field.In(object), field.limits, ctx, path);
  }
}

// Puts the limits into words for messages, joined by commas: an exclusive minimum of 0 with a
// maximum of 10 gives "greater than 0, at most 10". With no limits set the result is an empty
// string.
std::string DescribeLimits(const FieldLimits& limits) {
  std::vector<std::string> parts;
  auto number = [](double v) {
    // The shortest text of a double is at most 24 characters, so the conversion fits in the buffer
    // and its error code is not looked at.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
  };
  if (limits.min) {
    parts.push_back((limits.minExclusive ? "greater than " : "at least ") + number(*limits.min));
  }
  if (limits.max) parts.push_back("at most " + number(*limits.max));
  if (limits.nonEmpty) parts.push_back("not empty");
  if (limits.names) parts.push_back("a " + limits.namesWhat + " name");
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? ", " : "") + parts[i];
  return out;
}

// Appends to the field's suffixes, so a second call adds to the first, and returns the options so
// that calls can be chained.
FieldOptions& FieldOptions::PreferenceKeyPrefix(std::initializer_list<const char*> suffixes) {
  for (const char* s : suffixes) field().keySuffixes.emplace_back(s);
  return *this;
}

namespace {

// A float as the shortest decimal that reads back as the same float, so dumps show 0.1 and not
// 0.10000000149011612.
nlohmann::json Tidy(float f) {
  // JSON has no way to write infinity or NaN, so they are dumped as null.
  if (!std::isfinite(f)) return nullptr;
  // The shortest text of a float is about 15 characters at most, which leaves room for the
  // terminating zero that strtod needs.
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  *r.ptr = '\0';
  // The text is read back as a double because that is what the JSON library stores and prints;
  // widening f directly would bring the float's rounding error into the dump.
  return std::strtod(buf, nullptr);
}

// Accepts integers as well as fractions. It writes to out only on success, and callers rely on
// that to leave a field untouched by a bad value.
bool ReadNumber(const Json& v, float& out) {
  if (!v.is_number()) return false;
  double d = v.get<double>();
  // The range is tested while the value is still a double, since converting a double beyond the
  // float range is undefined. 1e39 is refused here, as the largest float is about 3.4e38.
  if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

// Why a value is not a usable float.
std::string NotANumber(const Json& v) {
  // Called after ReadNumber has refused the value, so if it is a number at all, its size was the
  // reason.
  if (v.is_number()) return "number " + v.dump() + " is out of range";
  return "expected a number, got " + DescribeValue(v);
}

// A number as messages show it: as the field holds it, in the shortest form that reads back.
template <class N>
std::string NumberText(N v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Shared by the int, float and vector codecs, which call it with the value already stored in the
// field.
template <class N>
void CheckNumber(N v, const FieldLimits& limits, ParseContext& ctx, const std::string& path) {
  // Both bounds are inclusive unless minExclusive is set. With a minimum of 0, the value 0 passes
  // normally but fails when the minimum is exclusive.
  const bool low = limits.min && (v < *limits.min || (limits.minExclusive && v == *limits.min));
  const bool high = limits.max && v > *limits.max;
  if (!low && !high) return;
  // Only the range is copied, so the message leaves out limits that have nothing to do with
  // numbers. A value of 7 with limits 1 to 5 gives "expected at least 1, at most 5, got 7".
  FieldLimits range;
  range.min = limits.min;
  range.max = limits.max;
  range.minExclusive = limits.minExclusive;
  ctx.Error(path, "expected " + DescribeLimits(range) + ", got " + NumberText(v));
}

// --- Plain values ---------------------------------------------------------------------------

class BoolCodec : public FieldCodec {
 public:
  void Parse(const Json& v, void* f, ParseContext& ctx, const std::string& path) const override {
    if (!v.is_boolean()) return ctx.Error(path, "expected true or false, got " + DescribeValue(v));
    *static_cast<bool*>(f) = v.get<bool>();
  }
  nlohmann::json Dump(const void* f) const override { return *static_cast<const bool*>(f); }
  std::string Describe() const override { return "bool"; }
};

class IntCodec : public FieldCodec {
 public:
  // Takes integers, and also floats with no fraction: 3.0 stores 3, while 3.5 falls through to the
  // "expected an integer" error.
  void Parse(const Json& v, void* f, ParseContext& ctx, const std::string& path) const override {
    if (v.is_number_integer() || v.is_number_unsigned()) {
      // The JSON library keeps signed and unsigned integers apart, and the test must use the
      // stored kind. Read as int64_t, 18446744073709551615 would become -1 and seem to fit.
      bool fits = v.is_number_unsigned()
                      ? v.get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max())
                      : v.get<int64_t>() >= std::numeric_limits<int>::min() &&
                            v.get<int64_t>() <= std::numeric_limits<int>::max();
      if (!fits) return ctx.Error(path, "integer " + v.dump() + " is out of range");
      *static_cast<int*>(f) = static_cast<int>(v.get<int64_t>());
      return;
    }
    if (v.is_number_float()) {
      double d = v.get<double>();
      if (d == std::floor(d)) {
        // This has to come before the cast, because converting a double that does not fit in an
        // int is undefined.
        if (std::abs(d) > std::numeric_limits<int>::max()) {
          return ctx.Error(path, "integer " + v.dump() + " is out of range");
        }
        *static_cast<int*>(f) = static_cast<int>(d);
        return;
      }
    }
    ctx.Error(path, "expected an integer, got " + DescribeValue(v));
  }
  nlohmann::json Dump(const void* f) const override { return *static_cast<const int*>(f); }
  std::string Describe() const override { return "int"; }
  void CheckLimits(const void* f, const FieldLimits& limits, ParseContext& ctx,
                   const std::string& path) const override {
    CheckNumber(*static_cast<const int*>(f), limits, ctx, path);
  }
};

class FloatCodec : public FieldCodec {
 public:
  void Parse(const Json& v, void* f, ParseContext& ctx, const std::string& path) const override {
    // ReadNumber may write straight into the field because it leaves its output alone when it
    // fails.
    if (!ReadNumber(v, *static_cast<float*>(f))) ctx.Error(path, NotANumber(v));
  }
  nlohmann::json Dump(const void* f) const override { return Tidy(*static_cast<const float*>(f)); }
  std::string Describe() const override { return "float"; }
  void CheckLimits(const void* f, const FieldLimits& limits, ParseContext& ctx,
                   const std::string& path) const override {
    CheckNumber(*static_cast<const float*>(f), limits, ctx, path);
  }
};

class StringCodec : public FieldCodec {
 public:
  void Parse(const Json& v, void* f, ParseContext& ctx, const std::string& path) const override {
    if (!v.is_string()) return ctx.Error(path, "expected a string, got " + DescribeValue(v));
    *static_cast<std::string*>(f) = v.get<std::string>();
  }
  nlohmann::json Dump(const void* f) const override { return *static_cast<const std::string*>(f); }
  std::string Describe() const override { return "string"; }
  bool IsEmpty(const void* f) const override { return static_cast<const std::string*>(f)->empty(); }
  void CheckLimits(const void* f, const FieldLimits& limits, ParseContext& ctx,
                   const std::string& path) const override {
    const auto& s = *static_cast<const std::string*>(f);
    // An empty string is judged by nonEmpty alone and skips the name check, so a field that takes
    // a name can be left blank unless it is also marked nonEmpty.
    if (s.empty()) {
      if (limits.nonEmpty) ctx.Error(path, "expected a non-empty string");
      return;
    }
    if (!limits.names) return;
    // The allowed names come from a function called at check time, not from a list fixed when the
    // field was declared, so they can depend on data loaded since then.
    const std::vector<std::string> names = limits.names();
    if (std::find(names.begin(), names.end(), s) != names.end()) return;
    std::string known;
    // The message lists at most 40 names; with 41 or more it ends in ", ...".
    for (size_t i = 0; i < names.size() && i < 40; ++i) known += (i ? ", " : "") + names[i];
    if (names.size() > 40) known += ", ...";
    ctx.Error(path, "unknown " + limits.namesWhat + " " + Quote(s) + " (known: " + known + ")");
  }
};

// Reads a list of exactly N numbers; false after adding the error.
template <int N>
bool ReadNumbers(const Json& v, float (&out)[N], ParseContext& ctx, const std::string& path) {
  if (!v.is_array() || v.size() != N) {
    ctx.Error(path,
              "expected a list of " + std::to_string(N) + " numbers, got " + DescribeValue(v));
    return false;
  }
  // Stops at the first bad element, with its index in the error path. Elements before it have
  // already been written to out, which is why callers pass a local array and not the field.
  for (int i = 0; i < N; ++i) {
    if (!ReadNumber(v[size_t(i)], out[i])) {
      ctx.Error(Child(path, size_t(i)), NotANumber(v[size_t(i)]));
      return false;
    }
  }
  return true;
}

template <int N>
class VecCodec : public FieldCodec {
 public:
  using Vec = glm::vec<N, float, glm::defaultp>;
  void Parse(const Json& v, void* f, ParseContext& ctx, const std::string& path) const override {
    // Read into a local array first, so [1, "x", 3] leaves the vector as it was instead of half
    // changed.
    float n[N];
    if (!ReadNumbers<N>(v, n, ctx, path)) return;
    Vec& out = *static_cast<Vec*>(f);
    for (int i = 0; i < N; ++i) out[i] = n[i];
  }
  nlohmann::json Dump(const void* f) const override {
    const Vec& v = *static_cast<const Vec*>(f);
    nlohmann::json out = nlohmann::json::array();
    for (int i = 0; i < N; ++i) out.push_back(Tidy(v[i]));
    return out;
  }
  std::string Describe() const override { return "vec" + std::to_string(N); }
  void CheckLimits(const void* f, const FieldLimits& limits, ParseContext& ctx,
                   const std::string& path) const override {
    const Vec& v = *static_cast<const Vec*>(f);
    // Limits apply to each component by itself, and the error path carries the index. With a
    // minimum of 0, [1, -2, 3] gives one error, at index 1.
    for (int i = 0; i < N; ++i) CheckNumber(v[i], limits, ctx, Child(path, size_t(i)));
  }
};

// Returns 0 to 15 for a hex digit in either case, or -1 for another character.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Accepts exactly "#RRGGBB" or "#RRGGBBAA"; out is written only when every digit is valid.
bool ParseHexColour(const std::string& s, Colour& out) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  // Alpha starts at 1, so the six-digit form is opaque.
  float channels[4] = {0, 0, 0, 1};
  // Channel i uses characters 1 + 2i and 2 + 2i. A string of 7 characters gives i = 0 to 2 and
  // leaves alpha alone; one of 9 characters also reads i = 3.
  for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    int hi = HexDigit(s[1 + i * 2]);
    int lo = HexDigit(s[2 + i * 2]);
    if (hi < 0 || lo < 0) return false;
    // Scales a byte to the range 0 to 1: "80" is 8 * 16 + 0 = 128, and 128 / 255 is about 0.502.
    channels[i] = float(hi * 16 + lo) / 255.0f;
  }
  out = Colour(channels[0], channels[1], channels[2], channels[3]);
  return true;
}

// Used for colour fields and for the colour keys of gradients. It adds its own error on failure,
// so callers must not add another, and out changes only on success.
bool ReadColour(const Json& v, Colour& out, ParseContext& ctx, const std::string& path) {
  const std::string expected = "expected a colour ([r, g, b, a] or \"#RRGGBB(AA)\"), got ";
  if (v.is_string()) {
    if (ParseHexColour(v.get_ref<const std::string&>(), out)) return true;
    ctx.Error(path, expected + DescribeValue(v));
    return false;
  }
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) {
    ctx.Error(path, expected + DescribeValue(v));
    return false;
  }
  // A list of three numbers keeps this alpha of 1. Channels given as numbers are passed on as
  // read, without a range check here, while hex digits cannot leave 0 to 1.
  float c[4] = {0, 0, 0, 1};
  for (size_t i = 0; i < v.size(); ++i) {
    if (!ReadNumber(v[i], c[i])) {
      ctx.Error(Child(path, i), NotANumber(v[i]));
      return false;
    }
  }
  out = Colour(c[0], c[1], c[2], c[3]);
  return true;
}

nlohmann::json DumpColour(Colour c) {
  return {Tidy(c.r), Tidy(c.g), Tidy(c.b), Tidy(c.a)};
}

class ColourCodec : public FieldCodec {
 public:
  void Parse(const Json& v, void* f, ParseContext& ctx, const std::string& path) const override {
    Colour c;
    if (ReadColour(v, c, ctx, path)) *static_cast<Colour*>(f) = c;
  }
  nlohmann::json Dump(const void* f) const override {
    return DumpColour(*static_cast<const Colour*>(f));
  }
  std::string Describe() const override { return "colour"; }
};

class RotationCodec : public FieldCodec {
 public:
  void Parse(const Json& v, void* f, ParseContext& ctx, const std::string& path) const override {
    float e[3];
    if (ReadNumbers<3>(v, e, ctx, path)) {
      *static_cast<glm::quat*>(f) = Transform::EulerToQuat({e[0], e[1], e[2]});
    }
  }
  nlohmann::json Dump(const void* f) const override {
    // The field holds a quaternion, and one rotation can be written with different Euler angles,
    // so a dump may show other angles than the file did for the same orientation.
    glm::vec3 e = Transform::QuatToEuler(*static_cast<const glm::quat*>(f));
    return {Tidy(e.x), Tidy(e.y), Tidy(e.z)};
  }
  std::string Describe() const override { return "rotation (Euler degrees [x, y, z])"; }
};

// Object keys must be among `allowed`; each other key is one error.
bool OnlyKeys(const Json& v, std::initializer_list<std::string_view> allowed, ParseContext& ctx,
              const std::string& path) {
  // Goes on after an unknown key so that one run reports every misspelling. On false the callers
  // drop the value being read, which makes a mistyped optional key an error instead of a default
  // that goes unnoticed.
  bool ok = true;
  for (auto& [key, value] : v.items()) {
    bool known = false;
    for (auto a : allowed) known = known || key == a;
    if (!known) {
      ctx.Error(Child(path, key), "unknown key " + Quote(key));
      ok = false;
    }
  }
  return ok;
}

// --- Curves and gradients -------------------------------------------------------------------

class CurveCodec : public FieldCodec {
 public:
  // A list of keys, or {"keys": [...], "interpolation": "hermite" | "linear"}. A key is
  // [time, value], [time, value, inTangent, outTangent] or {"time", "value", "inTangent",
  // "outTangent"}; keys without tangents get smooth ones.
  void Parse(const Json& v, void* f, ParseContext& ctx, const std::string& path) const override {
    // keys points at the value itself for a bare list, or at its "keys" member for the object
    // form, and keysPath moves with it. The code below can then treat both forms alike and still
    // name the right place in errors.
    const Json* keys = &v;
    std::string keysPath = path;
    auto interpolation = AnimationCurve::Interpolation::Hermite;
    if (v.is_object()) {
      if (!OnlyKeys(v, {"keys", "interpolation"}, ctx, path)) return;
      auto it = v.find("interpolation");
      if (it != v.end()) {
        // Comparing a JSON value with text is simply false for other types, so a number here also
        // ends in the error below.
        if (*it == "linear") {
          interpolation = AnimationCurve::Interpolation::Linear;
        } else if (*it != "hermite") {
          return ctx.Error(Child(path, "interpolation"),
                           "expected \"hermite\" or \"linear\", got " + DescribeValue(*it));
        }
      }
      it = v.find("keys");
      if (it == v.end()) return ctx.Error(path, "a curve needs \"keys\"");
      keys = &*it;
      keysPath = Child(path, "keys");
    }
    if (!keys->is_array()) {
      return ctx.Error(keysPath, "expected a curve (a list of keys), got " + DescribeValue(*keys));
    }
    // Keys are gathered in locals, and the field is assigned only at the very end. Each early
    // return therefore leaves the previous curve whole.
    std::vector<CurveKey> out;
    // Runs parallel to out, in file order, and records which keys brought their own tangents.
    std::vector<bool> hasTangents;
    for (size_t i = 0; i < keys->size(); ++i) {
      const Json& k = (*keys)[i];
      std::string kp = Child(keysPath, i);
      CurveKey key;
      bool tangents = false;
      // A list key has two or four numbers. Three would give one tangent without the other and are
      // refused by the last branch.
      if (k.is_array() && (k.size() == 2 || k.size() == 4)) {
        float n[4] = {0, 0, 0, 0};
        for (size_t j = 0; j < k.size(); ++j) {
          if (!ReadNumber(k[j], n[j])) {
            return ctx.Error(Child(kp, j), NotANumber(k[j]));
          }
        }
        key = {n[0], n[1], n[2], n[3]};
        tangents = k.size() == 4;
      } else if (k.is_object()) {
        if (!OnlyKeys(k, {"time", "value", "inTangent", "outTangent"}, ctx, kp)) return;
        // The slots and names match by index. The first two, time and value, are required; the
        // tangents may be missing.
        float* slots[4] = {&key.time, &key.value, &key.inTangent, &key.outTangent};
        const char* names[4] = {"time", "value", "inTangent", "outTangent"};
        for (int j = 0; j < 4; ++j) {
          auto it = k.find(names[j]);
          if (it == k.end()) {
            if (j < 2) return ctx.Error(kp, std::string("a curve key needs \"") + names[j] + "\"");
            continue;
          }
          if (!ReadNumber(*it, *slots[j])) {
            return ctx.Error(Child(kp, names[j]), NotANumber(*it));
          }
        }
        // One given tangent is enough to switch off smoothing for this key, and the other then
        // keeps the default of CurveKey.
        tangents = k.contains("inTangent") || k.contains("outTangent");
      } else {
        return ctx.Error(kp, "expected a curve key ([time, value] or {\"time\", \"value\"}), got " +
                                 DescribeValue(k));
      }
      out.push_back(key);
      hasTangents.push_back(tangents);
    }
    // Sort here (the curve would too) so smooth tangents see the true neighbours.
    std::vector<size_t> order(out.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts indices, not keys, so that the tangent flags can still be found. Times 2, 0, 1 give
    // the order 1, 2, 0. The sort is stable, so keys with equal times stay in file order.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return out[a].time < out[b].time; });
    std::vector<CurveKey> sorted;
    for (size_t i : order) sorted.push_back(out[i]);
    for (size_t i = 0; i < order.size(); ++i) {
      // Position i in sorted came from position order[i] in the file, and the flags are in file
      // order. The loop runs after sorted is complete because smoothing a key looks at the keys
      // beside it.
      if (!hasTangents[order[i]]) AnimationCurve::SmoothTangents(sorted, i);
    }
    *static_cast<AnimationCurve*>(f) = AnimationCurve(std::move(sorted), interpolation);
  }
  nlohmann::json Dump(const void* f) const override {
    const auto& c = *static_cast<const AnimationCurve*>(f);
    nlohmann::json keys = nlohmann::json::array();
    for (const CurveKey& k : c.keys()) {
      // Written in the four-number form, so tangents that were worked out during parsing show up
      // in the dump too.
      keys.push_back({Tidy(k.time), Tidy(k.value), Tidy(k.inTangent), Tidy(k.outTangent)});
    }
    return {{"interpolation",
             c.interpolation() == AnimationCurve::Interpolation::Linear ? "linear" : "hermite"},
            {"keys", keys}};
  }
  std::string Describe() const override {
    return "curve ([[time, value], ...] or {\"keys\": [...], \"interpolation\": \"linear\"})";
  }
};

class GradientCodec : public FieldCodec {
 public:
  // {"colourKeys": [[time, colour], ...], "alphaKeys": [[time, alpha], ...], "mode": "blend" |
  // "fixed"}; a key may also be {"time", "colour"} / {"time", "alpha"}.
  void Parse(const Json& v, void* f, ParseContext& ctx, const std::string& path) const override {
    if (!v.is_object()) {
      return ctx.Error(path,
                       "expected a gradient ({\"colourKeys\": [...], \"alphaKeys\": [...]}), "
                       "got " +
                           DescribeValue(v));
    }
    if (!OnlyKeys(v, {"colourKeys", "alphaKeys", "mode"}, ctx, path)) return;
    auto mode = Gradient::Mode::Blend;
    if (auto it = v.find("mode"); it != v.end()) {
      if (*it == "fixed") {
        mode = Gradient::Mode::Fixed;
      } else if (*it != "blend") {
        return ctx.Error(Child(path, "mode"),
                         "expected \"blend\" or \"fixed\", got " + DescribeValue(*it));
      }
    }
    std::vector<GradientColourKey> colours;
    std::vector<GradientAlphaKey> alphas;
    // Unlike the curve codec, this one reads both key lists to the end, so that a single run
    // reports the bad keys of both.
    size_t before = ctx.errors.size();
    // ReadKeys deals with the shape of the list and the time of each key; the callback only reads
    // the value and stores the pair. ReadColour reports its own errors, whereas the alpha callback
    // must add one after ReadNumber fails.
    ReadKeys(v, "colourKeys", "colour", path, ctx,
             [&](float t, const Json& val, const std::string& p) {
               Colour c;
               if (ReadColour(val, c, ctx, p)) colours.push_back({t, c});
             });
    ReadKeys(v, "alphaKeys", "alpha", path, ctx,
             [&](float t, const Json& val, const std::string& p) {
               float a;
               if (!ReadNumber(val, a)) return ctx.Error(p, NotANumber(val));
               alphas.push_back({t, a});
             });
    // A bad key was left out of the vectors, so building the gradient now would give one with keys
    // missing. The old gradient is kept instead.
    if (ctx.errors.size() != before) return;
    *static_cast<Gradient*>(f) = Gradient(std::move(colours), std::move(alphas), mode);
  }
  nlohmann::json Dump(const void* f) const override {
    const auto& g = *static_cast<const Gradient*>(f);
    nlohmann::json colours = nlohmann::json::array();
    for (auto& k : g.colourKeys()) colours.push_back({Tidy(k.time), DumpColour(k.colour)});
    nlohmann::json alphas = nlohmann::json::array();
    for (auto& k : g.alphaKeys()) alphas.push_back({Tidy(k.time), Tidy(k.alpha)});
    return {{"mode", g.mode() == Gradient::Mode::Fixed ? "fixed" : "blend"},
            {"colourKeys", colours},
            {"alphaKeys", alphas}};
  }
  std::string Describe() const override {
    return "gradient ({\"colourKeys\": [[time, colour], ...], \"alphaKeys\": [[time, alpha], "
           "...]})";
  }

 private:
  template <class Fn>
  static void ReadKeys(const Json& v, const char* listName, const char* valueName,
                       const std::string& path, ParseContext& ctx, Fn&& add) {
    auto it = v.find(listName);
    // A missing list is not an error; the gradient is then built with an empty vector for it.
    if (it == v.end()) return;
    std::string lp = Child(path, listName);
    if (!it->is_array()) return ctx.Error(lp, "expected a list of keys, got " + DescribeValue(*it));
    for (size_t i = 0; i < it->size(); ++i) {
      const Json& k = (*it)[i];
      std::string kp = Child(lp, i);
      float t;
      if (k.is_array() && k.size() == 2) {
        if (!ReadNumber(k[0], t)) {
          ctx.Error(Child(kp, 0), NotANumber(k[0]));
          // Skips only this key, so later ones are still checked.
          continue;
        }
        add(t, k[1], Child(kp, 1));
      } else if (k.is_object()) {
        // The value name is part of the allowed set, so "alpha" inside a colour key is reported as
        // unknown.
        if (!OnlyKeys(k, {"time", valueName}, ctx, kp)) continue;
        auto time = k.find("time");
        auto value = k.find(valueName);
        if (time == k.end() || value == k.end()) {
          ctx.Error(kp, std::string("a key needs \"time\" and \"") + valueName + "\"");
          continue;
        }
        if (!ReadNumber(*time, t)) {
          ctx.Error(Child(kp, "time"), NotANumber(*time));
          continue;
        }
        add(t, *value, Child(kp, valueName));
      } else {
        ctx.Error(
            kp, std::string("expected a key ([time, ") + valueName + "]), got " + DescribeValue(k));
      }
    }
  }
};

class EasingCodec : public FieldCodec {
 public:
  void Parse(const Json& v, void* f, ParseContext& ctx, const std::string& path) const override {
    if (v.is_string()) {
      if (auto ease = EaseFromName(v.get_ref<const std::string&>())) {
        *static_cast<Ease*>(f) = *ease;
        return;
      }
    }
    // Reached both for a value that is not a string and for a name EaseFromName does not know.
    ctx.Error(path, "expected an easing name (" + Names() + "), got " + DescribeValue(v));
  }
  nlohmann::json Dump(const void* f) const override {
    return std::string(EaseName(*static_cast<const Ease*>(f)));
  }
  std::string Describe() const override { return "easing (" + Names() + ")"; }

 private:
  static std::string Names() {
    std::string out;
    // Relies on the Ease values running from 0 to kEaseCount - 1 without gaps, since each index is
    // cast straight to an Ease.
    for (int i = 0; i < kEaseCount; ++i) {
      out += (i ? ", " : "") + std::string(EaseName(static_cast<Ease>(i)));
    }
    return out;
  }
};

// --- Enums and lists ------------------------------------------------------------------------

class EnumCodecImpl : public FieldCodec {
 public:
  // The class never sees the real enum type. Values travel as int64_t, and the functions in ops
  // read and write the field at its true type, so one codec class serves different enums.
  EnumCodecImpl(std::vector<std::pair<std::string, int64_t>> names, codecs::EnumOps ops)
      : names_(std::move(names)), ops_(ops) {}
  void Parse(const Json& v, void* f, ParseContext& ctx, const std::string& path) const override {
    if (v.is_string()) {
      for (auto& [name, value] : names_) {
        // Names must match exactly, including case.
        if (v == name) return ops_.set(f, value);
      }
    }
    ctx.Error(path, "expected one of " + List() + ", got " + DescribeValue(v));
  }
  nlohmann::json Dump(const void* f) const override {
    int64_t value = ops_.get(f);
    for (auto& [name, v] : names_) {
      // If two names share a value, the dump shows the one listed first. A value without a name is
      // dumped as its number.
      if (v == value) return name;
    }
    return value;
  }
  std::string Describe() const override { return "one of " + List(); }

 private:
  std::string List() const {
    std::string out;
    for (auto& [name, value] : names_) out += (out.empty() ? "" : ", ") + name;
    return out;
  }
  std::vector<std::pair<std::string, int64_t>> names_;
  codecs::EnumOps ops_;
};

class ListCodec : public FieldCodec {
 public:
  ListCodec(CodecPtr element, codecs::ListOps ops) : element_(std::move(element)), ops_(ops) {}
  void Parse(const Json& v, void* f, ParseContext& ctx, const std::string& path) const override {
    if (!v.is_array()) return ctx.Error(path, "expected a list, got " + DescribeValue(v));
    // The list takes its final length first because elements are parsed in place. A bad element
    // adds its error and the rest are still read, so after an error the list may be partly filled.
    ops_.resize(f, v.size());
    for (size_t i = 0; i < v.size(); ++i) {
      element_->Parse(v[i], ops_.at(f, i), ctx, Child(path, i));
    }
  }
  nlohmann::json Dump(const void* f) const override {
    nlohmann::json out = nlohmann::json::array();
    // The accessor takes a non-const pointer, hence the cast; the elements are only read here.
    void* list = const_cast<void*>(f);
    for (size_t i = 0, n = ops_.size(f); i < n; ++i)
      out.push_back(element_->Dump(ops_.at(list, i)));
    return out;
  }
  std::string Describe() const override { return "list of " + element_->Describe(); }
  bool HasReferences() const override { return element_->HasReferences(); }
  void Remap(void* f, const ReferenceMap& map) const override {
    // Saves walking lists, such as numbers, whose elements can hold no reference.
    if (!element_->HasReferences()) return;
    for (size_t i = 0, n = ops_.size(f); i < n; ++i) element_->Remap(ops_.at(f, i), map);
  }
  bool IsEmpty(const void* f) const override { return ops_.size(f) == 0; }
  void CheckLimits(const void* f, const FieldLimits& limits, ParseContext& ctx,
                   const std::string& path) const override {
    const size_t n = ops_.size(f);
    if (limits.nonEmpty && n == 0) ctx.Error(path, "expected a non-empty list");
    // nonEmpty speaks about the list as a whole, so it is cleared before the limits go to the
    // elements. Ranges and names still apply to each: a minimum of 0 on [3, -1] gives an error at
    // index 1.
    FieldLimits each = limits;
    each.nonEmpty = false;
    void* list = const_cast<void*>(f);
    for (size_t i = 0; i < n; ++i)
      element_->CheckLimits(ops_.at(list, i), each, ctx, Child(path, i));
  }

 private:
  CodecPtr element_;
  codecs::ListOps ops_;
};

// --- References -----------------------------------------------------------------------------

// "asset:insects/ant" -> "insects/ant"; nothing for another string.
std::optional<std::string> AfterPrefix(const Json& v, std::string_view prefix) {
  // The bare prefix is accepted: "asset:" yields an empty path, not nothing, and the lookup that
  // follows has to deal with it.
  if (!v.is_string()) return std::nullopt;
  const auto& s = v.get_ref<const std::string&>();
  if (s.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  return s.substr(prefix.size());
}

// Picks the article for a message from the first letter, looking at capitals only, as type names
// here start with one: "an InsectSO", "a Player".
const char* Article(std::string_view word) {
  return !word.empty() && std::string_view("AEIOU").find(word[0]) != std::string_view::npos ? "an "
                                                                                            : "a ";
}

class ReferenceCodec : public FieldCodec {
 public:
  // target is used only in descriptions and messages. Whether an object fits the field is decided
  // by ops.accepts, so the two must be given for the same type.
  ReferenceCodec(codecs::RefKind kind, std::string target, codecs::RefOps ops)
      : kind_(kind), target_(std::move(target)), ops_(ops) {}

  void Parse(const Json& v, void* f, ParseContext& ctx, const std::string& path) const override {
    // For every kind of reference, null in the file clears the field.
    if (v.is_null()) return ops_.set(f, nullptr);
    if (kind_ == codecs::RefKind::Asset) return ParseAsset(v, f, ctx, path);
    if (!v.is_object() || !v.contains("ref")) {
      return ctx.Error(path, "expected " + Expected() + ", got " + DescribeValue(v));
    }
    if (!OnlyKeys(v, {"ref", "component"}, ctx, path)) return;
    const Json& ref = v["ref"];
    if (!ref.is_string()) {
      return ctx.Error(Child(path, "ref"), "expected an object id, got " + DescribeValue(ref));
    }
    // Ids belong to a scene or template being loaded. Without an id table there is nothing to look
    // up, and the reference is refused.
    if (!ctx.ids) return ctx.Error(path, "a data asset cannot refer to scene objects");
    const std::string& id = ref.get_ref<const std::string&>();
    // Looks only at what is already in the table, so objects and their components have to exist
    // before fields are parsed. Otherwise a reference to an object further down the file would
    // fail.
    auto found = ctx.ids->objects.find(id);
    if (found == ctx.ids->objects.end()) {
      return ctx.Error(Child(path, "ref"), "no object with id " + Quote(id));
    }
    GameObject& object = *found->second;
    auto component = v.find("component");
    if (kind_ != codecs::RefKind::Component) {
      if (component != v.end()) {
        return ctx.Error(Child(path, "component"),
                         "a " + target_ + " reference names no component");
      }
      // The casts give both arms of the conditional the common type Object*, as a GameObject
      // pointer and a Transform pointer do not convert to each other.
      Object* target = kind_ == codecs::RefKind::Object ? static_cast<Object*>(&object)
                                                        : static_cast<Object*>(&object.transform());
      return ops_.set(f, target);
    }
    if (component == v.end()) {
      // The object's first component of the field's type.
      for (auto& c : object.components()) {
        if (ops_.accepts(c.get())) return ops_.set(f, c.get());
      }
      return ctx.Error(path, "object " + Quote(id) + " has no " + target_ + " component");
    }
    if (!component->is_string()) {
      return ctx.Error(Child(path, "component"),
                       "expected a component type name, got " + DescribeValue(*component));
    }
    const std::string& typeName = component->get_ref<const std::string&>();
    // The registry lookup separates a misspelt type name from a real component type that this
    // object happens to lack, which gets the last error instead.
    const TypeInfo* type = ctx.library.types().Find(typeName);
    if (!type || type->kind != TypeKind::Component) {
      return ctx.Error(Child(path, "component"), "unknown component type " + Quote(typeName));
    }
    for (auto& c : object.components()) {
      // Compares the exact type name, so a component of a derived class is not found under its
      // base's name. The first match settles the outcome, either stored or reported as the wrong
      // type for the field.
      if (typeName != c->TypeName()) continue;
      if (!ops_.accepts(c.get())) {
        return ctx.Error(Child(path, "component"),
                         "expected " + Expected() + ", got a reference to " + typeName);
      }
      return ops_.set(f, c.get());
    }
    ctx.Error(path, "object " + Quote(id) + " has no " + typeName + " component");
  }

  nlohmann::json Dump(const void* f) const override {
    Object* target = ops_.get(f);
    if (!target) return nullptr;
    // The casts below depend on kind_ matching what the field holds; ops_.get hands back a plain
    // Object pointer.
    switch (kind_) {
      case codecs::RefKind::Object:
        return ObjectPathOf(*static_cast<GameObject*>(target));
      case codecs::RefKind::Transform:
        return ObjectPathOf(static_cast<Transform*>(target)->gameObject());
      case codecs::RefKind::Component: {
        auto* c = static_cast<Component*>(target);
        return {{"object", ObjectPathOf(c->gameObject())}, {"component", c->TypeName()}};
      }
      case codecs::RefKind::Asset:
        return "asset:" + static_cast<DataAsset*>(target)->assetPath();
    }
    return nullptr;
  }
  std::string Describe() const override {
    switch (kind_) {
      case codecs::RefKind::Object:
        return "reference to an object ({\"ref\": \"id\"})";
      case codecs::RefKind::Transform:
        return "reference to a transform ({\"ref\": \"id\"})";
      case codecs::RefKind::Component:
        return "reference to " + std::string(Article(target_)) + target_ +
               " ({\"ref\": \"id\", \"component\": \"" + target_ + "\"})";
      case codecs::RefKind::Asset:
        return "reference to " + std::string(Article(target_)) + target_ +
               " data asset (\"asset:path\")";
    }
    return "";
  }
  // Asset references are left out because data assets are shared by all scenes: a copied object
  // should point at the same asset, while its references to objects inside the copied tree need
  // redirecting.
  bool HasReferences() const override { return kind_ != codecs::RefKind::Asset; }
  void Remap(void* f, const ReferenceMap& map) const override { ops_.remap(f, map); }
  bool IsEmpty(const void* f) const override { return ops_.get(f) == nullptr; }

 private:
  std::string Expected() const {
    switch (kind_) {
      case codecs::RefKind::Object:
        return "an object reference ({\"ref\": \"id\"})";
      case codecs::RefKind::Transform:
        return "a transform reference ({\"ref\": \"id\"})";
      case codecs::RefKind::Component:
        return "a reference to " + std::string(Article(target_)) + target_;
      case codecs::RefKind::Asset:
        return "a reference to " + std::string(Article(target_)) + target_ + " (\"asset:path\")";
    }
    return "";
  }

  void ParseAsset(const Json& v, void* f, ParseContext& ctx, const std::string& path) const {
    auto assetPath = AfterPrefix(v, "asset:");
    if (!assetPath) return ctx.Error(path, "expected " + Expected() + ", got " + DescribeValue(v));
    DataAsset* asset = ctx.library.ResolveAsset(*assetPath, ctx, path);
    // ResolveAsset has already added the reason, so a second error here would only repeat it.
    if (!asset) return;
    // The type can be checked only after loading, since the path alone does not tell it. An asset
    // of another type stays loaded but is not stored in this field.
    if (!ops_.accepts(asset)) {
      return ctx.Error(path, "asset:" + *assetPath + " is " + Article(asset->TypeName()) +
                                 asset->TypeName() + ", not " + Article(target_) + target_);
    }
    ops_.set(f, asset);
  }

  codecs::RefKind kind_;
  std::string target_;
  codecs::RefOps ops_;
};

class TemplateCodec : public FieldCodec {
 public:
  void Parse(const Json& v, void* f, ParseContext& ctx, const std::string& path) const override {
    if (v.is_null()) {
      *static_cast<TemplateRef*>(f) = TemplateRef();
      return;
    }
    auto templatePath = AfterPrefix(v, "template:");
    if (!templatePath) {
      return ctx.Error(
          path, "expected a template reference (\"template:path\"), got " + DescribeValue(v));
    }
    // The last argument is false because this stores a reference and copies nothing. A template
    // may therefore refer to itself or to one still being loaded, which is refused only when
    // making an instance.
    GameObject* original = ctx.library.ResolveTemplate(*templatePath, ctx, path, false);
    // On null the error is already recorded and the field keeps its value.
    if (original) *static_cast<TemplateRef*>(f) = TemplateRef(original, *templatePath);
  }
  nlohmann::json Dump(const void* f) const override {
    const auto& t = *static_cast<const TemplateRef*>(f);
    if (!t) return nullptr;
    return "template:" + t.path();
  }
  std::string Describe() const override { return "reference to a template (\"template:path\")"; }
  bool IsEmpty(const void* f) const override { return !*static_cast<const TemplateRef*>(f); }
};

class AssetMapCodec : public FieldCodec {
 public:
  AssetMapCodec(std::string keyType, CodecPtr value, codecs::MapOps ops)
      : keyType_(std::move(keyType)), value_(std::move(value)), ops_(ops) {}
  void Parse(const Json& v, void* f, ParseContext& ctx, const std::string& path) const override {
    // An object with a "ref" key is an object reference written where a map belongs, so it gets
    // the map message instead of a complaint about its keys.
    if (!v.is_object() || v.contains("ref")) {
      return ctx.Error(path,
                       "expected a map ({\"asset:path\": value, ...}), got " + DescribeValue(v));
    }
    // The file's entries replace what the map held, for instance defaults set in code; they are
    // not merged.
    ops_.clear(f);
    for (auto& [key, value] : v.items()) {
      std::string kp = Child(path, key);
      if (key.rfind("asset:", 0) != 0) {
        // A bad key skips only its own entry, so the remaining ones are still read and checked.
        ctx.Error(kp, "a map key is an asset reference (\"asset:path\"), got " + Quote(key));
        continue;
      }
      // Drops the six characters of "asset:", so "asset:insects/ant" is looked up as
      // "insects/ant".
      DataAsset* asset = ctx.library.ResolveAsset(key.substr(6), ctx, kp);
      if (!asset) continue;
      if (!ops_.acceptsKey(asset)) {
        ctx.Error(kp, key + " is " + Article(asset->TypeName()) + asset->TypeName() + ", not " +
                          Article(keyType_) + keyType_);
        continue;
      }
      // The entry is added first and its value parsed in place, so a bad value reports an error
      // but leaves the key in the map.
      value_->Parse(value, ops_.add(f, asset), ctx, kp);
    }
  }
  nlohmann::json Dump(const void* f) const override {
    nlohmann::json out = nlohmann::json::object();
    void* map = const_cast<void*>(f);
    for (size_t i = 0, n = ops_.size(f); i < n; ++i) {
      // The key comes back null once its asset is gone, and a fixed label then stands in for the
      // path.
      auto* key = static_cast<DataAsset*>(ops_.key(f, i));
      out[key ? "asset:" + key->assetPath() : "(destroyed)"] = value_->Dump(ops_.value(map, i));
    }
    return out;
  }
  std::string Describe() const override {
    return "map from " + keyType_ + " (\"asset:path\") to " + value_->Describe();
  }
  bool HasReferences() const override { return value_->HasReferences(); }
  void Remap(void* f, const ReferenceMap& map) const override {
    // Only values can need redirecting. Keys are data assets, which copies share, so they are left
    // alone.
    if (!value_->HasReferences()) return;
    for (size_t i = 0, n = ops_.size(f); i < n; ++i) value_->Remap(ops_.value(f, i), map);
  }
  bool IsEmpty(const void* f) const override { return ops_.size(f) == 0; }

 private:
  std::string keyType_;
  CodecPtr value_;
  codecs::MapOps ops_;
};

// Creates one codec per class on first use and returns the same one from then on. This suits
// codecs without data members, because fields sharing one have no state to disturb.
template <class C>
CodecPtr Shared() {
  static const CodecPtr codec = std::make_shared<C>();
  return codec;
}

}  // namespace

namespace codecs {

CodecPtr Bool() {
  return Shared<BoolCodec>();
}
CodecPtr Int() {
  return Shared<IntCodec>();
}
CodecPtr Float() {
  return Shared<FloatCodec>();
}
CodecPtr String() {
  return Shared<StringCodec>();
}
CodecPtr Vec2() {
  return Shared<VecCodec<2>>();
}
CodecPtr Vec3() {
  return Shared<VecCodec<3>>();
}
CodecPtr Vec4() {
  return Shared<VecCodec<4>>();
}
// Differs from Vec4 in what it accepts: hex strings and lists of three numbers as well as four.
CodecPtr ColourValue() {
  return Shared<ColourCodec>();
}
CodecPtr Rotation() {
  return Shared<RotationCodec>();
}
CodecPtr Curve() {
  return Shared<CurveCodec>();
}
CodecPtr GradientValue() {
  return Shared<GradientCodec>();
}
CodecPtr Template() {
  return Shared<TemplateCodec>();
}
CodecPtr Easing() {
  return Shared<EasingCodec>();
}

// Built anew for each call, unlike the shared codecs above, because it carries its own names and
// accessors.
CodecPtr Enum(std::vector<std::pair<std::string, int64_t>> names, EnumOps ops) {
  return std::make_shared<EnumCodecImpl>(std::move(names), ops);
}

// The element may be any codec, another list included; checks, dumps and remapping pass down
// through it.
CodecPtr List(CodecPtr element, ListOps ops) {
  return std::make_shared<ListCodec>(std::move(element), ops);
}

// targetType is only wording for messages; ops must carry the matching type test.
CodecPtr Reference(RefKind kind, std::string targetType, RefOps ops) {
  return std::make_shared<ReferenceCodec>(kind, std::move(targetType), ops);
}

// As with references, keyType is only text for messages, and ops.acceptsKey decides which assets
// may be keys.
CodecPtr AssetMapOf(std::string keyType, CodecPtr value, MapOps ops) {
  return std::make_shared<AssetMapCodec>(std::move(keyType), std::move(value), ops);
}

}  // namespace codecs
}  // namespace platform
