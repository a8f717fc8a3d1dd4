// Object lifecycle: the start order of a scene, activation, destruction, queries, template
// copies and the singleton claim.

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/scene_loading.h"
#include "platform/time.h"
#include "tests/support/recorder.h"

using namespace platform;
using testing_support::EarlyRecorder;
using testing_support::Journal;
using testing_support::LateRecorder;
using testing_support::Recorder;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Loads a one-scene build made by `build` and keeps the engine for frames.
struct SceneFixture : ::testing::Test {
  Journal journal;  // outlives the engine, whose teardown still calls the recorders
  Engine engine;

  Scene& Load(std::function<void(Scene&)> build) {
    SceneManager::Instance().SetBuildList({{"test", std::move(build)}});
    SceneManager::Instance().LoadSceneNow(0);
    return *SceneManager::Instance().activeScene();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }
};

TEST_F(SceneFixture, LoadWakesEverythingBeforeEnablingInExecutionOrder) {
  Load([&](Scene& s) {
    s.CreateGameObject("a").AddComponent<LateRecorder>(&journal, "late");
    s.CreateGameObject("b").AddComponent<Recorder>(&journal, "plain");
    s.CreateGameObject("c").AddComponent<EarlyRecorder>(&journal, "early");
    GameObject& off = s.CreateGameObject("off");
    off.AddComponent<Recorder>(&journal, "off");
    off.SetActive(false);
  });
  EXPECT_EQ(journal.entries,
            (std::vector<std::string>{"late.Awake", "plain.Awake", "early.Awake", "early.OnEnable",
                                      "plain.OnEnable", "late.OnEnable"}));
  journal.Clear();
  Frames(1);
  std::vector<std::string> firstFrame(journal.entries.begin(), journal.entries.begin() + 3);
  EXPECT_EQ(firstFrame, (std::vector<std::string>{"early.Start", "plain.Start", "late.Start"}));
  EXPECT_EQ(journal.Count("off.Awake"), 0u);
}

TEST_F(SceneFixture, FramePhasesRunInLoopOrder) {
  Load([&](Scene& s) { s.CreateGameObject("a").AddComponent<Recorder>(&journal, "r"); });
  journal.Clear();
  // Two frames of 0.03 s: the first holds one fixed step, the second two (0.06 accumulated).
  engine.Frame(0.03);
  engine.Frame(0.03);
  EXPECT_EQ(journal.entries, (std::vector<std::string>{
                                 "r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate",
                                 "r.FixedUpdate", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
}

// Overrides only Update; its other frame callbacks are Component's.
class UpdateOnly : public Component {
  SINKHOLE_COMPONENT(UpdateOnly)
 public:
  explicit UpdateOnly(Journal* j = nullptr) : journal(j) {}
  void Update() override { journal->Add("u.Update"); }
  Journal* journal;
};

TEST_F(SceneFixture, EachFrameCallbackReachesTheTypesThatHaveItInheritedOnesTooInOrder) {
  Load([&](Scene& s) {
    s.CreateGameObject("a").AddComponent<LateRecorder>(&journal, "late");
    s.CreateGameObject("b").AddComponent<UpdateOnly>(&journal);
    // Its callbacks come from Recorder, the type it derives from.
    s.CreateGameObject("c").AddComponent<EarlyRecorder>(&journal, "early");
  });
  Frames(1);
  journal.Clear();
  engine.Frame(0.02);
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"early.FixedUpdate", "late.FixedUpdate",
                                                       "early.Update", "u.Update", "late.Update",
                                                       "early.LateUpdate", "late.LateUpdate"}));
}

TEST_F(SceneFixture, FixedStepsFollowAccumulatedGameTime) {
  Load([](Scene&) {});
  Frames(60);
  EXPECT_EQ(engine.fixedStepCount(), 50u);
  EXPECT_NEAR(Time::timeAsDouble(), 1.0, 1e-9);
}

TEST_F(SceneFixture, ActivationCallsEachCallbackOnceDownTheHierarchy) {
  GameObject* parent = nullptr;
  GameObject* child = nullptr;
  GameObject* grandchild = nullptr;
  Load([&](Scene& s) {
    parent = &s.CreateGameObject("parent");
    child = &s.CreateGameObject("child", &parent->transform());
    grandchild = &s.CreateGameObject("grandchild", &child->transform());
    parent->AddComponent<Recorder>(&journal, "p");
    child->AddComponent<Recorder>(&journal, "c");
    grandchild->AddComponent<Recorder>(&journal, "g");
    parent->SetActive(false);
  });
  EXPECT_TRUE(journal.entries.empty());

  parent->SetActive(true);
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"p.Awake", "c.Awake", "g.Awake",
                                                       "p.OnEnable", "c.OnEnable", "g.OnEnable"}));
  journal.Clear();

  // The child's own flag off: its subtree goes; a second parent toggle leaves it off.
  child->SetActive(false);
  parent->SetActive(false);
  parent->SetActive(true);
  EXPECT_EQ(journal.entries,
            (std::vector<std::string>{"c.OnDisable", "g.OnDisable", "p.OnDisable", "p.OnEnable"}));
  EXPECT_FALSE(grandchild->activeInHierarchy());
  EXPECT_TRUE(grandchild->activeSelf());
  journal.Clear();

  // Setting an object active under an inactive parent changes nothing that runs.
  parent->SetActive(false);
  journal.Clear();
  child->SetActive(true);
  EXPECT_TRUE(journal.entries.empty());
  EXPECT_FALSE(child->activeInHierarchy());
}

TEST_F(SceneFixture, ReparentingUnderAnInactiveParentDisables) {
  GameObject* off = nullptr;
  GameObject* mover = nullptr;
  Load([&](Scene& s) {
    off = &s.CreateGameObject("off");
    off->SetActive(false);
    mover = &s.CreateGameObject("mover");
    mover->AddComponent<Recorder>(&journal, "m");
  });
  journal.Clear();
  mover->transform().SetParent(&off->transform());
  EXPECT_FALSE(mover->activeInHierarchy());
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"m.OnDisable"}));
}

TEST_F(SceneFixture, DisabledComponentGetsNoFrameCallbacks) {
  Recorder* r = nullptr;
  Load([&](Scene& s) { r = &s.CreateGameObject("a").AddComponent<Recorder>(&journal, "r"); });
  Frames(1);
  r->SetEnabled(false);
  journal.Clear();
  Frames(2);
  EXPECT_TRUE(journal.entries.empty());
  r->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(journal.Count("r.OnEnable"), 1u);
  EXPECT_EQ(journal.Count("r.Start"), 0u);  // only once in a component's life
  EXPECT_EQ(journal.Count("r.Update"), 1u);
}

// Adds a recorder to its own object during Update.
class Spawner : public Component {
  SINKHOLE_COMPONENT(Spawner)
 public:
  explicit Spawner(Journal* j = nullptr) : journal(j) {}
  void Update() override {
    if (!done) gameObject().AddComponent<Recorder>(journal, "new");
    done = true;
  }
  Journal* journal;
  bool done = false;
};

TEST_F(SceneFixture, ComponentAddedDuringAFrameStartsOnTheNextFrame) {
  Load([&](Scene& s) { s.CreateGameObject("a").AddComponent<Spawner>(&journal); });
  Frames(1);
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"new.Awake", "new.OnEnable"}));
  journal.Clear();
  Frames(1);
  ASSERT_GE(journal.entries.size(), 2u);
  EXPECT_EQ(journal.entries[0], "new.Start");
}

TEST_F(SceneFixture, DestroyIsDeferredToTheEndOfTheFrame) {
  GameObject* parent = nullptr;
  Load([&](Scene& s) {
    parent = &s.CreateGameObject("parent");
    parent->AddComponent<Recorder>(&journal, "p");
    s.CreateGameObject("child", &parent->transform()).AddComponent<Recorder>(&journal, "c");
    s.CreateGameObject("other").AddComponent<Recorder>(&journal, "o");
  });
  Scene& scene = *SceneManager::Instance().activeScene();
  Frames(1);
  Weak<GameObject> weakParent = parent;
  Weak<GameObject> weakChild = scene.Find("child");
  scene.Destroy(*parent);
  EXPECT_TRUE(weakParent);  // still there until the frame ends
  EXPECT_TRUE(parent->destroyed());
  EXPECT_EQ(scene.Find("child"), nullptr);  // but no longer found
  journal.Clear();
  Frames(1);
  EXPECT_FALSE(weakParent);
  EXPECT_FALSE(weakChild);
  // The marked object still runs the rest of its frame, then goes.
  std::vector<std::string> p = journal.With("p.");
  ASSERT_GE(p.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(p.end() - 3, p.end()),
            (std::vector<std::string>{"p.LateUpdate", "p.OnDisable", "p.OnDestroy"}));
  EXPECT_EQ(journal.Count("c.OnDestroy"), 1u);
  EXPECT_EQ(scene.objectCount(), 1u);
  Frames(1);
  EXPECT_EQ(journal.Count("o.Update"), 2u);
}

TEST_F(SceneFixture, QueriesFollowSceneOrderAndActiveFlags) {
  Load([&](Scene& s) {
    GameObject& a = s.CreateGameObject("a");
    a.SetTag("Pickable");
    GameObject& b = s.CreateGameObject("b", &a.transform());
    b.SetTag("Pickable");
    b.AddComponent<Recorder>(&journal, "b");
    GameObject& hidden = s.CreateGameObject("hidden", &a.transform());
    hidden.SetTag("Pickable");
    hidden.AddComponent<EarlyRecorder>(&journal, "hidden");
    hidden.SetActive(false);
    s.CreateGameObject("c").SetTag("Pickable");
  });
  Scene& s = *SceneManager::Instance().activeScene();
  std::vector<std::string> names;
  for (GameObject* o : s.FindGameObjectsWithTag("Pickable")) names.push_back(o->name());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));

  GameObject& a = *s.Find("a");
  EXPECT_EQ(a.GetComponentInChildren<EarlyRecorder>(), nullptr);
  EXPECT_NE(a.GetComponentInChildren<EarlyRecorder>(true), nullptr);
  // EarlyRecorder is a Recorder too: found only when inactive ones count.
  EXPECT_EQ(a.GetComponentsInChildren<Recorder>().size(), 1u);
  EXPECT_EQ(a.GetComponentsInChildren<Recorder>(true).size(), 2u);
  EXPECT_EQ(s.Find("b")->GetComponentInParent<Recorder>()->label, "b");
  EXPECT_EQ(s.FindObjectsOfType<Recorder>().size(), 1u);
}

// A component with references into its own template: one to a child object, one to a
// component on that child, one to something outside the template.
class Linker : public Component {
  SINKHOLE_COMPONENT(Linker)
 public:
  Weak<GameObject> part;
  Weak<Recorder> partRecorder;
  Weak<GameObject> outside;
  void RemapReferences(const ReferenceMap& map) override {
    part.Remap(map);
    partRecorder.Remap(map);
    outside.Remap(map);
  }
};

TEST_F(SceneFixture, TemplateCopiesPointIntoThemselves) {
  Scene& templates = SceneManager::Instance().templates();
  GameObject& tmpl = templates.CreateGameObject("coin");
  GameObject& part = templates.CreateGameObject("part", &tmpl.transform());
  auto& partRecorder = part.AddComponent<Recorder>(&journal, "part");
  auto& linker = tmpl.AddComponent<Linker>();
  linker.part = &part;
  linker.partRecorder = &partRecorder;
  // Dormant: a template never wakes.
  EXPECT_TRUE(journal.entries.empty());

  GameObject* world = nullptr;
  Scene& s = Load([&](Scene& scene) { world = &scene.CreateGameObject("world"); });
  linker.outside = world;
  GameObject& one = s.Instantiate(tmpl);
  GameObject& two = s.Instantiate(tmpl, glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0));
  for (GameObject* copy : {&one, &two}) {
    Linker* l = copy->GetComponent<Linker>();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->part.Get(), &copy->transform().GetChild(0)->gameObject());
    EXPECT_EQ(l->partRecorder.Get(),
              copy->transform().GetChild(0)->gameObject().GetComponent<Recorder>());
    EXPECT_EQ(l->outside.Get(), world);
  }
  EXPECT_NE(one.GetComponent<Linker>()->part.Get(), two.GetComponent<Linker>()->part.Get());
  EXPECT_EQ(two.transform().position(), glm::vec3(1, 2, 3));
  EXPECT_EQ(journal.Count("part.Awake"), 2u);
  EXPECT_EQ(journal.Count("part.OnEnable"), 2u);
  templates.Destroy(tmpl);
  templates.FlushDestroyed();
}

TEST_F(SceneFixture, WeakHandlesReadEmptyAfterTheirSlotIsReused) {
  Scene s("local");
  GameObject& first = s.CreateGameObject("first");
  Weak<GameObject> handle = &first;
  s.Destroy(first);
  s.FlushDestroyed();
  GameObject& second = s.CreateGameObject("second");  // likely takes the freed slot
  EXPECT_FALSE(handle);
  EXPECT_NE(Weak<GameObject>(&second).Get(), nullptr);
}

#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__)
// Reaching through an empty handle is a wiring fault; it must say so where it happens, not turn
// into a null pointer that crashes somewhere else or, worse, reads as "nothing there".
TEST_F(SceneFixture, ReachingThroughAnEmptyWeakHandleStopsWithALine) {
  Scene s("local");
  GameObject& object = s.CreateGameObject("gone");
  Weak<GameObject> handle = &object;
  s.Destroy(object);
  s.FlushDestroyed();
  EXPECT_DEATH((void)handle->name(), "weak handle was dereferenced while empty");
  EXPECT_DEATH((void)(*handle).name(), "weak handle was dereferenced while empty");
}
#endif

// A per-scene manager that claims a static slot on creation.
class Manager : public Component {
  SINKHOLE_COMPONENT(Manager)
 public:
  static inline SingletonSlot<Manager> instance;
  static inline int enables = 0;
  void Awake() override { instance.Claim(*this); }
  void OnEnable() override { ++enables; }
};

TEST_F(SceneFixture, SingletonClaimAcrossSceneLoadsAndDuplicates) {
  Manager::instance.Clear();
  Manager::enables = 0;
  std::vector<SceneEntry> build = {
      {"one", [](Scene& s) { s.CreateGameObject("gm").AddComponent<Manager>(); }},
      {"two",
       [](Scene& s) {
         s.CreateGameObject("gm").AddComponent<Manager>();
         s.CreateGameObject("gm duplicate").AddComponent<Manager>();
       }},
  };
  SceneManager::Instance().SetBuildList(build);
  SceneManager::Instance().LoadSceneNow(0);
  Manager* first = Manager::instance.Get();
  ASSERT_NE(first, nullptr);
  Weak<Manager> oldHandle = first;

  SceneManager::Instance().LoadScene(1);
  Frames(1);
  Scene& two = *SceneManager::Instance().activeScene();
  EXPECT_FALSE(oldHandle);  // the old scene's manager is gone...
  ASSERT_NE(Manager::instance.Get(), nullptr);
  EXPECT_EQ(&Manager::instance->gameObject(), two.Find("gm"));  // ...and the new one holds it
  // The duplicate destroyed its own object and was never enabled.
  EXPECT_EQ(two.Find("gm duplicate"), nullptr);
  EXPECT_EQ(Manager::enables, 2);
  Frames(1);
  EXPECT_EQ(two.objectCount(), 1u);
}

}  // namespace
