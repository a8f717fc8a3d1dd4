// An insect in phase one, in a real session: its set-up (animator, type number, colliders), the
// walk speed it hands its animator, wandering, the pickable bounce, the fall, the walk to the end
// area when the level ends and the final hop into it.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/game_session.h"
#include "game_flow/event_manager.h"
#include "game_flow/level_display.h"
#include "insects/insect_display.h"
#include "insects/insect_so.h"
#include "insects/snake.h"
#include "insects/snake_point.h"
#include "phase_two/end_area.h"
#include "platform/animation.h"
#include "platform/log.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/scene_loading.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "tests/support/temp_dir.h"

namespace {

using game::InsectDisplay;
using game::InsectSO;
using platform::Animator;
using platform::GameObject;
using platform::NavMeshAgent;
using platform::Rigidbody;
using platform::Scene;

// After tests/fixtures/spine/level_fixture.h: a real session (saved data in a temporary
// directory, physics, navigation, tweens, sequences) over one scene built in code.
using testing_support::TempDir;

// Frame numbers in the tests are relative to the end of construction: the scene is already built
// when the constructor returns, and the first frame a test runs is number 1.
class Session {
 public:
  // Scene 0 is an empty "boot" entry and scene 1 is the test's own, which `options.scene = 1`
  // selects. The build callback has run by the time this returns, so the pointers a test fills in
  // there can be used straight after Start.
  Session(std::function<void(Scene&)> build, const std::string& dataDir) {
    app::Options options;
    options.dataDir = dataDir;
    options.scene = 1;
    app::SessionExtras extras;
    extras.buildList =
        std::vector<platform::SceneEntry>{{"boot", [](Scene&) {}}, {"level", std::move(build)}};
    std::string error;
    int code = 0;
    session_ = app::GameSession::Create(options, error, code, std::move(extras));
    EXPECT_TRUE(session_) << error;
  }
  // Runs `count` frames, calling `after` at the end of each.
  void Frames(int count, const std::function<void()>& after = {}) {
    // The counter goes up before the frame runs, so `after` sees the number of the frame that has
    // just finished, and everything that frame did is already visible to it.
    for (int i = 0; i < count; ++i) {
      ++frame_;
      session_->Frame(platform::Time::kHeadlessFrameTime);
      if (after) after();
    }
  }
  void Seconds(double s, const std::function<void()>& after = {}) {
    // Sixty frames count as one second. The added half rounds to the nearest frame, because the
    // cast alone would drop a product that lands just under a whole number: 0.3 s gives 18 frames
    // and 0.85 s gives 51.
    Frames(static_cast<int>(s * 60.0 + 0.5), after);
  }
  int frame() const { return frame_; }

 private:
  std::unique_ptr<app::GameSession> session_;
  int frame_ = 0;
};

// How an insect is put together for a test: a kinematic body with a capsule on its root, an
// agent, and an animator on its body child, as the designer's insects are.
struct Bug {
  // Not owned. The fixture holds the types as members, so they outlive the session, which is a
  // local of the test body.
  InsectSO* type = nullptr;
  glm::vec3 position{0.0f};
  bool agent = true;
  bool animator = true;
  // A switched-off animator never consumes its triggers, so a test can count them.
  bool animatorLive = false;
  bool wander = false;
  bool canShake = false;
  bool bonus = false;
  bool animOnFall = false;
  float mass = 2.0f;
  float agentSpeed = 1.6f;
};

// Builds the root with its physics, then a "body" child with the look. The insect's fields and any
// extra components can be added after this call but still inside the build callback: the set-up
// test adds animators afterwards and expects them to be found.
InsectDisplay& AddBug(Scene& s, const Bug& b, const std::string& name = "insect") {
  GameObject& o = s.CreateGameObject(name);
  o.SetTag("Pickable");
  o.transform().SetPosition(b.position);
  auto& body = o.AddComponent<Rigidbody>();
  body.SetKinematic(true);
  body.SetUseGravity(false);
  body.SetMass(b.mass);
  o.AddComponent<platform::CapsuleCollider>(0.2f, 0.8f);
  if (b.agent) {
    auto& agent = o.AddComponent<NavMeshAgent>();
    agent.SetSpeed(b.agentSpeed);
    // High enough that full speed comes almost at once: reaching 2.0 takes 0.02 s, little more
    // than a frame, so speed checks need not allow for a long run-up.
    agent.SetAcceleration(100.0f);
    agent.SetRadius(0.25f);
  }
  GameObject& look = s.CreateGameObject("body", &o.transform());
  auto& renderer = look.AddComponent<platform::MeshRenderer>();
  if (b.animator) look.AddComponent<Animator>().SetEnabled(b.animatorLive);
  auto& insect = o.AddComponent<InsectDisplay>();
  insect.insectSo = b.type;
  insect.canWalkInFirstStage = b.wander;
  insect.canShakeWhenPickable = b.canShake;
  insect.isBonusPickup = b.bonus;
  insect.playAnimWhenFall = b.animOnFall;
  insect.meshRenderer = &renderer;
  return insect;
}

Animator* AnimatorOf(InsectDisplay& insect) {
  return insect.animator.Get();
}
NavMeshAgent* AgentOf(InsectDisplay& insect) {
  return insect.GetComponent<NavMeshAgent>();
}

// Frames at which each insect's (switched-off) animator received "Walk".
struct WalkLog {
  // Must stay declared before `frames`. Members are initialised in declaration order, and `frames`
  // takes its size from this one because `watched` has already been moved from.
  std::vector<InsectDisplay*> insects;
  std::vector<std::vector<int>> frames;
  explicit WalkLog(std::vector<InsectDisplay*> watched)
      : insects(std::move(watched)), frames(insects.size()) {}
  // Clearing the trigger after reading it makes each firing count once. This relies on the
  // animator being switched off, since a live one would consume the trigger first. Two firings
  // between polls show up as one, so the tests poll after every frame.
  void Poll(int frame) {
    for (size_t i = 0; i < insects.size(); ++i) {
      Animator* a = AnimatorOf(*insects[i]);
      if (a && a->GetTrigger("Walk")) {
        frames[i].push_back(frame);
        a->ResetTrigger("Walk");
      }
    }
  }
};

// Counts whole-line matches only; each comparison adds 0 or 1.
int CountLines(const platform::LogCapture& log, const std::string& line) {
  int n = 0;
  for (const auto& l : log.lines()) n += l == line;
  return n;
}

// Each test gets a fresh data directory and two types: index 2 for ordinary insects and index 0
// for the type that refuses the pickable effect. The index is also the number set-up hands the
// animator as "InsectID".
struct InsectDisplayTest : ::testing::Test {
  TempDir dir;
  std::unique_ptr<InsectSO> ant = MakeType(2);
  std::unique_ptr<InsectSO> starter = MakeType(0);

  static std::unique_ptr<InsectSO> MakeType(int itemIndex) {
    auto t = std::make_unique<InsectSO>();
    t->itemIndex = itemIndex;
    t->itemName = "type" + std::to_string(itemIndex);
    return t;
  }
  std::unique_ptr<Session> Start(std::function<void(Scene&)> build) {
    return std::make_unique<Session>(std::move(build), dir.path);
  }
};

// --- Set-up ---------------------------------------------------------------------------------

TEST_F(InsectDisplayTest, SetUpTakesTheFirstAnimatorOnActiveObjectsAndTellsItTheType) {
  InsectDisplay *own = nullptr, *deep = nullptr, *none = nullptr;
  Animator *ownAnimator = nullptr, *activeAnimator = nullptr;
  auto s = Start([&](Scene& sc) {
    own = &AddBug(sc, {.type = ant.get()}, "own");
    // The body child already has an animator from AddBug. This one is added later but sits on the
    // root, so finding it shows that the place in the hierarchy decides, not the order of
    // creation.
    ownAnimator = &own->gameObject().AddComponent<Animator>();  // the root's comes first

    deep = &AddBug(sc, {.type = ant.get(), .animator = false}, "deep");
    // The inactive child comes before the active one, so a search that ignored the active state
    // would stop here. The animator that should be found is one level deeper, under an object that
    // has none itself.
    GameObject& off = sc.CreateGameObject("off", &deep->transform());
    off.AddComponent<Animator>();
    off.SetActive(false);
    GameObject& on = sc.CreateGameObject("on", &deep->transform());
    GameObject& onChild = sc.CreateGameObject("onChild", &on.transform());
    activeAnimator = &onChild.AddComponent<Animator>();

    none = &AddBug(sc, {.type = ant.get(), .agent = false, .animator = false}, "none");
  });
  EXPECT_EQ(AnimatorOf(*own), ownAnimator);
  EXPECT_EQ(AnimatorOf(*deep), activeAnimator);
  EXPECT_EQ(AnimatorOf(*none), nullptr);
  EXPECT_EQ(ownAnimator->GetFloat("InsectID"), 2.0f);
  EXPECT_EQ(activeAnimator->GetFloat("InsectID"), 2.0f);
  EXPECT_EQ(own->rigidbody.Get(), own->GetComponent<Rigidbody>());

  // Without an animator or an agent nothing of the per-frame step or the walk is needed.
  none->WalkToPoint({3, 0, 3});
  // These frames run the per-frame step on the insect that has neither animator nor agent; getting
  // through them is the check.
  s->Frames(2);
}

TEST_F(InsectDisplayTest, ColliderChoiceWalksDepthFirstIncludingInactiveAndSkipsMissingKinds) {
  enum class Layout { Full, Nested, NoBox, NoParent };
  // One row holds the five collider flags given to the insect. The first four choose objects under
  // the collider parent by kind, while `other` concerns a mesh collider on the renderer's own
  // object.
  struct Case {
    const char* name;
    Layout layout;
    bool mesh, capsule, box, prism, other;
  };
  const std::vector<Case> cases{
      {"full, mesh only", Layout::Full, true, false, false, false, false},
      {"full, capsule and box", Layout::Full, false, true, true, false, true},
      {"full, prism only", Layout::Full, false, false, false, true, false},
      {"full, all", Layout::Full, true, true, true, true, true},
      {"nested mesh first, on", Layout::Nested, true, false, true, false, false},
      {"nested mesh first, off", Layout::Nested, false, true, false, true, true},
      {"no box or prism", Layout::NoBox, true, false, true, true, true},
      {"no collider parent", Layout::NoParent, true, true, true, true, false},
  };
  // What each case expects of the objects it made: (object, expected activeSelf).
  struct Made {
    InsectDisplay* insect = nullptr;
    std::vector<std::pair<GameObject*, bool>> expectActive;
    platform::MeshCollider* other = nullptr;
  };
  // Sized up front so that the references taken while building stay valid; growing the vector
  // inside the loop would move its elements.
  std::vector<Made> made(cases.size());

  auto s = Start([&](Scene& sc) {
    for (size_t i = 0; i < cases.size(); ++i) {
      const Case& c = cases[i];
      Made& m = made[i];
      InsectDisplay& insect = AddBug(sc, {.type = ant.get(), .position = {3.0f * i, 0, 0}});
      m.insect = &insect;
      insect.useMeshCollider = c.mesh;
      insect.useCapsuleCollider = c.capsule;
      insect.useBoxCollider = c.box;
      insect.usePrismCollider = c.prism;
      insect.useOtherMeshCollider = c.other;
      if (c.layout != Layout::NoBox) {
        // This collider is on the renderer's object, outside the collider parent, and it is its
        // enabled flag that changes, not the object's active state. It starts opposite to the
        // flag, so set-up has to act for the check to pass. With the NoBox layout it is absent
        // even though the flag asks for it.
        m.other = &insect.meshRenderer->gameObject().AddComponent<platform::MeshCollider>();
        m.other->SetEnabled(!c.other);
      }
      // `colliderParent` stays unset here, so the four kind flags have nothing to act on. The
      // renderer's collider is still expected to follow its own flag, which in this row means
      // going from on to off.
      if (c.layout == Layout::NoParent) continue;

      GameObject& parent = sc.CreateGameObject("colliders", &insect.transform());
      insect.colliderParent = &parent.transform();
      // Every chosen object starts the other way round from its flag.
      auto add = [&](const char* name, GameObject& under, bool flag) -> GameObject& {
        GameObject& o = sc.CreateGameObject(name, &under.transform());
        // Starting from the opposite state means a set-up that did nothing would fail every entry
        // expected to match its flag.
        o.SetActive(!flag);
        return o;
      };
      if (c.layout == Layout::Nested) {
        // The inactive group comes first, so its grandchild is the first mesh depth first.
        GameObject& group = sc.CreateGameObject("group", &parent.transform());
        group.SetActive(false);
        GameObject& deepMesh = add("deepMesh", group, c.mesh);
        deepMesh.AddComponent<platform::MeshCollider>();
        GameObject& laterMesh = add("laterMesh", parent, c.mesh);
        laterMesh.AddComponent<platform::MeshCollider>();
        m.expectActive.emplace_back(&deepMesh, c.mesh);
        // This object starts at `!c.mesh` and must keep that value. If set-up changed every mesh
        // collider rather than the first one found, it would end up at `c.mesh` instead.
        m.expectActive.emplace_back(&laterMesh, !c.mesh);  // untouched
      } else {
        GameObject& mesh = add("mesh", parent, c.mesh);
        mesh.AddComponent<platform::MeshCollider>();
        m.expectActive.emplace_back(&mesh, c.mesh);
      }
      GameObject& capsule = add("capsule", parent, c.capsule);
      capsule.AddComponent<platform::CapsuleCollider>(0.2f, 0.8f);
      m.expectActive.emplace_back(&capsule, c.capsule);
      // In the NoBox layout the box and prism flags are both on with no such objects to find, so
      // set-up must get past a missing kind.
      if (c.layout != Layout::NoBox) {
        GameObject& box = add("box", parent, c.box);
        box.AddComponent<platform::BoxCollider>(glm::vec3(0.5f));
        m.expectActive.emplace_back(&box, c.box);
        GameObject& prism = add("prism", parent, c.prism);
        prism.AddComponent<platform::PrismCollider>(8, 0.6f, 0.3f);
        m.expectActive.emplace_back(&prism, c.prism);
      }
    }
  });
  s->Frames(1);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    for (auto& [object, active] : made[i].expectActive) {
      // `activeSelf` is the object's own flag, whatever its parents are. That is why the deep mesh
      // can be expected on although its group stays inactive.
      EXPECT_EQ(object->activeSelf(), active) << object->name();
    }
    if (made[i].other) {
      EXPECT_EQ(made[i].other->enabled(), cases[i].other);
    }
    // The insect itself is left standing whatever it holds.
    EXPECT_TRUE(made[i].insect->isActiveAndEnabled());
  }
}

// --- Walking --------------------------------------------------------------------------------

TEST_F(InsectDisplayTest, WalkSpeedIsZeroAtRestAndOneAtTheAgentsFullSpeed) {
  InsectDisplay* insect = nullptr;
  auto s = Start([&](Scene& sc) {
    // A top speed of 2.0 tells a ratio from a raw speed: at full pace the animator must receive
    // 2.0 / 2.0 = 1, not 2.
    insect = &AddBug(sc, {.type = ant.get(), .animatorLive = true, .agentSpeed = 2.0f});
  });
  s->Frames(10);
  EXPECT_EQ(AnimatorOf(*insect)->GetFloat("WalkSpeed"), 0.0f);

  // The goal is far beyond the roughly 2 units covered in one second, so the agent is still at
  // full speed when it is read and not slowing to arrive.
  ASSERT_TRUE(AgentOf(*insect)->SetDestination({30, 0, 0}));
  s->Seconds(1.0);
  EXPECT_NEAR(AnimatorOf(*insect)->GetFloat("WalkSpeed"), 1.0f, 0.02f);
  // The drawn legs follow: a full stride.
  EXPECT_GT(AnimatorOf(*insect)->legPose().stride, 0.9f);
}

TEST_F(InsectDisplayTest, WandersEveryTwoSecondsToAPointUpToEightAwayHandedOverUnchanged) {
  InsectDisplay *wanderer = nullptr, *stayer = nullptr;
  auto s = Start([&](Scene& sc) {
    wanderer = &AddBug(sc, {.type = ant.get(), .position = {0, 0, 0}, .wander = true});
    stayer = &AddBug(sc, {.type = ant.get(), .position = {20, 0, 0}});
  });
  // AddBug made both bodies kinematic, so set-up must have released the wanderer's, and it did so
  // before the first frame was run.
  EXPECT_FALSE(wanderer->rigidbody->isKinematic());
  EXPECT_TRUE(stayer->rigidbody->isKinematic());

  WalkLog walks({wanderer, stayer});
  const glm::vec3 start = wanderer->transform().position();
  // Frame 110 is short of the 120 frames that make up the two-second pause, so no walk may have
  // begun. Stopping this close leaves few frames in which something else could draw a random
  // number after the seeding below.
  s->Frames(110, [&] { walks.Poll(s->frame()); });
  EXPECT_TRUE(walks.frames[0].empty());
  EXPECT_FALSE(AgentOf(*wanderer)->hasPath());

  // Fix the draw the insect is about to make, and read the same draw here.
  platform::Random::Seed(4242);
  const glm::vec3 draw = platform::Random::insideUnitSphere();
  // Seeding again rewinds the generator, so the insect's draw repeats the one just read. This
  // holds only while nothing else draws before the insect does.
  platform::Random::Seed(4242);
  s->Frames(20, [&] { walks.Poll(s->frame()); });
  ASSERT_EQ(walks.frames[0].size(), 1u);
  EXPECT_NEAR(walks.frames[0][0], 120, 1);  // 2 s after set-up
  // A point in the unit sphere is at most 1 from the centre, so the goal is at most 8 from the
  // start. Its height is not compared, since the agent puts the goal on the ground.
  const glm::vec3 target = start + draw * 8.0f;
  ASSERT_TRUE(AgentOf(*wanderer)->hasPath());
  // The agent puts the goal on the ground; across the ground it is the point handed over.
  EXPECT_NEAR(AgentOf(*wanderer)->destination().x, target.x, 1e-3f);
  EXPECT_NEAR(AgentOf(*wanderer)->destination().z, target.z, 1e-3f);

  s->Seconds(2.0, [&] { walks.Poll(s->frame()); });
  ASSERT_EQ(walks.frames[0].size(), 2u);
  EXPECT_NEAR(walks.frames[0][1] - walks.frames[0][0], 120, 1);
  EXPECT_TRUE(walks.frames[1].empty());  // canWalkInFirstStage off: it never wanders
}

TEST_F(InsectDisplayTest, AFallDuringTheWanderPauseStillWalksOnceThenStops) {
  InsectDisplay* insect = nullptr;
  auto s = Start([&](Scene& sc) { insect = &AddBug(sc, {.type = ant.get(), .wander = true}); });
  WalkLog walks({insect});
  // The fall comes at about frame 60, halfway through the first pause. The run then goes on to
  // frame 420, past frames 240 and 360 where further walks would have come, so a single entry
  // shows that the wandering ended.
  s->Seconds(1.0, [&] { walks.Poll(s->frame()); });
  insect->Fall();
  s->Seconds(6.0, [&] { walks.Poll(s->frame()); });
  ASSERT_EQ(walks.frames[0].size(), 1u);
  EXPECT_NEAR(walks.frames[0][0], 120, 1);
  EXPECT_FALSE(AgentOf(*insect)->hasPath());  // the agent was off: the trigger alone
}

// --- Pickable effect ------------------------------------------------------------------------

TEST_F(InsectDisplayTest, PickableEffectIsRefusedForTypeZeroBonusAndNoShakeInsects) {
  struct Case {
    const char* name;
    bool starterType, bonus, canShake, shakes;
  };
  const std::vector<Case> cases{
      {"type 0", true, false, true, false},
      {"bonus", false, true, true, false},
      {"cannot shake", false, false, false, false},
      {"shakes", false, false, true, true},
  };
  std::vector<InsectDisplay*> insects;
  auto s = Start([&](Scene& sc) {
    for (size_t i = 0; i < cases.size(); ++i) {
      const Case& c = cases[i];
      auto& insect = AddBug(sc, {.type = c.starterType ? starter.get() : ant.get(),
                                 .position = {3.0f * i, 0, 0},
                                 .canShake = c.canShake,
                                 .bonus = c.bonus});
      // A scale other than 1 shows that the squash is relative: 0.6 * 0.7 = 0.42, where an
      // absolute squash would reach 0.7 and never go below the start.
      insect.transform().SetLocalScale(glm::vec3(0.6f));
      insects.push_back(&insect);
    }
  });
  for (auto* insect : insects) insect->ShowPickableEffect();
  std::vector<float> lowest(cases.size(), 1.0f);
  std::vector<int> lowestAt(cases.size(), 0);
  s->Seconds(1.2, [&] {
    for (size_t i = 0; i < cases.size(); ++i) {
      float x = insects[i]->transform().localScale().x;
      if (x < lowest[i]) {
        lowest[i] = x;
        lowestAt[i] = s->frame();
      }
    }
  });
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(insects[i]->isActive, cases[i].shakes);
    EXPECT_EQ(insects[i]->transform().localScale(), glm::vec3(0.6f));  // back where it was
    if (cases[i].shakes) {
      EXPECT_NEAR(lowest[i], 0.42f, 1e-4f);            // squashed to 0.7 of its size
      EXPECT_NEAR(lowestAt[i], (0.05 + 0.3) * 60, 2);  // after the wait and the squash
    } else {
      EXPECT_EQ(lowest[i], 0.6f);
    }
  }

  // Once it has run, a second offer does nothing, even with the flag cleared by hand.
  InsectDisplay& shaken = *insects.back();
  shaken.isActive = false;
  shaken.ShowPickableEffect();
  float least = 1.0f;
  s->Seconds(1.0, [&] { least = std::min(least, shaken.transform().localScale().x); });
  EXPECT_FALSE(shaken.isActive);
  EXPECT_EQ(least, 0.6f);
}

TEST_F(InsectDisplayTest, ASecondOfferDuringTheWaitPlaysASecondEffectWithTheScaleItFinds) {
  InsectDisplay* insect = nullptr;
  auto s = Start([&](Scene& sc) {
    insect = &AddBug(sc, {.type = ant.get(), .canShake = true});
    insect->transform().SetLocalScale(glm::vec3(1.0f));
  });
  auto& tweens = platform::TweenManager::Instance();
  // Tweens are counted against this base because others may already be running. The signed type
  // keeps the subtraction below from wrapping round if the count falls under the base.
  const auto base = static_cast<long>(tweens.activeCount());
  insect->ShowPickableEffect();
  s->Frames(1);
  insect->ShowPickableEffect();  // still inside the first one's wait
  bool secondStarted = false;
  s->Seconds(0.2, [&] {
    // Two tweens above the base mean that both effects are running. This test comes before the
    // resize so that the scale is left alone from the moment the second effect is seen; a later
    // write would interfere with its bounce.
    if (static_cast<long>(tweens.activeCount()) - base >= 2) secondStarted = true;
    // Between the first effect's start and the second's, the body is resized.
    if (insect->isActive && !secondStarted) insect->transform().SetLocalScale(glm::vec3(2.0f));
  });
  ASSERT_TRUE(secondStarted);
  s->Seconds(1.5);
  // The later bounce ends last and returns to what the second effect found after its wait.
  EXPECT_EQ(insect->transform().localScale(), glm::vec3(2.0f));
}

// --- Fall -----------------------------------------------------------------------------------

TEST_F(InsectDisplayTest, FallDropsTheInsectOnceAndTucksItsLegs) {
  struct Case {
    const char* name;
    bool agent, animator, animOnFall;
  };
  const std::vector<Case> cases{
      {"agent and fall animation", true, true, true},
      {"no fall animation", true, true, false},
      {"no agent, no animator", false, false, true},
  };
  std::vector<InsectDisplay*> insects;
  auto s = Start([&](Scene& sc) {
    for (size_t i = 0; i < cases.size(); ++i) {
      const Case& c = cases[i];
      insects.push_back(&AddBug(sc, {.type = ant.get(),
                                     .position = {3.0f * i, 0, 0},
                                     .agent = c.agent,
                                     .animator = c.animator,
                                     .animatorLive = true,
                                     .animOnFall = c.animOnFall,
                                     .mass = 2.0f}));
    }
  });
  s->Frames(2);
  for (auto* insect : insects) {
    // The second call must change nothing. The mass shows it most clearly: 2 becomes 200 after one
    // fall and would be 20000 after two.
    insect->Fall();
    insect->Fall();
  }
  s->Seconds(0.3);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    InsectDisplay& insect = *insects[i];
    Rigidbody& body = *insect.rigidbody;
    EXPECT_TRUE(body.useGravity());
    EXPECT_FALSE(body.isKinematic());
    EXPECT_EQ(body.mass(), 200.0f);  // multiplied once
    // The last case has no agent and no animator, so these checks are skipped for it; the body
    // checks above apply to all three.
    if (NavMeshAgent* agent = AgentOf(insect)) {
      EXPECT_FALSE(agent->enabled());
      EXPECT_TRUE(agent->isStopped());
    }
    if (Animator* a = AnimatorOf(insect)) {
      EXPECT_EQ(a->falling(), cases[i].animOnFall);
      EXPECT_EQ(a->legPose().tuck, cases[i].animOnFall ? 1.0f : 0.0f);
    }
  }
  EXPECT_LT(insects[0]->transform().position().y, -0.1f);  // on its way down
}

TEST_F(InsectDisplayTest, FallOnASnakeSegmentLeavesTheBodyAndAgentAlone) {
  InsectDisplay *segment = nullptr, *loose = nullptr;
  auto s = Start([&](Scene& sc) {
    auto& snake = sc.CreateGameObject("snake").AddComponent<game::Snake>();
    segment = &AddBug(sc, {.type = ant.get(), .animatorLive = true, .animOnFall = true}, "head");
    segment->gameObject().AddComponent<game::SnakePoint>().snake = &snake;
    // A segment whose snake was never wired still does not drop on its own.
    loose = &AddBug(sc, {.type = ant.get(), .position = {4, 0, 0}}, "loose");
    // Only the component is added and its `snake` pointer is left unset, so it is the presence of
    // the component that stops the drop, not a link to a snake.
    loose->gameObject().AddComponent<game::SnakePoint>();
  });
  s->Frames(2);
  for (InsectDisplay* insect : {segment, loose}) {
    insect->Fall();
    s->Frames(2);
    Rigidbody& body = *insect->rigidbody;
    EXPECT_FALSE(body.useGravity());
    EXPECT_TRUE(body.isKinematic());
    EXPECT_EQ(body.mass(), 2.0f);
    EXPECT_TRUE(AgentOf(*insect)->enabled());
    EXPECT_FALSE(AgentOf(*insect)->isStopped());
  }
  // The fall animation was switched on for this insect, so a false value shows that Fall leaves
  // the animator alone too.
  EXPECT_FALSE(AnimatorOf(*segment)->falling());
}

TEST_F(InsectDisplayTest, TheWalkTriggerKeepsAStrideGoingAndUnfoldsAFallenBody) {
  InsectDisplay* insect = nullptr;
  auto s = Start([&](Scene& sc) {
    insect = &AddBug(sc, {.type = ant.get(), .animatorLive = true, .animOnFall = true});
  });
  Animator& a = *AnimatorOf(*insect);
  ASSERT_TRUE(AgentOf(*insect)->SetDestination({30, 0, 0}));
  s->Seconds(0.5);
  // Well into a stride: a walking body hears "Walk" every time it wanders or heads for the end
  // area, and a stride that started over each time would make its feet hitch.
  for (int i = 0; i < 60 && !(a.legPose().phase > 2.0f && a.legPose().phase < 4.0f); ++i) {
    s->Frames(1);
  }
  // The phase runs to about 6.28 per cycle. Starting between 2 and 4 leaves room for one more
  // frame without wrapping, so a larger value afterwards means the stride went on, while a restart
  // would put it near 0.
  const float before = a.legPose().phase;
  ASSERT_GT(before, 2.0f);
  insect->WalkToPoint({30, 0, 0});
  s->Frames(1);
  EXPECT_GT(a.legPose().phase, before);

  insect->Fall();
  s->Seconds(0.3);
  ASSERT_EQ(a.legPose().tuck, 1.0f);
  insect->WalkToPoint({5, 0, 5});  // the agent is off now: the trigger alone
  s->Seconds(0.3);
  EXPECT_EQ(a.legPose().tuck, 0.0f);
}

// --- End of the level -----------------------------------------------------------------------

TEST_F(InsectDisplayTest, LevelEndedSendsEveryEnabledInsectToTheEndAreaEveryHalfSecond) {
  // Four insects separate the conditions: one can walk, one has no agent, one has its agent
  // switched off by a fall, and one is disabled and must ignore the event altogether.
  InsectDisplay *walker = nullptr, *noAgent = nullptr, *fallen = nullptr, *disabled = nullptr;
  auto s = Start([&](Scene& sc) {
    GameObject& endObj = sc.CreateGameObject("endArea");
    endObj.transform().SetPosition({20, 0, 10});
    auto& end = endObj.AddComponent<game::EndArea>();
    auto& level = sc.CreateGameObject("level").AddComponent<game::LevelDisplay>();
    level.endArea = &end;
    walker = &AddBug(sc, {.type = ant.get(), .position = {0, 0, 0}}, "walker");
    noAgent = &AddBug(sc, {.type = ant.get(), .position = {3, 0, 0}, .agent = false}, "noAgent");
    fallen = &AddBug(sc, {.type = ant.get(), .position = {6, 0, 0}}, "fallen");
    disabled = &AddBug(sc, {.type = ant.get(), .position = {9, 0, 0}}, "disabled");
    disabled->SetEnabled(false);
  });
  s->Frames(2);
  fallen->Fall();
  for (auto* insect : {walker, noAgent, fallen, disabled}) insect->forceToWalkFood = true;

  platform::LogCapture log;
  WalkLog walks({walker, noAgent, fallen, disabled});
  // The handlers run inside Raise, so the first walk, its log lines and the cleared
  // `forceToWalkFood` can be checked before another frame runs.
  game::EventManager::LevelEnded.Raise();
  walks.Poll(s->frame());
  const std::vector<std::string> first(log.lines().begin(), log.lines().end());
  EXPECT_EQ(first, (std::vector<std::string>{"sdfksdfjsdfjsdfj", "sfdgsfgdfgdf", "sdfksdfjsdfjsdfj",
                                             "sfdgsfgdfgdf", "sdfksdfjsdfjsdfj", "sfdgsfgdfgdf"}));
  EXPECT_FALSE(walker->forceToWalkFood);
  EXPECT_FALSE(fallen->forceToWalkFood);
  EXPECT_TRUE(disabled->forceToWalkFood);

  // 1.75 s: the walks at 0, 0.5, 1.0 and 1.5 s, whichever frame each wait lands on.
  s->Frames(105, [&] { walks.Poll(s->frame()); });
  // The first text is logged once per insect when the event arrives, so it stays at 3. The second
  // is logged on every walk: 3 insects times 4 walks makes 12.
  EXPECT_EQ(CountLines(log, "sdfksdfjsdfjsdfj"), 3);
  EXPECT_EQ(CountLines(log, "sfdgsfgdfgdf"), 12);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(walks.insects[i]->gameObject().name());
    // The event was raised at frame 2, so the walks fall near frames 2, 32, 62 and 92. The run
    // stops at frame 107, well before a fifth one near 122.
    ASSERT_EQ(walks.frames[i].size(), 4u);
    for (size_t k = 1; k < 4; ++k) EXPECT_NEAR(walks.frames[i][k] - walks.frames[i][k - 1], 30, 1);
  }
  EXPECT_TRUE(walks.frames[3].empty());

  ASSERT_TRUE(AgentOf(*walker)->hasPath());
  EXPECT_NEAR(AgentOf(*walker)->destination().x, 20.0f, 1e-3f);
  EXPECT_NEAR(AgentOf(*walker)->destination().z, 10.0f, 1e-3f);
  // At 1.6 units a second for 1.75 s the walker covers about 2.8 units towards (20, 0, 10), of
  // which about 2.5 are along x.
  EXPECT_GT(walker->transform().position().x, 1.0f);  // on its way
  EXPECT_FALSE(AgentOf(*fallen)->hasPath());

  // Deactivated, it stops walking and logging.
  walker->gameObject().SetActive(false);
  noAgent->gameObject().SetActive(false);
  fallen->gameObject().SetActive(false);
  log.Clear();
  // One second would hold two more walks for each insect, so an empty log shows that the repeating
  // walk has stopped.
  s->Seconds(1.0);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(InsectDisplayTest, JumpToHoleTipsHopsIntoThePointAndEndsInactive) {
  InsectDisplay* insect = nullptr;
  game::EndArea* end = nullptr;
  auto s = Start([&](Scene& sc) {
    end = &sc.CreateGameObject("endArea").AddComponent<game::EndArea>();
    insect = &AddBug(sc, {.type = ant.get()});
    insect->transform().SetLocalEulerAngles({0, 90, 0});
    insect->gameObject().AddComponent<platform::MeshCollider>();
  });
  s->Frames(2);
  const glm::vec3 jumpPosition(0, -3, 5);
  // The end area runs the sequence, and its first step happens inside this call: the agent and the
  // mesh collider are already off before the next frame, while the capsule stays on.
  end->StartSequence(insect->JumpToHole(jumpPosition));
  EXPECT_FALSE(AgentOf(*insect)->enabled());
  EXPECT_FALSE(insect->GetComponent<platform::MeshCollider>()->enabled());
  EXPECT_TRUE(insect->GetComponent<platform::CapsuleCollider>()->enabled());

  // Pitch read as -180..180.
  auto pitch = [&] {
    // Euler angles are read back as 0 to 360, so a tip of -30 arrives as 330 and would never count
    // as a minimum below 0 without this shift.
    float x = insect->transform().localEulerAngles().x;
    return x > 180.0f ? x - 360.0f : x;
  };
  float highest = -100.0f, tippedBack = 0.0f;
  s->Seconds(0.3, [&] { tippedBack = std::min(tippedBack, pitch()); });
  EXPECT_NEAR(tippedBack, -30.0f, 0.5f);
  // Brings the total to 1.15 s, just before the hop ends, so the insect is still active and its
  // final pitch can be read.
  s->Seconds(0.85, [&] { highest = std::max(highest, insect->transform().position().y); });
  EXPECT_TRUE(insect->gameObject().activeSelf());  // the hop lasts until 1.2 s
  EXPECT_NEAR(pitch(), 80.0f, 0.1f);
  EXPECT_NEAR(insect->transform().localEulerAngles().y, 90.0f, 0.1f);
  // One hop, rising 3 above the line from the start down to the point: its top is 1.69 up.
  EXPECT_NEAR(highest, 1.6875f, 0.05f);

  // Takes the total to 1.3 s, past the end at 1.2 s. By then the insect must have switched itself
  // off exactly at the target, and the end area must have no sequence left running.
  s->Seconds(0.15);
  EXPECT_FALSE(insect->gameObject().activeSelf());
  const glm::vec3 p = insect->transform().position();
  EXPECT_NEAR(glm::distance(p, jumpPosition), 0.0f, 1e-4f);
  EXPECT_EQ(end->runningSequenceCount(), 0);
}

}  // namespace
