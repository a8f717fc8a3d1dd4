/*
 * Gives content loading a small set of types to fill by name. Each class holds plain public
 * members, and its static Fields function binds a text key to a pointer to each member, so a
 * FieldList can reach the member without knowing the class. Marks such as RunTime or Required are
 * chained onto the binding they qualify. References cross the types: Everything points at Mover
 * and TestBug, and Mover at another Mover and a TestBug. AddContentTestTypes then puts the classes
 * into the registry it is given.
 */
#pragma once
// Types made for the content tests and the content fuzzer: a data asset with references, one
// with lists, components that reference each other, one with a required field, and one that
// holds every kind of field. The fixture files under tests/fixtures/content/ name them.

#include <string>
#include <vector>

#include "platform/content.h"
#include "platform/curve.h"
#include "platform/scene.h"
#include "platform/tween.h"

namespace content_test_types {

using namespace platform;

enum class Mood { Calm, Angry };

class TestBug : public DataAsset {
  SINKHOLE_DATA_ASSET(TestBug)
 public:
  std::string itemName;
  int level = 0;
  float rate = 0;
  // Points at the asset's own type, so assets can form chains or even loops; code that follows it
  // must not count on reaching an end.
  Weak<TestBug> next;
  TemplateRef spawn;
  Weak<GameObject> home;
  std::vector<int> prices;
  int collectedCount = 0;

  static void Fields(FieldList<TestBug>& f) {
    f.Add("itemName", &TestBug::itemName).PreferenceKeyPrefix({"IsUnlocked"});
    f.Add("level", &TestBug::level);
    f.Add("rate", &TestBug::rate);
    f.Add("next", &TestBug::next);
    f.Add("spawn", &TestBug::spawn);
    f.Add("home", &TestBug::home);
    f.Add("prices", &TestBug::prices);
    f.Add("collectedCount", &TestBug::collectedCount).RunTime();
  }
};

class TestItem : public DataAsset {
  SINKHOLE_DATA_ASSET(TestItem)
 public:
  std::string itemName;
  std::vector<int> prices;
  std::vector<float> values;

  static void Fields(FieldList<TestItem>& f) {
    // Two prefixes here against one in TestBug, so both a single-entry and a longer list are
    // exercised under the same key name.
    f.Add("itemName", &TestItem::itemName).PreferenceKeyPrefix({"level", "IsUnlocked"});
    f.Add("prices", &TestItem::prices);
    f.Add("values", &TestItem::values);
  }
};

class Mover : public Component {
  SINKHOLE_COMPONENT(Mover)
 public:
  static constexpr int kExecutionOrder = -5;
  float speed = 0;
  Weak<GameObject> target;
  Weak<Mover> partner;
  Weak<TestBug> bug;
  TemplateRef spawn;
  // Has no entry in Fields, so content has no key for it. As a count rather than a flag, it tells
  // a second Awake (2) from a single one (1).
  int awakeCount = 0;

  void Awake() override { ++awakeCount; }

  static void Fields(FieldList<Mover>& f) {
    f.Add("speed", &Mover::speed);
    f.Add("target", &Mover::target);
    f.Add("partner", &Mover::partner);
    f.Add("bug", &Mover::bug);
    f.Add("spawn", &Mover::spawn);
  }
};

class Needy : public Component {
  SINKHOLE_COMPONENT(Needy)
 public:
  Weak<GameObject> must;
  // The only binding here marked Required; the other types leave their references optional.
  static void Fields(FieldList<Needy>& f) { f.Add("must", &Needy::must).Required(); }
};

class Everything : public Component {
  SINKHOLE_COMPONENT(Everything)
 public:
  bool flag = false;
  int count = 0;
  float speed = 0;
  std::string label;
  glm::vec2 v2{0};
  glm::vec3 v3{0};
  glm::vec4 v4{0};
  Colour tint;
  std::vector<Colour> tints;
  // glm's constructor takes w first, so this is the identity rotation, not a turn about x.
  glm::quat turn{1, 0, 0, 0};
  Mood mood = Mood::Calm;
  std::vector<Mood> moods;
  std::vector<int> numbers;
  std::vector<std::string> names;
  std::vector<std::vector<float>> grid;
  AnimationCurve curve;
  AnimationCurve linearCurve;
  Gradient gradient;
  Weak<GameObject> target;
  Weak<Transform> mount;
  Weak<Mover> mover;
  // Same type and same kind of binding as mover; only the key differs.
  Weak<Mover> anyMover;
  Weak<TestBug> bug;
  TemplateRef prefab;
  std::vector<Weak<GameObject>> list;
  AssetMap<TestBug, glm::vec4> scales;
  AssetMap<TestBug, std::vector<Weak<Transform>>> mounts;
  Ease ease = kDefaultEase;
  float runtimeValue = 0;

  static void Fields(FieldList<Everything>& f) {
    f.Add("flag", &Everything::flag);
    f.Add("count", &Everything::count);
    f.Add("speed", &Everything::speed);
    f.Add("label", &Everything::label);
    f.Add("v2", &Everything::v2);
    f.Add("v3", &Everything::v3);
    f.Add("v4", &Everything::v4);
    f.Add("tint", &Everything::tint);
    f.Add("tints", &Everything::tints);
    f.Add("turn", &Everything::turn);
    // C++ can't list an enum's names, so the table spells them out. A new Mood value needs an
    // entry here and in the moods table below.
    f.Add("mood", &Everything::mood, {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}});
    f.Add("moods", &Everything::moods, {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}});
    f.Add("numbers", &Everything::numbers);
    f.Add("names", &Everything::names);
    f.Add("grid", &Everything::grid);
    f.Add("curve", &Everything::curve);
    f.Add("linearCurve", &Everything::linearCurve);
    f.Add("gradient", &Everything::gradient);
    f.Add("target", &Everything::target);
    f.Add("mount", &Everything::mount);
    f.Add("mover", &Everything::mover);
    f.Add("anyMover", &Everything::anyMover);
    f.Add("bug", &Everything::bug);
    f.Add("prefab", &Everything::prefab);
    f.Add("list", &Everything::list);
    f.Add("scales", &Everything::scales);
    f.Add("mounts", &Everything::mounts);
    f.Add("ease", &Everything::ease);
    f.Add("runtimeValue", &Everything::runtimeValue).RunTime();
  }
};

// The five types above (not the engine's).
inline void AddContentTestTypes(TypeRegistry& r) {
  r.Add<TestBug>();
  r.Add<TestItem>();
  r.Add<Mover>();
  r.Add<Needy>();
  r.Add<Everything>();
}

}  // namespace content_test_types
