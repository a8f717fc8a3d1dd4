// libFuzzer target: arbitrary bytes as a scene file, a data-asset file and a template file. No
// input may crash, hang or exhaust memory; each must end in error lines or a load.
//
// Built with -DSINKHOLE_FUZZ=ON (clang); `make fuzz` runs it with a seed corpus made by
// fuzz_seeds (one scene per component type, one asset per data-asset type, the shipped content)
// and a dictionary of every field name. References resolve against the shipped content folder,
// and the types are the game's own plus a few that hold every kind of field.
//
// Inputs it finds that once crashed go into tests/fixtures/fuzz/, which content_test replays.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/game_session.h"
#include "platform/content.h"
#include "platform/scene.h"

using namespace platform;

namespace {

enum class Kind { A, B };

class TestBug : public DataAsset {
  SINKHOLE_DATA_ASSET(TestBug)
 public:
  std::string itemName;
  int level = 0;
  float rate = 0;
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
    f.Add("itemName", &TestItem::itemName);
    f.Add("prices", &TestItem::prices);
    f.Add("values", &TestItem::values);
  }
};

class Mover : public Component {
  SINKHOLE_COMPONENT(Mover)
 public:
  float speed = 0;
  Weak<GameObject> target;
  Weak<Mover> partner;
  Weak<TestBug> bug;
  TemplateRef spawn;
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
  static void Fields(FieldList<Needy>& f) { f.Add("must", &Needy::must).Required(); }
};

// Every kind of field. The types carry the test's names, so the fixture files make good seeds.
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
  glm::quat turn{1, 0, 0, 0};
  Kind mood = Kind::A;
  std::vector<Kind> moods;
  std::vector<int> numbers;
  std::vector<std::string> names;
  std::vector<std::vector<float>> grid;
  AnimationCurve curve;
  AnimationCurve linearCurve;
  Gradient gradient;
  Weak<GameObject> target;
  Weak<Transform> mount;
  Weak<Mover> mover;
  Weak<Mover> anyMover;
  Weak<TestBug> bug;
  TemplateRef prefab;
  std::vector<Weak<GameObject>> list;
  AssetMap<TestBug, glm::vec4> scales;
  AssetMap<TestBug, std::vector<Weak<Transform>>> mounts;
  Ease ease = Ease::Linear;
  float runtimeValue = 0;
  static void Fields(FieldList<Everything>& f) {
    using E = Everything;
    f.Add("flag", &E::flag);
    f.Add("count", &E::count);
    f.Add("speed", &E::speed);
    f.Add("label", &E::label);
    f.Add("v2", &E::v2);
    f.Add("v3", &E::v3);
    f.Add("v4", &E::v4);
    f.Add("tint", &E::tint);
    f.Add("tints", &E::tints);
    f.Add("turn", &E::turn);
    f.Add("mood", &E::mood, {{"Calm", Kind::A}, {"Angry", Kind::B}});
    f.Add("moods", &E::moods, {{"Calm", Kind::A}, {"Angry", Kind::B}});
    f.Add("numbers", &E::numbers);
    f.Add("names", &E::names);
    f.Add("grid", &E::grid);
    f.Add("curve", &E::curve);
    f.Add("linearCurve", &E::linearCurve);
    f.Add("gradient", &E::gradient);
    f.Add("target", &E::target);
    f.Add("mount", &E::mount);
    f.Add("mover", &E::mover);
    f.Add("anyMover", &E::anyMover);
    f.Add("bug", &E::bug);
    f.Add("prefab", &E::prefab);
    f.Add("list", &E::list);
    f.Add("scales", &E::scales);
    f.Add("mounts", &E::mounts);
    f.Add("ease", &E::ease);
    f.Add("runtimeValue", &E::runtimeValue).RunTime();
  }
};

struct Setup {
  TypeRegistry types;
  Scene templates{"templates", -1, true};
  std::unique_ptr<ContentLibrary> library;
  Setup() {
    types.Add<TestBug>();
    types.Add<TestItem>();
    types.Add<Mover>();
    types.Add<Needy>();
    types.Add<Everything>();
    app::RegisterAllTypes(types);
    library = std::make_unique<ContentLibrary>(SINKHOLE_SOURCE_DIR "/content", types, templates);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Never destroyed: the process-wide object registry may be gone by the time statics die.
  static Setup& setup = *new Setup;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  {
    Scene scene("fuzz", -1, true);
    scene.BeginLoad();
    auto errors = setup.library->LoadSceneText(text, "fuzz.json", scene);
    scene.EndLoad();
    if (errors.empty()) {
      // What loaded must copy cleanly, as templates are copied at run time.
      for (GameObject* root : std::vector<GameObject*>(scene.roots())) scene.Instantiate(*root);
    }
  }
  setup.library->CheckAssetText(text, "fuzz.json");
  setup.library->CheckTemplateText(text, "fuzz.json");
  return 0;
}
