// Content files: field lists, loading every kind of value, template copies, data assets across
// scene loads, the build list, validation of broken files, curves and gradients, the state dump.

#include <gtest/gtest.h>

#include "app/game_session.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <glm/gtc/epsilon.hpp>
#include <map>

#include "platform/content.h"
#include "platform/content/state_dump.h"
#include "platform/curve.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/scene_loading.h"
#include "tests/support/content_test_types.h"

using namespace platform;
using namespace content_test_types;

namespace {

// The game's own types are left out, so the fixture folders can use only engine types and the test
// types.
void RegisterTestTypes(TypeRegistry& r) {
  RegisterEngineTypes(r);
  AddContentTestTypes(r);
}

// Both folders also appear in expected messages, so tests must pass these same strings to the
// library for the lines to match.
const std::string kGood = SINKHOLE_SOURCE_DIR "/tests/fixtures/content/good";
const std::string kBroken = SINKHOLE_SOURCE_DIR "/tests/fixtures/content/broken";

// Looks at the first object with this name only. A null result means either that no object has the
// name or that the object has no T; a later object of the same name is not tried.
template <class T>
T* Find(const Scene& scene, const std::string& name) {
  for (GameObject* o : scene.AllObjects()) {
    if (o->name() == name) return o->GetComponent<T>();
  }
  return nullptr;
}

// Searches by name, not by the id used in content files, and returns null when there is no such
// object.
GameObject* FindObject(const Scene& scene, const std::string& name) {
  for (GameObject* o : scene.AllObjects()) {
    if (o->name() == name) return o;
  }
  return nullptr;
}

// Compares each component within 0.0001, for values that went through a matrix or a quaternion and
// may come back slightly off. Values copied straight from a file are compared exactly instead.
bool Near(glm::vec3 a, glm::vec3 b) {
  return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}

// A library over the good content with its own dormant template scene.
struct ContentFixture : ::testing::Test {
  // The library is built over `types` and `templates`, so it is declared after them: members are
  // destroyed in reverse order, and the library goes first.
  TypeRegistry types;
  Scene templates{"templates", -1, true};
  std::unique_ptr<ContentLibrary> library;

  void SetUp() override {
    RegisterTestTypes(types);
    library = std::make_unique<ContentLibrary>(kGood, types, templates);
  }

  // Loads into a fresh scene the way SceneManager does.
  std::vector<std::string> Load(Scene& scene, const std::string& name) {
    // BeginLoad and EndLoad enclose the load even when it fails, so EndLoad must run before the
    // errors are returned. The tests that call LoadSceneText themselves keep the same order.
    scene.BeginLoad();
    auto errors = library->LoadScene(name, scene);
    scene.EndLoad();
    return errors;
  }
};

// --- Loading --------------------------------------------------------------------------------

TEST_F(ContentFixture, GoodSceneLoadsEveryFieldValue) {
  // The index into the error list is evaluated only when the assertion fails, which is when the
  // list has a first element.
  ASSERT_TRUE(library->buildErrors().empty()) << library->buildErrors()[0];
  Scene scene("level");
  // Comparing with an empty list, rather than asking whether it is empty, makes a failure print
  // the error lines.
  ASSERT_EQ(Load(scene, "level"), std::vector<std::string>{});

  GameObject* hole = FindObject(scene, "Hole");
  ASSERT_NE(hole, nullptr);
  EXPECT_EQ(hole->tag(), "Player");
  EXPECT_EQ(Layers::LayerToName(hole->layer()), "Obstacles");
  EXPECT_TRUE(Near(hole->transform().position(), {1, 2, 0}));  // under Level at (1, 0, 0)
  EXPECT_TRUE(Near(hole->transform().localEulerAngles(), {0, 90, 0}));
  EXPECT_TRUE(Near(hole->transform().localScale(), {2, 2, 2}));
  EXPECT_FALSE(FindObject(scene, "Mount")->activeSelf());
  EXPECT_EQ(hole->GetComponent<Mover>()->speed, 3.5f);

  auto* e = Find<Everything>(scene, "Everything");
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(e->enabled());
  EXPECT_TRUE(e->flag);
  EXPECT_EQ(e->count, -7);
  EXPECT_EQ(e->speed, 0.25f);
  EXPECT_EQ(e->label, "Hello");
  EXPECT_EQ(e->v2, glm::vec2(1, 2));
  EXPECT_EQ(e->v3, glm::vec3(1, 2, 3));
  EXPECT_EQ(e->v4, glm::vec4(1, 2, 3, 4));
  EXPECT_EQ(e->tint, Colour(1, 128 / 255.0f, 0, 128 / 255.0f));
  EXPECT_EQ(e->tints, (std::vector<Colour>{{0.5f, 0.25f, 1, 1}, {0, 0, 0, 0.5f}, {0, 1, 0, 1}}));
  // The angles were turned into a quaternion on loading and are turned back here, so the result is
  // only near 90.
  EXPECT_TRUE(Near(Transform::QuatToEuler(e->turn), {0, 90, 0}));
  EXPECT_EQ(e->mood, Mood::Angry);
  EXPECT_EQ(e->moods, (std::vector<Mood>{Mood::Calm, Mood::Angry}));
  EXPECT_EQ(e->numbers, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(e->names, (std::vector<std::string>{"a", "b"}));
  // [0, 0] without tangents gets the slope to its neighbour (10); [1, 10] has a flat one.
  EXPECT_EQ(e->curve.keys()[0].outTangent, 10.0f);
  // Time 1 is the last key, so the value there is exactly 10.
  EXPECT_EQ(e->curve.Evaluate(1), 10.0f);
  EXPECT_EQ(e->linearCurve.Evaluate(1), 2.0f);  // keys sorted: (0, 0) then (2, 4)
  // Halfway between the ends, colour and alpha are each blended by a half.
  EXPECT_EQ(e->gradient.Evaluate(0.5f), Colour(0.5f, 0, 0.5f, 0.5f));

  // References are written as ids in the file and must have become pointers to the live objects
  // and components of this scene.
  EXPECT_EQ(e->target.Get(), hole);
  EXPECT_EQ(e->mount.Get(), &FindObject(scene, "Mount")->transform());
  EXPECT_EQ(e->mover.Get(), hole->GetComponent<Mover>());
  EXPECT_EQ(e->anyMover.Get(), hole->GetComponent<Mover>());
  // Asset returns the library's one object for the path. Comparing pointers with it shows that the
  // scene refers to that object and not to a copy with equal values.
  TestBug* ant = library->Asset<TestBug>("bugs/ant");
  TestBug* beetle = library->Asset<TestBug>("bugs/beetle");
  ASSERT_TRUE(ant && beetle);
  EXPECT_EQ(e->bug.Get(), ant);
  // The field holds the template itself; loading the scene makes no instance for it. Its path is
  // kept without the "template:" prefix.
  EXPECT_EQ(e->prefab.Get(), library->Template("coin"));
  EXPECT_EQ(e->prefab.path(), "coin");
  ASSERT_EQ(e->list.size(), 3u);
  EXPECT_EQ(e->list[0].Get(), FindObject(scene, "Level"));
  EXPECT_EQ(e->list[1].Get(), hole);
  // A null entry keeps its place in the list, so the list has three elements and the indices match
  // the file.
  EXPECT_EQ(e->list[2].Get(), nullptr);
  // The map is keyed by the asset objects, so the "asset:" keys of the file must resolve to the
  // same pointers that Asset returns.
  EXPECT_EQ(e->scales.Get(ant), glm::vec4(1, 1, 1, 2));
  EXPECT_EQ(e->scales.Get(beetle), glm::vec4(2, 2, 2, 5));
  EXPECT_EQ(e->ease, Ease::OutBack);

  // Data assets: values, references between assets (a cycle) and to a template.
  EXPECT_EQ(ant->itemName, "Ant");
  EXPECT_EQ(ant->level, 1);
  EXPECT_EQ(ant->rate, 0.5f);
  // Ant and beetle name each other. Loading must end in spite of the cycle, and both references
  // must point to the finished objects.
  EXPECT_EQ(ant->next.Get(), beetle);
  EXPECT_EQ(beetle->next.Get(), ant);
  EXPECT_EQ(ant->spawn.Get(), library->Template("coin"));
}

TEST_F(ContentFixture, TemplateInstancesTakeOverridesAndNameInnerObjects) {
  Scene scene("level");
  ASSERT_EQ(Load(scene, "level"), std::vector<std::string>{});
  GameObject* pairA = FindObject(scene, "Pair");
  GameObject* pairB = FindObject(scene, "Second pair");
  ASSERT_TRUE(pairA && pairB);
  EXPECT_TRUE(Near(pairA->transform().position(), {5, 0, 0}));
  EXPECT_FALSE(pairB->activeSelf());

  // The root's Mover is overridden (not doubled); Needy is added.
  std::vector<Mover*> movers;
  // Collects every Mover on the root. Two here would mean that the override had added a component
  // instead of changing the template's own.
  pairA->GetComponents(movers);
  ASSERT_EQ(movers.size(), 1u);
  EXPECT_EQ(movers[0]->speed, 9.0f);
  // Needy comes from the scene file and not from the template, and its reference leads to an
  // object outside the instance.
  EXPECT_EQ(pairA->GetComponent<Needy>()->must.Get(), FindObject(scene, "Level"));
  GameObject* childA = &pairA->transform().GetChild(0)->gameObject();
  EXPECT_EQ(childA->name(), "Renamed child");
  EXPECT_EQ(childA->GetComponent<Mover>()->speed, 1.0f);
  // Inner references point into each instance.
  EXPECT_EQ(movers[0]->target.Get(), childA);
  EXPECT_EQ(movers[0]->partner.Get(), childA->GetComponent<Mover>());
  GameObject* childB = &pairB->transform().GetChild(0)->gameObject();
  EXPECT_EQ(pairB->GetComponent<Mover>()->target.Get(), childB);
  EXPECT_EQ(childB->GetComponent<Mover>()->partner.Get(), pairB->GetComponent<Mover>());
  // "pairB/child" names the object inside the second instance.
  EXPECT_EQ(Find<Mover>(scene, "watcher")->target.Get(), childB);
}

TEST_F(ContentFixture, TemplateWithInnerReferencesCopiedTwicePointsIntoEachCopy) {
  // This is the library's own object, not an instance of it. It serves as the source for both
  // copies and must not be changed here.
  GameObject* original = library->Template("pair");
  ASSERT_NE(original, nullptr);
  Scene scene("copies");
  GameObject& a = scene.Instantiate(*original);
  GameObject& b = scene.Instantiate(*original);
  // References between the root and its child run in both directions, so the copy needs all its
  // objects and components before references can be redirected: the root refers to a child that is
  // made after it.
  for (GameObject* copy : {&a, &b}) {
    GameObject& child = copy->transform().GetChild(0)->gameObject();
    auto* top = copy->GetComponent<Mover>();
    auto* inner = child.GetComponent<Mover>();
    EXPECT_EQ(top->target.Get(), &child);
    EXPECT_EQ(top->partner.Get(), inner);
    EXPECT_EQ(inner->target.Get(), copy);
    EXPECT_EQ(inner->partner.Get(), top);
    // Values copied; what lies outside the template stays as it was.
    EXPECT_EQ(top->speed, 2.0f);
    EXPECT_EQ(top->bug.Get(), library->Asset<TestBug>("bugs/ant"));
    // A template reference keeps pointing to the template even when it names the very template
    // being copied. Only references to objects within it are moved to the copy.
    EXPECT_EQ(top->spawn.Get(), original);
  }
  // Guards against two copies that share one child.
  EXPECT_NE(a.GetComponent<Mover>()->target.Get(), b.GetComponent<Mover>()->target.Get());
}

TEST_F(ContentFixture, BrokenSceneLeavesTheSceneEmpty) {
  Scene scene("broken");
  scene.BeginLoad();
  // Object "a" is valid, and only the reference to "b" fails. The load still has to drop both
  // objects: a scene with errors is left with none of its parts.
  auto errors = library->LoadSceneText(
      R"({"objects": [{"id": "a", "components": [{"type": "Mover"}]},
                      {"components": [{"type": "Mover", "target": {"ref": "b"}}]}]})",
      "inline.json", scene);
  scene.EndLoad();
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(scene.objectCount(), 0u);
}

// --- Broken files: each gives exactly these lines -------------------------------------------

struct BrokenCase {
  const char* what;
  std::string text;
  std::vector<std::string> lines;
};

// Wraps an empty object in `depth` levels of "children": Nested(1) gives {"objects": [{"children":
// [{}]}]}. Each level adds two to the nesting of the JSON text, an object and a list, so 250
// levels reach 503 and stay under the limit of 512 on the text. What is refused is then the depth
// of the objects.
std::string Nested(int depth) {
  std::string open, close;
  for (int i = 0; i < depth; ++i) {
    open += R"({"children": [)";
    close += "]}";
  }
  return R"({"objects": [)" + open + "{}" + close + "]}";
}

TEST_F(ContentFixture, BrokenScenesGiveOneLineForEachError) {
  // The start of the line for the first component of the first object, where most of the cases put
  // their mistake.
  const std::string c = "inline.json: /objects/0/components/0";
  // Columns count from 1: in {"objects": [}]} the list opens at column 13 and the stray brace is
  // at 14. Paths follow JSON Pointer, so a slash inside a key is written ~1, as in
  // asset:items~1speed. Raw strings whose text contains a closing bracket followed by a quote need
  // the longer delimiter R"x(...)x".
  std::vector<BrokenCase> cases = {
      {"syntax",
       R"({"objects": [}])",
       {"inline.json: line 1, column 14: invalid JSON while parsing value - unexpected '}'; "
        "expected '[', '{', or a literal"}},
      {"not an object",
       "[]",
       {R"(inline.json: /: a scene file is a JSON object with an "objects" list, got an empty list)"}},
      {"no objects", "{}", {R"(inline.json: /: a scene needs an "objects" list)"}},
      {"unknown top key",
       R"({"objects": [], "lights": 1})",
       {R"(inline.json: /lights: unknown key "lights")"}},
      {"object not an object",
       R"({"objects": [3]})",
       {"inline.json: /objects/0: expected an object, got the number 3"}},
      {"unknown object key",
       R"({"objects": [{"positon": [0, 0, 0]}]})",
       {R"(inline.json: /objects/0/positon: unknown key "positon" of an object)"}},
      {"unknown component type",
       R"({"objects": [{"components": [{"type": "Plyer"}]}]})",
       {c + R"(/type: unknown component type "Plyer")"}},
      {"component without type",
       R"({"objects": [{"components": [{"speed": 1}]}]})",
       {c + R"(: a component needs a "type")"}},
      {"asset type as component",
       R"({"objects": [{"components": [{"type": "TestBug"}]}]})",
       {c + "/type: TestBug is a data asset type, not a component"}},
      {"unknown field",
       R"({"objects": [{"components": [{"type": "Mover", "sped": 1}]}]})",
       {c + R"(/sped: unknown field "sped" of Mover)"}},
      {"run-time field",
       R"({"objects": [{"components": [{"type": "Everything", "runtimeValue": 1}]}]})",
       {c +
        R"(/runtimeValue: "runtimeValue" is a run-time field of Everything and is not read from files)"}},
      {"string for a number",
       R"({"objects": [{"components": [{"type": "Mover", "speed": "fast"}]}]})",
       {c + R"(/speed: expected a number, got the string "fast")"}},
      {"fraction for an int",
       R"({"objects": [{"components": [{"type": "Everything", "count": 2.5}]}]})",
       {c + "/count: expected an integer, got the number 2.5"}},
      {"int out of range",
       R"({"objects": [{"components": [{"type": "Everything", "count": 3000000000}]}]})",
       {c + "/count: integer 3000000000 is out of range"}},
      {"short vector",
       R"({"objects": [{"components": [{"type": "Everything", "v3": [1, 2]}]}]})",
       {c + "/v3: expected a list of 3 numbers, got a list of 2"}},
      {"bad colour",
       R"({"objects": [{"components": [{"type": "Everything", "tint": "#GG0000"}]}]})",
       {c +
        R"x(/tint: expected a colour ([r, g, b, a] or "#RRGGBB(AA)"), got the string "#GG0000")x"}},
      {"unknown enum name",
       R"({"objects": [{"components": [{"type": "Everything", "moods": ["Calm", "Sad"]}]}]})",
       {c + R"(/moods/1: expected one of Calm, Angry, got the string "Sad")"}},
      {"curve key",
       R"({"objects": [{"components": [{"type": "Everything", "curve": [[0]]}]}]})",
       {c +
        R"(/curve/0: expected a curve key ([time, value] or {"time", "value"}), got a list of 1)"}},
      {"missing object",
       R"({"objects": [{"components": [{"type": "Mover", "target": {"ref": "nobody"}}]}]})",
       {c + R"(/target/ref: no object with id "nobody")"}},
      {"object without the component",
       R"({"objects": [{"id": "a", "components": [{"type": "Everything", "mover": {"ref": "a"}}]}]})",
       {c + R"(/mover: object "a" has no Mover component)"}},
      {"component of the wrong type",
       R"({"objects": [{"id": "a", "components": [
            {"type": "Everything", "mover": {"ref": "a", "component": "Everything"}}]}]})",
       {c + "/mover/component: expected a reference to a Mover, got a reference to Everything"}},
      {"missing asset",
       R"({"objects": [{"components": [{"type": "Mover", "bug": "asset:bugs/wasp"}]}]})",
       {c + R"(/bug: asset "bugs/wasp" not found ()" + kGood + "/assets/bugs/wasp.json)"}},
      {"asset of the wrong type",
       R"({"objects": [{"components": [{"type": "Mover", "bug": "asset:items/speed"}]}]})",
       {c + "/bug: asset:items/speed is a TestItem, not a TestBug"}},
      {"object reference for an asset",
       R"({"objects": [{"id": "a", "components": [{"type": "Mover", "bug": {"ref": "a"}}]}]})",
       {c + R"(/bug: expected a reference to a TestBug ("asset:path"), got an object reference)"}},
      {"asset for an object reference",
       R"({"objects": [{"components": [{"type": "Mover", "target": "asset:bugs/ant"}]}]})",
       {c + R"(/target: expected an object reference ({"ref": "id"}), got an asset reference)"}},
      {"missing template",
       R"({"objects": [{"components": [{"type": "Mover", "spawn": "template:nothing"}]}]})",
       {c + R"(/spawn: template "nothing" not found ()" + kGood + "/templates/nothing.json)"}},
      {"path out of the folder",
       R"({"objects": [{"components": [{"type": "Mover", "bug": "asset:../secret"}]}]})",
       {c + R"(/bug: path "../secret" leaves the content folder)"}},
      {"absolute path",
       R"({"objects": [{"template": "template:/etc/passwd"}]})",
       {R"(inline.json: /objects/0/template: path "/etc/passwd" leaves the content folder)"}},
      {"required field",
       R"({"objects": [{"components": [{"type": "Needy"}]}]})",
       {c + R"(: required field "must" of Needy is not set)"}},
      {"duplicate id",
       R"({"objects": [{"id": "a"}, {"children": [{"id": "a"}]}]})",
       {R"(inline.json: /objects/1/children/0/id: duplicate id "a" (also at /objects/0))"}},
      {"unknown layer",
       R"({"objects": [{"layer": "Obstacels"}]})",
       {R"(inline.json: /objects/0/layer: unknown layer "Obstacels" (build.json lists Default, Obstacles))"}},
      {"override of a missing inner object",
       R"({"objects": [{"template": "template:pair", "overrides": {"nobody": {}}}]})",
       {R"(inline.json: /objects/0/overrides/nobody: the template has no object with id "nobody")"}},
      {"map key that is no asset",
       R"({"objects": [{"components": [{"type": "Everything", "scales": {"ant": [1, 1, 1, 1]}}]}]})",
       {c + R"(/scales/ant: a map key is an asset reference ("asset:path"), got "ant")"}},
      {"map key of the wrong type",
       R"({"objects": [{"components": [
            {"type": "Everything", "scales": {"asset:items/speed": [1, 1, 1, 1]}}]}]})",
       {c + "/scales/asset:items~1speed: asset:items/speed is a TestItem, not a TestBug"}},
      {"unknown easing",
       R"({"objects": [{"components": [{"type": "Everything", "ease": "OutBak"}]}]})",
       {c +
        R"(/ease: expected an easing name (Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InQuart, OutQuart, InOutQuart, InQuint, OutQuint, InOutQuint, InExpo, OutExpo, InOutExpo, InCirc, OutCirc, InOutCirc, InBack, OutBack, InOutBack, InElastic, OutElastic, InOutElastic, InBounce, OutBounce, InOutBounce), got the string "OutBak")"}},
      {"id with a slash",
       R"({"objects": [{"id": "a/b"}]})",
       {R"(inline.json: /objects/0/id: an id cannot contain "/" (it separates an instance's id from the ids inside its template))"}},
      {"nested too deep",
       Nested(250),
       {"inline.json: " +
        [] {
          std::string p = "/objects/0";
          // Runs 201 times, from 0 to 200, so the path ends at the first object more than 200
          // levels below the top one. Only that object is reported; the levels under it add no
          // lines.
          for (int i = 0; i <= 200; ++i) p += "/children/0";
          return p;
        }() +
        ": objects are nested more than 200 deep"}},
      {"every error, not only the first",
       R"({"objects": [{"name": 1, "components": [{"type": "Mover", "speed": true, "sped": 2}]},
                       {"active": "yes"}]})",
       // Objects are made before any component field is read, so their errors come first.
       {"inline.json: /objects/0/name: expected a string, got the number 1",
        "inline.json: /objects/1/active: expected true or false, got the string \"yes\"",
        c + "/speed: expected a number, got true", c + R"(/sped: unknown field "sped" of Mover)"}},
  };
  // The library is shared by all cases while the scene is new each time, so a failed load must
  // leave nothing in the library that changes the errors of the next one.
  for (const BrokenCase& bc : cases) {
    Scene scene("broken");
    scene.BeginLoad();
    // The whole list is compared, so a superfluous line fails as well as an absent one, and so
    // does a change of order. EXPECT lets the remaining cases run after a failure.
    EXPECT_EQ(library->LoadSceneText(bc.text, "inline.json", scene), bc.lines) << bc.what;
    scene.EndLoad();
    EXPECT_EQ(scene.objectCount(), 0u) << bc.what;
  }
}

TEST_F(ContentFixture, BrokenAssetsAndTemplatesGiveOneLineForEachError) {
  // These texts go straight to the check for a single data asset, with "asset.json" given only as
  // the name to print. No such file has to exist.
  std::vector<BrokenCase> assets = {
      {"no type", R"({"itemName": "x"})", {R"(asset.json: /: a data asset needs a "type")"}},
      {"unknown type",
       R"({"type": "Nope"})",
       {R"(asset.json: /type: unknown data asset type "Nope")"}},
      {"component type",
       R"({"type": "Mover"})",
       {"asset.json: /type: Mover is a component type, not a data asset"}},
      {"run-time field",
       R"({"type": "TestBug", "collectedCount": 3})",
       {R"(asset.json: /collectedCount: "collectedCount" is a run-time field of TestBug and is not read from files)"}},
      {"scene object",
       R"({"type": "TestBug", "home": {"ref": "x"}})",
       {"asset.json: /home: a data asset cannot refer to scene objects"}},
      {"list of the wrong type",
       R"({"type": "TestItem", "prices": [1, "two"]})",
       {R"(asset.json: /prices/1: expected an integer, got the string "two")"}},
  };
  // An asset is checked apart from a scene, which is why a reference to a scene object is an error
  // of its own kind here and not an unknown id.
  for (const BrokenCase& bc : assets) {
    EXPECT_EQ(library->CheckAssetText(bc.text, "asset.json"), bc.lines) << bc.what;
  }
  std::vector<BrokenCase> templates = {
      {"not an object", "[1]", {"template.json: /: expected an object, got a list of 1"}},
      {"bad field",
       R"({"components": [{"type": "Mover", "speed": [1]}]})",
       {"template.json: /components/0/speed: expected a number, got a list of 1"}},
  };
  for (const BrokenCase& bc : templates) {
    EXPECT_EQ(library->CheckTemplateText(bc.text, "template.json"), bc.lines) << bc.what;
  }
  // `this->` is needed because the local list of cases has the same name as the fixture's template
  // scene.
  EXPECT_EQ(this->templates.objectCount(), 0u);  // checked templates are not kept
}

TEST(ContentCheck, GoodContentHasNoErrors) {
  TypeRegistry types;
  RegisterTestTypes(types);
  // The counterpart to the test of the broken folder below: the check must not complain about
  // content that uses the features correctly.
  EXPECT_EQ(CheckContent(kGood, types), std::vector<std::string>{});
}

TEST(ContentCheck, TheGamesContentFolderIsGood) {
  TypeRegistry types;
  // The shipped content uses the game's components, so the game's full set of types is registered
  // here instead of the test types.
  app::RegisterAllTypes(types);
  EXPECT_EQ(CheckContent(SINKHOLE_SOURCE_DIR "/content", types), std::vector<std::string>{});
}

TEST(ContentCheck, ListsEveryErrorOfTheFolder) {
  TypeRegistry types;
  RegisterTestTypes(types);
  const std::string d = kBroken + "/";
  // The order is part of what is expected. Files that build.json leads to come first, then the
  // remaining scenes, assets and templates, and at the end the checks that compare files with each
  // other. Within boot.json the layer and id errors precede the asset error, because objects are
  // made before component fields are read. For the preference keys, the later file gets the line
  // and names the earlier one that makes the same key: "Speed" with "IsUnlocked" appended is made
  // by speed.json and again by a.json.
  EXPECT_EQ(
      CheckContent(kBroken, types),
      (std::vector<std::string>{
          d + "build.json: /scenes/1: scene \"missing\" not found (" + d + "scenes/missing.json)",
          d + "scenes/boot.json: /objects/1/layer: unknown layer \"Obstacles\" (build.json lists "
              "Default)",
          d + "scenes/boot.json: /objects/1/id: duplicate id \"a\" (also at /objects/0)",
          d + "scenes/boot.json: /objects/0/components/0/bug: asset \"bugs/wasp\" not found (" + d +
              "assets/bugs/wasp.json)",
          d + "scenes/extra.json: line 2, column 14: invalid JSON while parsing object key - "
              "unexpected '}'; expected string literal",
          // The broken template's own line, then where a scene uses it.
          d + "templates/loop.json: /children/0/template: template:loop contains an instance of "
              "itself",
          d + "scenes/loop.json: /objects/0/template: template:loop has errors",
          d + "assets/bugs/broken.json: /level: expected an integer, got the string \"high\"",
          d + "templates/bad.json: /components/0/speeed: unknown field \"speeed\" of Mover",
          d +
              "assets/items/a.json: /itemName: itemName \"Speed\" makes the preference key "
              "\"SpeedIsUnlocked\", which " +
              d + "assets/bugs/speed.json makes too",
          d +
              "assets/items/b.json: /itemName: itemName \"Speed\" makes the preference key "
              "\"Speedlevel\", which " +
              d + "assets/items/a.json makes too",
          d + "assets/items/empty.json: /itemName: empty itemName: its preference keys would be "
              "the bare \"level\", \"IsUnlocked\"",
      }));
}

// --- Scene loading through the build list ---------------------------------------------------

TEST(BuildList, LoadsScenesByBuildIndexAndSharesDataAssets) {
  TypeRegistry types;
  RegisterTestTypes(types);
  Engine engine;
  SceneManager& scenes = SceneManager::Instance();
  // Uses the scene manager's own template scene, unlike the fixture above, which brings one of its
  // own.
  ContentLibrary library(kGood, types, scenes.templates());
  BuildList build = BuildListFromContent(library);
  ASSERT_TRUE(build.errors.empty());
  // The position in this list is the build index used by the loads below, so "boot" has to be 0
  // and "level" 1.
  ASSERT_EQ(build.entries.size(), 2u);
  EXPECT_EQ(build.entries[0].name, "boot");
  EXPECT_EQ(build.entries[1].name, "level");
  scenes.SetBuildList(build.entries);
  EXPECT_EQ(scenes.sceneCountInBuildSettings(), 2);

  ASSERT_TRUE(scenes.LoadSceneNow(0));
  // An empty result means that the load just made had no errors.
  EXPECT_FALSE(library.TakeSceneLoadFailure());
  EXPECT_EQ(scenes.activeSceneBuildIndex(), 0);
  EXPECT_NE(FindObject(*scenes.activeScene(), "Boot"), nullptr);

  // Deferred to the end of the frame; the components woke only once the whole scene was there.
  scenes.LoadScene(1);
  engine.Frame(1.0 / 60);
  ASSERT_EQ(scenes.activeSceneBuildIndex(), 1);
  Mover* hole = Find<Mover>(*scenes.activeScene(), "Hole");
  ASSERT_NE(hole, nullptr);
  // One and not more: a component must not be woken both during the load and at its end.
  EXPECT_EQ(hole->awakeCount, 1);

  // A run-time field of a data asset survives the reload; the new scene shares the asset.
  TestBug* ant = Find<Everything>(*scenes.activeScene(), "Everything")->bug.Get();
  ASSERT_NE(ant, nullptr);
  // Changes the shared asset itself. Had the second load read the file into a new object, the
  // count would be back at its default and the pointer below would differ.
  ant->collectedCount = 5;
  scenes.LoadScene(1);
  engine.Frame(1.0 / 60);
  EXPECT_NE(Find<Mover>(*scenes.activeScene(), "Hole"), hole);
  EXPECT_EQ(Find<Everything>(*scenes.activeScene(), "Everything")->bug.Get(), ant);
  EXPECT_EQ(ant->collectedCount, 5);
  // The scene manager outlives this test, while the library and the types are local. Its scenes
  // have to go first, since their components point to assets of this library.
  scenes.UnloadAll();
}

TEST(BuildList, FailedLoadLeavesAnEmptySceneAndOneLine) {
  TypeRegistry types;
  RegisterTestTypes(types);
  Scene templates("templates", -1, true);
  ContentLibrary library(kBroken, types, templates);
  BuildList build = BuildListFromContent(library);
  // The scene that has no file is an error of the build list but keeps its entry, so index 1 can
  // still be loaded further down.
  EXPECT_EQ(build.errors.size(), 1u);  // the missing scene
  SceneManager& scenes = SceneManager::Instance();
  scenes.SetBuildList(build.entries);
  // LoadSceneNow returns true even for broken content: the scene becomes active but empty. Whether
  // its content loaded is learned from TakeSceneLoadFailure alone.
  ASSERT_TRUE(scenes.LoadSceneNow(0));
  EXPECT_EQ(scenes.activeScene()->objectCount(), 0u);
  // The boot scene has three errors, the same three that the check of the folder lists. The first
  // is shown in full and the other two are only counted.
  EXPECT_EQ(library.TakeSceneLoadFailure(),
            kBroken +
                "/scenes/boot.json: /objects/1/layer: unknown layer \"Obstacles\" "
                "(build.json lists Default) (and 2 more errors; sinkhole --check-content "
                "lists them)");
  // Taking the failure also clears it, so the same one is not reported twice and the next load
  // starts with none.
  EXPECT_FALSE(library.TakeSceneLoadFailure());
  ASSERT_TRUE(scenes.LoadSceneNow(1));
  // With a single error the line has no count at its end.
  EXPECT_EQ(library.TakeSceneLoadFailure(),
            kBroken + "/scenes/missing.json: /: cannot read the file: there is no such file");
  scenes.UnloadAll();
}

// --- Registry -------------------------------------------------------------------------------

TEST(TypeRegistry, DescribesFieldsForDesigners) {
  TypeRegistry types;
  RegisterTestTypes(types);
  // Compared as a whole, spacing included, so this pins the layout: a heading with the form of the
  // file, then one row for each field with the types in a column. The longer descriptions below
  // are only searched for the part that matters.
  EXPECT_EQ(*types.Describe("TestItem"),
            "TestItem (data asset; a file assets/<path>.json: {\"type\": \"TestItem\", ...})\n"
            "  itemName  string  [names the preference keys <itemName>level, "
            "<itemName>IsUnlocked]\n"
            "  prices    list of int\n"
            "  values    list of float\n");
  std::string mover = *types.Describe("Mover");
  EXPECT_NE(mover.find("  partner  reference to a Mover ({\"ref\": \"id\", \"component\": "
                       "\"Mover\"})\n"),
            std::string::npos)
      << mover;
  std::string everything = *types.Describe("Everything");
  EXPECT_NE(everything.find("runtimeValue  float  [run-time, not read from files]"),
            std::string::npos);
  EXPECT_NE(everything.find("scales        map from TestBug (\"asset:path\") to vec4"),
            std::string::npos);
  EXPECT_NE(types.Describe("Needy")->find("[required]"), std::string::npos);
  // An unknown name gives an empty optional and not an empty text.
  EXPECT_FALSE(types.Describe("Nope"));
  std::vector<std::string> names = types.Names();
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  // The registry holds the engine types too, so only the presence of the test types is checked and
  // not the full list.
  for (const char* name : {"Everything", "Mover", "Needy", "TestBug", "TestItem"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  }
}

// Declares a field under the name "enabled", which content files already use for the switch that
// every component has. Reading such a file would be ambiguous, so registering the type must fail.
class Clash : public Component {
  SINKHOLE_COMPONENT(Clash)
 public:
  int enabledCount = 0;
  static void Fields(FieldList<Clash>& f) { f.Add("enabled", &Clash::enabledCount); }
};

namespace other {
// A different C++ type registered under the same name as the test's Mover. Content files know
// types by name alone, so the two cannot be told apart there.
class Mover : public Component {
  SINKHOLE_COMPONENT(Mover)
};
}  // namespace other

// One scene with every engine type, each given values other than its defaults: each type and
// each field it names loads from a file, and a type registered without a place here fails.
TEST(TypeRegistry, EveryEngineTypeLoadsFromAFileAndDumpsItsValues) {
  TypeRegistry types;
  RegisterEngineTypes(types);
  Scene templates("templates", -1, true);
  ContentLibrary library(SINKHOLE_SOURCE_DIR "/tests/fixtures/content/engine", types, templates);
  ASSERT_TRUE(library.buildErrors().empty()) << library.buildErrors()[0];
  // The last argument makes the scene dormant, as for the template scene, so the components can be
  // inspected as loaded.
  Scene scene("all", -1, true);
  scene.BeginLoad();
  const std::vector<std::string> errors = library.LoadScene("all", scene);
  scene.EndLoad();
  ASSERT_EQ(errors, std::vector<std::string>{});

  const nlohmann::json dump = DumpState(scene, &library);
  // emplace does nothing when the key is present, so the first component of each type in the dump
  // is the one examined. Later ones in the fixture do not affect the checks.
  std::map<std::string, nlohmann::json> fields;  // by type: the fields of its first one
  for (const auto& o : dump["objects"]) {
    for (const auto& c : o["components"]) fields.emplace(c["type"], c["fields"]);
  }
  for (const auto& a : dump["assets"]) fields.emplace(a["type"], a["fields"]);
  // Goes over the registered types and not over the dump, so a type for which the fixture has no
  // sample is reported by its name.
  for (const std::string& name : types.Names()) EXPECT_TRUE(fields.count(name)) << name;

  EXPECT_EQ(fields["SkinnedMeshRenderer"]["mesh"], "Capsule");
  // nlohmann reads a list of pairs whose first elements are strings as an object, so this is
  // {"object": "Walker", "component": "Animator"}.
  EXPECT_EQ(fields["SkinnedMeshRenderer"]["animator"],
            nlohmann::json({{"object", "Walker"}, {"component", "Animator"}}));
  EXPECT_EQ(fields["MeshRenderer"]["pitDepth"], 1.5);
  EXPECT_EQ(fields["SceneLighting"]["ambientMode"], "Flat");
  EXPECT_EQ(fields["SceneLighting"]["fogEndDistance"], 90);
  EXPECT_EQ(fields["Text"]["alignment"], "UpperCenter");
  EXPECT_EQ(fields["GridLayout"]["childAlignment"], "LowerRight");
  EXPECT_EQ(fields["Material"]["renderQueue"], 2500);
}

TEST(TypeRegistry, RefusesDeclarationMistakes) {
  TypeRegistry types;
  types.Add<Mover>();
  types.Add<Mover>();  // the same type again is harmless
  // Thrown while the type is registered, before a content file is read, because the mistake lies
  // in the program and not in the content.
  EXPECT_THROW(types.Add<other::Mover>(), std::logic_error);
  EXPECT_THROW(types.Add<Clash>(), std::logic_error);
}

// --- Curves and gradients -------------------------------------------------------------------

TEST(Curves, EvaluateHermiteLinearAndClamped) {
  // A curve without keys evaluates to 0 at every time.
  AnimationCurve empty;
  EXPECT_EQ(empty.Evaluate(3), 0.0f);
  AnimationCurve flat({{0, 0, 0, 0}, {1, 1, 0, 0}});  // flat tangents: smoothstep
  EXPECT_FLOAT_EQ(flat.Evaluate(0.5f), 0.5f);
  // With flat tangents the value is 3t² - 2t³. At 0.25 this is 0.1875 - 0.03125 = 0.15625.
  EXPECT_FLOAT_EQ(flat.Evaluate(0.25f), 0.15625f);
  AnimationCurve straight({{0, 0, 1, 1}, {1, 1, 1, 1}});  // slope 1 at both ends: a line
  EXPECT_FLOAT_EQ(straight.Evaluate(0.25f), 0.25f);
  // Tangents are slopes per unit of time, so they must be scaled by the distance between the keys,
  // here 2. At 0.1 the curve has gone 0.05 of the way, and the value is 0.045125 * 2 * 4 = 0.361.
  // Without the scaling it would be about 0.18 and fail the check.
  AnimationCurve steep({{0, 0, 0, 4}, {2, 0, 0, 0}});  // leaves at slope 4
  EXPECT_GT(steep.Evaluate(0.1f), 0.3f);
  AnimationCurve line = AnimationCurve::Line(1, 10, 3, 20);
  // Time 2 is midway between the keys at 1 and 3, so the value is midway between 10 and 20.
  EXPECT_FLOAT_EQ(line.Evaluate(2), 15);
  EXPECT_EQ(line.Evaluate(0), 10.0f);   // before the first key
  EXPECT_EQ(line.Evaluate(99), 20.0f);  // after the last
  // Two keys at time 1 make a jump from 1 to 5. The stretch between them has no length, and the
  // values on either side must not be affected by it. The value at exactly 1 is not pinned down
  // here.
  AnimationCurve step({{0, 1, 0, 0}, {1, 1, 0, 0}, {1, 5, 0, 0}, {2, 5, 0, 0}},
                      AnimationCurve::Interpolation::Linear);
  EXPECT_EQ(step.Evaluate(0.5f), 1.0f);
  EXPECT_EQ(step.Evaluate(1.5f), 5.0f);
}

TEST(Curves, GradientBlendsColourAndAlphaApart) {
  // Without keys the gradient is opaque white, so using it as a factor changes nothing.
  EXPECT_EQ(Gradient().Evaluate(0.3f), Colour::White());
  // The colour keys are given in reverse and must be sorted by time. Alpha has its own keys at
  // other times: it reaches 0 at 0.5, where the colour is only halfway.
  Gradient g({{1, Colour(0, 0, 1)}, {0, Colour(1, 0, 0)}}, {{0, 1}, {0.5f, 0}});
  EXPECT_EQ(g.Evaluate(0.5f), Colour(0.5f, 0, 0.5f, 0));
  // A quarter of the way from red to blue, but half of the way from alpha 1 to 0, since the alpha
  // keys lie only 0.5 apart.
  EXPECT_EQ(g.Evaluate(0.25f), Colour(0.75f, 0, 0.25f, 0.5f));
  // Outside the keys the nearest end is held, for colour and alpha alike.
  EXPECT_EQ(g.Evaluate(-1), Colour(1, 0, 0, 1));
  EXPECT_EQ(g.Evaluate(2), Colour(0, 0, 1, 0));
  // In Fixed mode nothing is blended: a time takes the colour of the first key at or after it. So
  // 0.2 and 0.5 both give the green of the key at 0.5, and 0.7 gives the blue at 1. The empty list
  // of alpha keys means fully opaque.
  Gradient fixed({{0, Colour(1, 0, 0)}, {0.5f, Colour(0, 1, 0)}, {1, Colour(0, 0, 1)}}, {},
                 Gradient::Mode::Fixed);
  EXPECT_EQ(fixed.Evaluate(0.2f), Colour(0, 1, 0, 1));
  EXPECT_EQ(fixed.Evaluate(0.5f), Colour(0, 1, 0, 1));
  EXPECT_EQ(fixed.Evaluate(0.7f), Colour(0, 0, 1, 1));
}

// --- State dump -----------------------------------------------------------------------------

TEST_F(ContentFixture, StateDumpListsObjectsAndEveryField) {
  Scene scene("level", 1);
  ASSERT_EQ(Load(scene, "level"), std::vector<std::string>{});
  // Set by hand because files cannot give run-time fields. The dump has to show them all the same,
  // as it does the asset's count on the next line.
  Find<Everything>(scene, "Everything")->runtimeValue = 0.1f;
  library->Asset<TestBug>("bugs/ant")->collectedCount = 3;
  nlohmann::json dump = DumpState(scene, library.get());
  EXPECT_EQ(dump["scene"], "level");
  EXPECT_EQ(dump["buildIndex"], 1);
  nlohmann::json hole, mount, everything;
  // Objects are identified by the names on the way down from the root, joined with slashes, and
  // not by the ids of the content file.
  for (auto& o : dump["objects"]) {
    if (o["path"] == "Level/Hole") hole = o;
    if (o["path"] == "Level/Mount") mount = o;
    if (o["path"] == "Everything") everything = o;
  }
  // nlohmann compares numbers by value, so whole numbers here match values that were stored as
  // floating point.
  EXPECT_EQ(hole["position"], nlohmann::json({1, 2, 0}));
  EXPECT_EQ(hole["rotation"], nlohmann::json({0, 90, 0}));
  EXPECT_EQ(hole["scale"], nlohmann::json({2, 2, 2}));
  EXPECT_EQ(hole["layer"], "Obstacles");
  EXPECT_EQ(hole["components"][0]["fields"]["speed"], 3.5);
  EXPECT_EQ(mount["activeSelf"], false);
  EXPECT_EQ(mount["activeInHierarchy"], false);
  const nlohmann::json& f = everything["components"][0]["fields"];
  EXPECT_EQ(everything["components"][0]["enabled"], false);
  // A float 0.1 widened to double would be 0.10000000149 and differ from 0.1. The dump must
  // therefore write the shortest decimal that stands for the float. In the same way 128 / 255
  // appears as 0.5019608 in the tint below.
  EXPECT_EQ(f["runtimeValue"], 0.1);
  EXPECT_EQ(f["tint"], nlohmann::json({1, 0.5019608, 0, 0.5019608}));
  EXPECT_EQ(f["mood"], "Angry");
  // Each kind of reference has its own form: an object is its path, a component an object with
  // path and type, an asset or template its prefixed path, and an empty reference null.
  EXPECT_EQ(f["target"], "Level/Hole");
  EXPECT_EQ(f["mover"], nlohmann::json({{"object", "Level/Hole"}, {"component", "Mover"}}));
  EXPECT_EQ(f["bug"], "asset:bugs/ant");
  EXPECT_EQ(f["prefab"], "template:coin");
  EXPECT_EQ(f["list"], nlohmann::json({"Level", "Level/Hole", nullptr}));
  EXPECT_EQ(f["scales"]["asset:bugs/beetle"], nlohmann::json({2, 2, 2, 5}));
  nlohmann::json ant;
  // Data assets are listed apart from the objects that use them, so a change made to the shared
  // asset shows up here.
  for (auto& a : dump["assets"]) {
    if (a["path"] == "bugs/ant") ant = a;
  }
  EXPECT_EQ(ant["type"], "TestBug");
  EXPECT_EQ(ant["fields"]["collectedCount"], 3);
  EXPECT_EQ(ant["fields"]["next"], "asset:bugs/beetle");
}

// --- Hostile inputs ------------------------------------------------------------------------

// Inputs of the kinds the fuzzer explores (deep nesting, bytes that are not UTF-8, numbers out of
// range, instances inside overrides); crash inputs it finds are added to the same folder.
TEST_F(ContentFixture, HostileInputsAreRefusedWithErrorLines) {
  namespace fs = std::filesystem;
  int files = 0;
  // Each file in the folder is a case, in no fixed order. A file added here must be wrong as a
  // scene, as a data asset and as a template, because all three checks have to refuse it.
  for (auto& entry : fs::directory_iterator(SINKHOLE_SOURCE_DIR "/tests/fixtures/fuzz")) {
    ++files;
    // Binary mode hands the bytes over unchanged, including those that are not valid UTF-8.
    std::ifstream in(entry.path(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Scene scene("hostile", -1, true);
    scene.BeginLoad();
    EXPECT_FALSE(library->LoadSceneText(text, "fuzz.json", scene).empty()) << entry.path();
    scene.EndLoad();
    // Refusing the text is not enough: objects made before the error was found must be gone as
    // well.
    EXPECT_EQ(scene.objectCount(), 0u) << entry.path();
    EXPECT_FALSE(library->CheckAssetText(text, "fuzz.json").empty()) << entry.path();
    EXPECT_FALSE(library->CheckTemplateText(text, "fuzz.json").empty()) << entry.path();
  }
  // With an empty folder the loop would run no checks and the test would pass without having tried
  // a single input.
  EXPECT_GT(files, 0);
}

}  // namespace
