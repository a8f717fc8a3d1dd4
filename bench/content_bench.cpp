// Scene load time from content files: a standard level (about 300 objects, a third of them
// template instances) and a large scene of 2,000 objects. Goal: the standard level in 50 ms or
// less, without the navigation mesh.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/content.h"
#include "platform/scene.h"

using namespace platform;

namespace {

// One of the small data assets that walkers refer to; the BenchContent constructor writes four of
// them, k0 to k3.
class BenchKind : public DataAsset {
  SINKHOLE_DATA_ASSET(BenchKind)
 public:
  std::string itemName;
  int level = 0;
  float rate = 0;
  static void Fields(FieldList<BenchKind>& f) {
    f.Add("itemName", &BenchKind::itemName);
    f.Add("level", &BenchKind::level);
    f.Add("rate", &BenchKind::rate);
  }
};

// Field mix of a typical gameplay component: numbers, vectors, a colour, a curve, references.
class BenchWalker : public Component {
  SINKHOLE_COMPONENT(BenchWalker)
 public:
  float speed = 0;
  int index = 0;
  bool wander = false;
  glm::vec3 offset{0};
  Colour tint;
  AnimationCurve bounce;
  Weak<BenchKind> kind;
  Weak<GameObject> target;
  Weak<Transform> mount;
  std::vector<float> steps;
  // The strings here are the JSON keys that Walker() writes, so a field renamed on one side must
  // be renamed on the other. Walker() gives a value for each of these fields.
  static void Fields(FieldList<BenchWalker>& f) {
    f.Add("speed", &BenchWalker::speed);
    f.Add("index", &BenchWalker::index);
    f.Add("wander", &BenchWalker::wander);
    f.Add("offset", &BenchWalker::offset);
    f.Add("tint", &BenchWalker::tint);
    f.Add("bounce", &BenchWalker::bounce);
    f.Add("kind", &BenchWalker::kind);
    f.Add("target", &BenchWalker::target);
    f.Add("mount", &BenchWalker::mount);
    f.Add("steps", &BenchWalker::steps);
  }
};

// Light second component: it sits beside the walker on plain objects, and on the child parts and
// the template's body.
class BenchMarker : public Component {
  SINKHOLE_COMPONENT(BenchMarker)
 public:
  std::string label;
  glm::vec4 value{0};
  static void Fields(FieldList<BenchMarker>& f) {
    f.Add("label", &BenchMarker::label);
    f.Add("value", &BenchMarker::value);
  }
};

// The stream is a temporary, so the file is flushed and closed by the time this returns and can be
// read at once.
void Write(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// JSON for one BenchWalker. The index varies the values and spreads the asset references over the
// four kinds: i = 9 gives speed 3 and kinds/k1. `target` and `mount` are object ids that must
// exist in the same scene or template.
std::string Walker(int i, const std::string& target, const std::string& mount) {
  return R"({"type": "BenchWalker", "speed": )" + std::to_string(1 + i % 7) + R"(, "index": )" +
         std::to_string(i) +
         R"(, "wander": true, "offset": [0, 0.5, 0], "tint": "#FF8800",
             "bounce": [[0, 0], [0.5, 1], [1, 0]], "kind": "asset:kinds/k)" +
         std::to_string(i % 4) + R"(", "target": {"ref": ")" + target +
         R"("}, "mount": {"ref": ")" + mount + R"("}, "steps": [1, 2, 3, 4]})";
}

// A scene of `count` objects: a third are instances of a two-object template (with overrides),
// the rest plain objects with two components, every tenth holding a few children.
std::string SceneText(int count) {
  std::string objects;
  // Counts objects, not top-level entries, so the loop ends after fewer than `count` entries: 194
  // of them make the 300 objects of the standard level.
  int made = 0;
  for (int i = 0; made < count; ++i) {
    if (!objects.empty()) objects += ",\n";
    std::string id = "o" + std::to_string(i);
    if (i % 3 == 2) {
      // Only the speed is overridden. Positions fill rows of 40: i = 47 stands at (7, 0, 1).
      objects += R"({"template": "template:walker", "id": ")" + id + R"(", "position": [)" +
                 std::to_string(i % 40) + ", 0, " + std::to_string(i / 40) +
                 R"(], "components": [{"type": "BenchWalker", "speed": 3}]})";
      // The template's root and its body child.
      made += 2;
    } else {
      std::string children;
      // Reached only by plain entries, so i = 10 gets three parts but i = 20, a template instance,
      // gets none.
      if (i % 10 == 0) {
        for (int c = 0; c < 3; ++c) {
          children += std::string(c ? "," : "") + R"({"name": "Part", "position": [0, 1, 0],
              "components": [{"type": "BenchMarker", "label": "p", "value": [1, 2, 3, 4]}]})";
        }
        made += 3;
      }
      objects += R"({"id": ")" + id + R"(", "name": "Thing", "position": [1, 0, 2],
          "rotation": [0, 45, 0], "components": [)" +
                 Walker(i, "o0", "o" + std::to_string(i / 2)) +
                 R"(, {"type": "BenchMarker", "label": "x", "value": [0, 0, 0, 1]}],
          "children": [)" +
                 children + "]}";
      made += 1;
    }
  }
  return R"({"objects": [)" + objects + "]}";
}

struct BenchContent {
  std::filesystem::path dir;
  TypeRegistry types;
  Scene templates{"templates", -1, true};
  std::unique_ptr<ContentLibrary> library;

  // Content files and registered types are both in place before the library is made from them. The
  // scene names in build.json match the files under scenes/ and the names the benchmarks pass.
  BenchContent() {
    dir = std::filesystem::temp_directory_path() /
          ("sinkhole-content-bench-" + std::to_string(::getpid()));
    Write(dir / "build.json", R"({"scenes": ["standard", "large"]})");
    for (int k = 0; k < 4; ++k) {
      Write(dir / "assets/kinds" / ("k" + std::to_string(k) + ".json"),
            R"({"type": "BenchKind", "itemName": "K)" + std::to_string(k) +
                R"(", "level": 1, "rate": 0.5})");
    }
    // The walker's references use the template's own ids, "body" and "w".
    Write(dir / "templates/walker.json", R"({"id": "w", "name": "Walker", "components": [)" +
                                             Walker(0, "body", "w") +
                                             R"(], "children": [{"id": "body", "name": "Body",
              "components": [{"type": "BenchMarker", "label": "body"}]}]})");
    Write(dir / "scenes/standard.json", SceneText(300));
    Write(dir / "scenes/large.json", SceneText(2000));
    types.Add<BenchKind>();
    types.Add<BenchWalker>();
    types.Add<BenchMarker>();
    library = std::make_unique<ContentLibrary>(dir.string(), types, templates);
  }
  ~BenchContent() {
    // Lets go of the library before its files are deleted.
    library.reset();
    // With an error code, a failed removal doesn't throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

// Built on the first call and shared by both benchmarks until exit. LoadScene calls it ahead of
// its timed loop, so writing the files isn't measured.
BenchContent& Content() {
  static BenchContent content;
  return content;
}

void LoadScene(benchmark::State& state, const char* name) {
  BenchContent& content = Content();
  size_t objects = 0;
  for (auto _ : state) {
    Scene scene(name, 1);
    scene.BeginLoad();
    auto errors = content.library->LoadScene(name, scene);
    scene.EndLoad();
    // A load with errors would give a meaningless time, so the benchmark is reported as failed
    // with the first message.
    if (!errors.empty()) {
      state.SkipWithError(errors.front().c_str());
      break;
    }
    // Has to be read before Unload empties the scene.
    objects = scene.objectCount();
    // Unloading is left out of the figure; each iteration starts with a new Scene.
    state.PauseTiming();
    scene.Unload();
    state.ResumeTiming();
  }
  state.counters["objects"] = double(objects);
}

void BM_LoadStandardLevel(benchmark::State& state) {
  LoadScene(state, "standard");
}
void BM_LoadLargeScene(benchmark::State& state) {
  LoadScene(state, "large");
}

BENCHMARK(BM_LoadStandardLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLargeScene)->Unit(benchmark::kMillisecond);

}  // namespace
