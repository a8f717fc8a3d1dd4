// Writes what `make fuzz` starts from: for the content target one scene per component type and
// one asset per data-asset type, each with every designer field at its default (so the fuzzer
// begins from every field of every type), and a dictionary of the type names, field names and
// file keys; for the input-script target a few lines of each action and its dictionary.
//
//   fuzz_seeds OUT_DIR    writes OUT_DIR/content/*.json, OUT_DIR/input/*.jsonl,
//                         OUT_DIR/content.dict and OUT_DIR/input.dict

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "app/game_session.h"
#include "platform/content.h"
#include "platform/content/field_codec.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json FieldsOf(const platform::TypeInfo& type, platform::Object& object) {
  json fields = json::object();
  fields["type"] = type.name;
  for (const platform::FieldInfo& f : type.fields) {
    if (!f.runTime) fields[f.name] = f.codec->Dump(f.In(object));
  }
  return fields;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds OUT_DIR\n");
    return 2;
  }
  const fs::path out = argv[1];
  fs::create_directories(out / "content");
  fs::create_directories(out / "input");

  platform::TypeRegistry types;
  app::RegisterAllTypes(types);
  std::set<std::string> words = {
      "objects", "components", "children",  "template", "overrides", "id",        "name",
      "tag",     "layer",      "active",    "position", "rotation",  "scale",     "type",
      "enabled", "ref",        "component", "scenes",   "layers",    "keys",      "time",
      "value",   "colourKeys", "alphaKeys", "mode",     "asset:",    "template:", "interpolation"};
  for (const std::string& name : types.Names()) {
    const platform::TypeInfo& type = *types.Find(name);
    words.insert(name);
    for (const platform::FieldInfo& f : type.fields) words.insert(f.name);
    json seed;
    if (type.kind == platform::TypeKind::Component) {
      auto component = type.makeComponent();
      seed = {{"objects",
               json::array(
                   {{{"id", "a"}, {"components", json::array({FieldsOf(type, *component)})}}})}};
    } else {
      auto asset = type.makeAsset();
      seed = FieldsOf(type, *asset);
    }
    std::ofstream(out / "content" / (name + ".json")) << seed.dump() << '\n';
  }
  std::ofstream dict(out / "content.dict");
  for (const std::string& w : words) dict << json(json(w).dump()).dump() << '\n';

  const char* lines[] = {
      R"({"t": 0.5, "key": "K"})",
      R"({"t": 1.0, "key": "M", "frames": 3})",
      R"({"t": 1.0, "key": "M", "seconds": 0.5})",
      R"({"t": 2.0, "pointer": "down", "x": 540, "y": 600})",
      R"({"t": 2.1, "pointer": "move", "x": 540, "y": 900})",
      R"({"t": 3.0, "pointer": "up"})",
      R"({"t": 3.0, "pointer": "up", "x": 1, "y": 2})",
      R"({"t": 0.2, "tap": "StartButton"})",
      R"({"t": 4.0, "mouse": "secondary"})",
      R"({"t": 4.0, "mouse": "middle"})",
  };
  std::string all;
  for (size_t i = 0; i < std::size(lines); ++i) {
    std::ofstream(out / "input" / ("line" + std::to_string(i) + ".jsonl")) << lines[i] << '\n';
    all += std::string(lines[i]) + "\n// a comment\n\n";
  }
  std::ofstream(out / "input" / "all.jsonl") << all;
  std::ofstream idict(out / "input.dict");
  for (const char* w : {"t", "key", "frames", "seconds", "pointer", "x", "y", "tap", "mouse",
                        "down", "move", "up", "secondary", "middle", "StartButton", "K", "M"}) {
    idict << json(json(w).dump()).dump() << '\n';
  }
  return 0;
}
