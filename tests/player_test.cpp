// The hole's growth and pickup: which insects count, how their power fills the bar and raises the
// size level, what a size-up changes, the starting size bought with the size upgrade, the upgrade
// pulse, the start of control, the switch to phase two, the fail check and the debug buttons,
// in a level scene run by a real session.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "app/game_session.h"
#include "game_flow/event_manager.h"
#include "game_flow/game_manager.h"
#include "game_flow/level_display.h"
#include "game_flow/scene_loader.h"
#include "game_flow/timer.h"
#include "hole/on_change_position.h"
#include "hole/pickup_trigger.h"
#include "hole/player.h"
#include "hole/upgrade_so.h"
#include "insects/insect_display.h"
#include "insects/insect_so.h"
#include "phase_two/food_piece.h"
#include "phase_two/target_food.h"
#include "physics_effects/magnet.h"
#include "platform/camera_rig.h"
#include "platform/haptics.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/scene_loading.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "tests/support/temp_dir.h"
#include "ui/canvas_manager.h"
#include "ui/pool_object.h"
#include "ui/power_increase_ui.h"

namespace {

using game::InsectDisplay;
using game::InsectSO;
using game::Player;
using game::UpgradeSO;
using platform::GameObject;
using platform::Weak;

struct Record {
  int threshold = 0;
  float size = 1.0f;
  int subLevels = 0;
};

// One level scene: a HUD, a camera rig (main camera first, the launcher's camera node second),
// the hole with its bar, particle, cutter and magnet, a game manager with a power-text pool, the
// level, its target food and `insects` insects of one type.
struct Plan {
  std::vector<Record> records{{10, 1.2f, 3}, {30, 1.5f, 4}, {60, 2.0f, 2}};
  float power = 4.0f;  // w of the insect type's power vector
  float multiplier = 1.0f;
  int insects = 3;
  bool insectsActive = true;
  bool useMagnet = false;
  float magnetPower = 0.0f;
  bool magnetStartsActive = true;
};

// What the tests reach into after the scene is built.
struct Wiring {
  Weak<Player> player;
  Weak<platform::Image> bar;
  Weak<platform::ParticleSystem> particle;
  Weak<game::OnChangePosition> cutter;
  Weak<game::Magnet> magnet;
  Weak<platform::Transform> camera;
  Weak<platform::Transform> launcherView;
  Weak<GameObject> gamePanel;
  Weak<GameObject> sizeUpLabel;
  Weak<game::TargetFood> target;
  std::vector<Weak<InsectDisplay>> insects;
};

// A power-text template as content makes one: inactive, in the dormant template scene.
GameObject& PowerTextTemplate() {
  static GameObject* original = [] {
    GameObject& t = platform::SceneManager::Instance().templates().CreateGameObject("Power Text");
    t.SetActive(false);
    auto& text = t.AddComponent<platform::Text>();
    t.AddComponent<game::PowerIncreaseUi>().powerText = &text;
    return &t;
  }();
  return *original;
}

// Medium impacts heard by a listener of the haptics event.
int heardImpacts = 0;
void HearImpact() {
  ++heardImpacts;
}

glm::vec3 CameraPosOf(int level) {
  return {0.0f, 10.0f + level, -10.0f - level};
}

// Keys and mouse buttons pressed for one frame, by session frame number (from 1).
class HoleSession {
 public:
  HoleSession(platform::SceneEntry level, const std::string& dataDir) {
    app::Options options;
    options.dataDir = dataDir;
    options.scene = 1;
    app::SessionExtras extras;
    extras.buildList = std::vector<platform::SceneEntry>{
        {"boot",
         [](platform::Scene& s) {
           s.CreateGameObject("loader").AddComponent<game::SceneLoader>();
         }},
        std::move(level)};
    extras.inputSource = [this](platform::InputState& input) {
      for (int b : released_) input.ReleaseButton(b);
      released_.clear();
      for (auto& [frame, button] : clicks_) {
        if (frame != frame_) continue;
        input.PressButton(button);
        released_.push_back(button);
      }
    };
    std::string error;
    int code = 0;
    session_ = app::GameSession::Create(options, error, code, std::move(extras));
    EXPECT_TRUE(session_) << error;
  }
  void Click(int button) { clicks_.emplace_back(frame_ + 1, button); }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      ++frame_;
      session_->Frame(platform::Time::kHeadlessFrameTime);
    }
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
  platform::Scene& scene() { return *platform::SceneManager::Instance().activeScene(); }

 private:
  std::unique_ptr<app::GameSession> session_;
  std::vector<std::pair<int, int>> clicks_;
  std::vector<int> released_;
  int frame_ = 0;
};

using testing_support::TempDir;

struct PlayerTest : ::testing::Test {
  TempDir dir;
  InsectSO ant;
  game::PoolObject pool;
  std::vector<std::unique_ptr<UpgradeSO>> records;
  Wiring w;

  void Build(platform::Scene& s, const Plan& plan) {
    using namespace game;
    auto& hud = s.CreateGameObject("hud");
    auto& canvas = hud.AddComponent<CanvasManager>();
    auto& panel = s.CreateGameObject("gamePanel", &hud.transform());
    canvas.gamePanel = &panel;
    auto& label = s.CreateGameObject("sizeUpText", &hud.transform());
    canvas.sizeUpText = &label.AddComponent<platform::Text>();
    label.SetActive(false);
    auto& texts = s.CreateGameObject("powerTexts", &hud.transform());
    canvas.onUiObjectParent = &texts.AddComponent<platform::RectTransform>();

    auto& rig = s.CreateGameObject("cameraRig");
    auto& follow = rig.AddComponent<platform::CameraFollowRig>();
    follow.SetEnabled(false);
    auto& cam = s.CreateGameObject("mainCamera", &rig.transform());
    cam.SetTag("MainCamera");
    cam.AddComponent<platform::Camera>();
    auto& view = s.CreateGameObject("launcherView", &rig.transform());

    auto& hole = s.CreateGameObject("hole");
    auto& player = hole.AddComponent<Player>();
    auto& cutter = hole.AddComponent<OnChangePosition>();
    player.onChangePosition = &cutter;
    auto& barObj = s.CreateGameObject("bar", &hole.transform());
    auto& bar = barObj.AddComponent<platform::Image>();
    bar.fillAmount = 0.0f;
    player.fillImage = &bar;
    auto& particleObj = s.CreateGameObject("upgradeParticle", &hole.transform());
    player.upgradeParticle = &particleObj.AddComponent<platform::ParticleSystem>();
    auto& magnetObj = s.CreateGameObject("magnet", &hole.transform());
    magnetObj.SetActive(plan.magnetStartsActive);
    player.magnet = &magnetObj.AddComponent<Magnet>();
    player.useMagnet = plan.useMagnet;
    player.magnetPower = plan.magnetPower;
    player.extraUpgradePowerMultiplier = plan.multiplier;
    for (auto& r : records) player.upgrades.emplace_back(r.get());
    follow.target = &hole.transform();

    auto& timer = s.CreateGameObject("timer").AddComponent<Timer>();
    auto& first = s.CreateGameObject("firstPhase");
    auto& second = s.CreateGameObject("secondPhase");
    second.SetActive(false);
    auto& food = s.CreateGameObject("targetFood", &second.transform());
    auto& target = food.AddComponent<TargetFood>();
    for (int i = 0; i < 3; ++i) {
      auto& piece = s.CreateGameObject("piece" + std::to_string(i), &food.transform());
      target.pieces.emplace_back(&piece.AddComponent<FoodPiece>());
    }

    w = {};
    for (int i = 0; i < plan.insects; ++i) {
      auto& bug = s.CreateGameObject("insect" + std::to_string(i), &first.transform());
      bug.SetTag("Pickable");
      bug.transform().SetPosition({static_cast<float>(i), 0.0f, 2.0f});
      auto& insect = bug.AddComponent<InsectDisplay>();
      insect.insectSo = &ant;
      insect.isActive = plan.insectsActive;
      w.insects.emplace_back(&insect);
    }

    auto& gm = s.CreateGameObject("gameManager").AddComponent<GameManager>();
    gm.cameraSystem = &follow;
    gm.player = &player;
    gm.timer = &timer;
    gm.powerOnUiPool = &pool;
    gm.insectTypes.emplace_back(&ant);

    auto& level = s.CreateGameObject("level").AddComponent<LevelDisplay>();
    level.target = &target;
    level.firstPhase = &first;
    level.secondPhase = &second;
    level.scales.Set(&ant, glm::vec4(1.0f, 1.0f, 1.0f, plan.power));

    w.player = &player;
    w.bar = &bar;
    w.particle = player.upgradeParticle;
    w.cutter = &cutter;
    w.magnet = player.magnet;
    w.camera = &cam.transform();
    w.launcherView = &view.transform();
    w.gamePanel = &panel;
    w.sizeUpLabel = &label;
    w.target = &target;
  }

  std::unique_ptr<HoleSession> Start(Plan plan = {}) {
    records.clear();
    for (size_t i = 0; i < plan.records.size(); ++i) {
      auto r = std::make_unique<UpgradeSO>();
      r->powerToNextUpgrade = plan.records[i].threshold;
      r->baseSize = plan.records[i].size;
      r->baseMoveSpeed = 5.0f + static_cast<float>(i);
      r->cameraPos = CameraPosOf(static_cast<int>(i));
      r->subLevelCountToNextLevel = plan.records[i].subLevels;
      records.push_back(std::move(r));
    }
    pool.poolObject = platform::TemplateRef(&PowerTextTemplate(), "ui/power_text");
    pool.count = 2;
    auto session = std::make_unique<HoleSession>(
        platform::SceneEntry{"level", [this, plan](platform::Scene& s) { Build(s, plan); }},
        dir.path);
    session->Frames(1);
    return session;
  }

  Player& player() { return *w.player; }
  InsectDisplay& insect(int i) { return *w.insects[static_cast<size_t>(i)]; }
  float scale() { return player().transform().localScale().x; }
  int shownTexts() {
    int n = 0;
    for (auto& copy : pool.spawnedPool) n += copy && copy->activeSelf();
    return n;
  }
  static std::string Label(GameObject& copy) {
    return copy.GetComponent<game::PowerIncreaseUi>()->powerText->text;
  }
};

// --- Pickup, thresholds and the bar -----------------------------------------------------------

TEST_F(PlayerTest, PickupsAddPowerRaiseOneLevelAtATimeAndRedrawTheBar) {
  struct After {
    int level;
    float fill;  // as the bar shows it, once its tween is over
  };
  struct Case {
    const char* name;
    std::vector<Record> records;
    float power, multiplier;
    std::vector<After> after;  // one entry per pickup
    const char* text;          // the power text of each pickup
  };
  const std::vector<Case> cases{
      // 4 of 10 is 0.4; 12 of 10 raises level 1, whose bar spans 10..30: (12 - 10) / 20 = 0.1.
      {"fill_then_level_up",
       {{10, 1, 0}, {30, 1.5f, 0}},
       2.0f,
       2.0f,
       {{0, 0.4f}, {0, 0.8f}, {1, 0.1f}},
       "+4.00"},
      // 25 covers 10 and 20 but raises one level, with the bar over full; the next one level more.
      {"two_thresholds_in_one",
       {{10, 1, 0}, {20, 1.5f, 0}, {100, 2, 0}},
       25.0f,
       1.0f,
       {{1, 1.0f}, {2, 0.375f}, {2, 0.6875f}},
       "+25.00"},
      // Past the last record the bar stays where the last redraw left it.
      {"past_the_last",
       {{10, 1, 0}, {20, 1.5f, 0}},
       12.0f,
       1.0f,
       {{1, 0.2f}, {2, 0.2f}, {2, 0.2f}},
       "+12.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Plan plan;
    plan.records = c.records;
    plan.power = c.power;
    plan.multiplier = c.multiplier;
    plan.insects = static_cast<int>(c.after.size());
    auto s = Start(plan);
    const float each = c.power * c.multiplier;
    const int haptics = platform::Haptics::mediumImpactCount();
    heardImpacts = 0;
    platform::Haptics::OnMediumImpact.Add(&HearImpact);
    for (size_t i = 0; i < c.after.size(); ++i) {
      SCOPED_TRACE(i);
      player().PickUp(insect(static_cast<int>(i)));
      EXPECT_EQ(player().currentUpgradeIndex, c.after[i].level);
      EXPECT_FLOAT_EQ(player().collectedPower, each * static_cast<float>(i + 1));
      s->Seconds(0.6);
      EXPECT_NEAR(w.bar->clampedFillAmount(), c.after[i].fill, 1e-5f);
    }
    const int n = static_cast<int>(c.after.size());
    EXPECT_EQ(ant.collectedCount, n);
    EXPECT_EQ(player().pickedUpInsectTypes.size(), c.after.size());
    EXPECT_EQ(game::LevelDisplay::instance->collectedCountSoFar(), n);
    EXPECT_FLOAT_EQ(game::LevelDisplay::instance->collectedPowerSoFar(), each * n);
    EXPECT_EQ(platform::Haptics::mediumImpactCount() - haptics, n);
    EXPECT_EQ(heardImpacts, n);
    platform::Haptics::OnMediumImpact.Remove(&HearImpact);
    // The newest text shows the power with two decimals.
    GameObject* newest = pool.spawnedPool.back().Get();
    ASSERT_TRUE(newest);
    EXPECT_EQ(Label(*newest), c.text);
    // The hole never looks past its last record.
    s->Seconds(1.7);
    const int shown =
        std::min(player().currentUpgradeIndex, static_cast<int>(c.records.size()) - 1);
    EXPECT_NEAR(scale(), c.records[static_cast<size_t>(shown)].size, 1e-4f);
  }
}

TEST_F(PlayerTest, RefusedPickupsLeaveEverythingAsItWas) {
  struct Case {
    const char* name;
    bool active, bonus, pickedBefore;
    bool counts;
  };
  const std::vector<Case> cases{
      {"inactive", false, false, false, false},
      {"bonus_counts_when_inactive", false, true, false, true},
      {"active", true, false, false, true},
      {"already_picked", true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Plan plan;
    plan.insects = 1;
    auto s = Start(plan);
    InsectDisplay& bug = insect(0);
    bug.isActive = c.active;
    bug.isBonusPickup = c.bonus;
    if (c.pickedBefore) player().PickUp(bug);
    const float power = player().collectedPower;
    const int count = ant.collectedCount;
    const int texts = shownTexts();
    const int haptics = platform::Haptics::mediumImpactCount();
    const size_t held = player().pickedUpInsectTypes.size();

    player().PickUp(bug);
    const int more = c.counts ? 1 : 0;
    EXPECT_FLOAT_EQ(player().collectedPower, power + 4.0f * more);
    EXPECT_EQ(ant.collectedCount, count + more);
    EXPECT_EQ(shownTexts(), texts + more);
    EXPECT_EQ(platform::Haptics::mediumImpactCount(), haptics + more);
    EXPECT_EQ(player().pickedUpInsectTypes.size(), held + more);
    EXPECT_EQ(bug.isPicked, c.counts || c.pickedBefore);
  }
}

TEST_F(PlayerTest, PickupTriggerHandsInsectsThatFallThroughItToTheHole) {
  // The collider that reaches the volume sits either on the insect itself or on a child of its
  // body; only tagged insects with an InsectDisplay count.
  struct Case {
    const char* name;
    bool colliderOnChild, tagged, display;
    bool counts;
  };
  const std::vector<Case> cases{
      {"collider_on_insect", false, true, true, true},
      {"collider_on_child_of_body", true, true, true, true},
      {"not_pickable", false, false, true, false},
      {"pickable_without_display", true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Plan plan;
    plan.insects = 0;
    auto s = Start(plan);
    platform::Scene& scene = s->scene();
    auto& zone = scene.CreateGameObject("pickupZone", &player().transform());
    zone.transform().SetLocalPosition({0, -2, 0});
    zone.AddComponent<platform::SphereCollider>(0.5f).SetTrigger(true);
    zone.AddComponent<game::PickupTrigger>();

    auto& bug = scene.CreateGameObject("faller");
    if (c.tagged) bug.SetTag("Pickable");
    bug.transform().SetPosition({10, -2, 0});
    bug.AddComponent<platform::Rigidbody>().SetKinematic(true);
    GameObject& shape = c.colliderOnChild ? scene.CreateGameObject("shape", &bug.transform()) : bug;
    shape.AddComponent<platform::SphereCollider>(0.2f);
    if (c.display) {
      auto& insectDisplay = bug.AddComponent<InsectDisplay>();
      insectDisplay.insectSo = &ant;
      insectDisplay.isActive = true;
    }
    s->Frames(3);
    bug.transform().SetPosition({0, -2, 0});
    s->Frames(3);
    EXPECT_EQ(player().pickedUpInsectTypes.size(), c.counts ? 1u : 0u);
    EXPECT_FLOAT_EQ(player().collectedPower, c.counts ? 4.0f : 0.0f);
  }
}

// --- Size-ups ---------------------------------------------------------------------------------

TEST_F(PlayerTest, AnimatedSizeUpDipsThenGrowsAndShowsTheCue) {
  auto s = Start();
  ASSERT_EQ(player().currentUpgradeIndex, 0);
  player().currentUpgradeIndex = 1;
  player().SizeUp(false, true);
  // At once: speed and cutter, particle and the HUD's cue.
  EXPECT_FLOAT_EQ(player().moveSpeed, 6.0f);
  EXPECT_FLOAT_EQ(w.cutter->initialScale, 1.5f);
  EXPECT_TRUE(w.particle->isPlaying());
  EXPECT_TRUE(w.sizeUpLabel->activeSelf());
  // From 1.2 down towards 0.7 x 1.5 for 0.35 s, then the spring up to 1.5.
  s->Seconds(0.3);
  EXPECT_NEAR(scale(), 1.053f, 0.005f);
  s->Seconds(0.1);
  EXPECT_NEAR(glm::distance(w.camera->localPosition(), CameraPosOf(1)), 0.0f, 1e-4f);
  s->Seconds(1.3);
  EXPECT_NEAR(scale(), 1.5f, 1e-4f);

  // Without the cue, nothing shows on the HUD.
  s->Seconds(1.0);
  ASSERT_FALSE(w.sizeUpLabel->activeSelf());
  player().currentUpgradeIndex = 2;
  player().SizeUp(false, false);
  EXPECT_FALSE(w.sizeUpLabel->activeSelf());
}

TEST_F(PlayerTest, SizeUpgradeSetsTheStartingLevelAndScale) {
  // Records: sub-levels 3, 4, 2 and sizes 1, 1.5, 2.
  struct Case {
    const char* name;
    float value;
    int before;  // the level the hole had, which the upgrade discards
    int level;
    float finalScale;
  };
  const std::vector<Case> cases{
      {"none", 0.0f, 2, 0, 1.2f},
      // 5 - 3 = 2 left at level 1: 1.5 + (2 - 1.5) / 4 * 2.
      {"worked_example", 5.0f, 0, 1, 1.75f},
      {"truncated", 5.9f, 0, 1, 1.75f},
      {"exactly_the_last_level", 7.0f, 0, 2, 2.0f},
      // No record after the last to stand part of the way towards: the last, at its own size.
      {"past_the_end_clamped", 8.0f, 0, 2, 2.0f},
      {"far_past_the_end_clamped", 100.0f, 1, 2, 2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = Start();
    player().currentUpgradeIndex = c.before;
    player().SizeUpgrade(c.value);
    EXPECT_EQ(player().currentUpgradeIndex, c.level);
    // Speed, camera and cutter are those of the level, at once; only the scale moves on.
    EXPECT_FLOAT_EQ(player().moveSpeed, 5.0f + static_cast<float>(c.level));
    EXPECT_EQ(w.camera->localPosition(), CameraPosOf(c.level));
    EXPECT_FLOAT_EQ(w.cutter->initialScale, records[static_cast<size_t>(c.level)]->baseSize);
    s->Seconds(0.4);
    EXPECT_NEAR(scale(), c.finalScale, 1e-5f);
  }
}

// --- The upgrade pulse and the start of control -------------------------------------------------

TEST_F(PlayerTest, PulseDipsAndReturnsAndARequestWhileItRunsIsDropped) {
  auto s = Start();
  const float rest = scale();
  player().UpgradeEffect(0);
  EXPECT_TRUE(player().isEffectPlayingNow);
  EXPECT_TRUE(w.particle->isPlaying());
  s->Seconds(0.5);
  // A second pulse started here would note the scale mid-pulse and settle the hole there.
  player().UpgradeEffect(1);
  EXPECT_EQ(player().runningSequenceCount(), 1);
  s->Seconds(0.1);
  EXPECT_NEAR(scale(), 0.7f * rest, 0.02f);
  s->Seconds(1.1);
  EXPECT_FALSE(player().isEffectPlayingNow);
  s->Seconds(1.0);
  EXPECT_NEAR(scale(), rest, 1e-5f);
  // Over: the next request plays.
  player().UpgradeEffect(0);
  EXPECT_TRUE(player().isEffectPlayingNow);
  EXPECT_EQ(player().runningSequenceCount(), 1);
}

TEST_F(PlayerTest, StartOfPlayCutsThePulseButLaterPulsesStillPlay) {
  auto s = Start();
  const float rest = scale();
  player().UpgradeEffect(0);
  s->Seconds(0.5);  // mid-dip
  game::EventManager::LevelStarted.Raise();
  EXPECT_TRUE(player()._canControl);
  EXPECT_TRUE(player()._isGameRunning);
  EXPECT_FALSE(player().isEffectPlayingNow);
  // The tweens it started run on: the hole springs back to where it was.
  s->Seconds(2.0);
  EXPECT_NEAR(scale(), rest, 1e-5f);
  player().UpgradeEffect(0);
  EXPECT_TRUE(player().isEffectPlayingNow);
  s->Seconds(0.6);
  EXPECT_NEAR(scale(), 0.7f * rest, 0.02f);
}

TEST_F(PlayerTest, EnablingAppliesTheLevelAndMagnetAndListensForTheStartUntilDisabled) {
  struct Case {
    bool useMagnet, startsActive;
  };
  for (const Case& c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(testing::Message() << c.useMagnet << c.startsActive);
    Plan plan;
    plan.useMagnet = c.useMagnet;
    plan.magnetStartsActive = c.startsActive;
    plan.magnetPower = 42.0f;
    auto s = Start(plan);
    EXPECT_EQ(w.magnet->gameObject().activeSelf(), c.useMagnet);
    EXPECT_FLOAT_EQ(w.magnet->magnetForce, 42.0f);
    EXPECT_FLOAT_EQ(scale(), 1.2f);
    EXPECT_FLOAT_EQ(player().moveSpeed, 5.0f);
    EXPECT_EQ(w.camera->localPosition(), CameraPosOf(0));
    EXPECT_FLOAT_EQ(w.cutter->initialScale, 1.2f);

    player().SetEnabled(false);
    game::EventManager::LevelStarted.Raise();
    EXPECT_FALSE(player()._canControl);
    player().SetEnabled(true);
    game::EventManager::LevelStarted.Raise();
    EXPECT_TRUE(player()._canControl);
  }
}

// --- Phase two and the fail check ----------------------------------------------------------------

TEST_F(PlayerTest, SecondPhaseLogsTheCountHidesTheGamePanelAndTurnsTheLauncherView) {
  auto s = Start();
  game::EventManager::LevelStarted.Raise();
  player().PickUp(insect(0));
  player().PickUp(insect(2));
  platform::LogCapture log;
  player().SecondPhase();
  EXPECT_TRUE(log.Contains("Collected Insect Count2"));
  EXPECT_FALSE(player()._isGameRunning);
  EXPECT_FALSE(player()._canControl);
  EXPECT_EQ(game::LevelDisplay::instance->collectedInsectCount, 2);
  EXPECT_FALSE(w.gamePanel->activeSelf());
  const glm::quat turned = platform::Transform::EulerToQuat({70.0f, -41.0f, 0.0f});
  EXPECT_NEAR(std::abs(glm::dot(w.launcherView->localRotation(), turned)), 1.0f, 1e-5f);
  // The main camera itself is left alone.
  EXPECT_NEAR(std::abs(glm::dot(w.camera->localRotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-6f);
}

TEST_F(PlayerTest, CheckFailLosesAfterThreePointEightSecondsUnlessTheFoodIsEaten) {
  struct Case {
    int taken, toWin;
    bool disabled;  // the hole disables itself after its last shot
    bool lost;
  };
  for (const Case& c : {Case{0, 3, false, true}, Case{2, 3, true, true}, Case{3, 3, false, false},
                        Case{4, 3, true, false}}) {
    SCOPED_TRACE(testing::Message() << c.taken << "/" << c.toWin);
    auto s = Start();
    w.target->takenPiece = c.taken;
    w.target->countToWin = c.toWin;
    if (c.disabled) player().SetEnabled(false);
    platform::LogCapture log;
    player().StartSequence(player().CheckFail());
    s->Seconds(3.7);
    EXPECT_FALSE(log.Contains("LevelCompleted:False"));
    s->Seconds(0.2);
    EXPECT_EQ(log.Contains("LevelCompleted:False"), c.lost);
    EXPECT_FALSE(log.Contains("LevelCompleted:True"));
  }
}

TEST_F(PlayerTest, StartOfPlayStopsARunningFailCheck) {
  auto s = Start();
  w.target->countToWin = 3;
  platform::LogCapture log;
  player().StartSequence(player().CheckFail());
  s->Seconds(1.0);
  game::EventManager::LevelStarted.Raise();
  s->Seconds(4.0);
  EXPECT_FALSE(log.Contains("LevelCompleted:False"));
}

// --- Debug buttons -------------------------------------------------------------------------------

TEST_F(PlayerTest, MiddleAndSecondaryButtonsStepTheSizeLevel) {
  // Thresholds 10, 30, 60 for levels 0 to 2; index 3 is past the last.
  struct Case {
    const char* name;
    int from;
    std::vector<int> buttons;  // pressed in the same frame
    int level;
    float power;  // -1: unchanged
  };
  const std::vector<Case> cases{
      {"middle_down", 2, {platform::kMiddleButton}, 1, 30.0f},
      {"middle_ignored_at_0", 0, {platform::kMiddleButton}, 0, -1.0f},
      {"middle_from_past_the_last", 3, {platform::kMiddleButton}, 2, 60.0f},
      {"secondary_up", 1, {platform::kSecondaryButton}, 2, 30.0f},
      {"secondary_past_the_last", 2, {platform::kSecondaryButton}, 3, 60.0f},
      {"secondary_ignored_past_the_last", 3, {platform::kSecondaryButton}, 3, -1.0f},
      // Middle first: down to 0, then up again from there.
      {"both_middle_first", 1, {platform::kSecondaryButton, platform::kMiddleButton}, 1, 10.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = Start();
    player().currentUpgradeIndex = c.from;
    player().collectedPower = 7.0f;
    for (int b : c.buttons) s->Click(b);
    s->Frames(1);
    EXPECT_EQ(player().currentUpgradeIndex, c.level);
    EXPECT_FLOAT_EQ(player().collectedPower, c.power < 0 ? 7.0f : c.power);
    if (c.level < 3 && c.power >= 0) {
      // An animated size-up of the new level: its cutter scale at once, its size after the spring.
      EXPECT_FLOAT_EQ(w.cutter->initialScale, records[static_cast<size_t>(c.level)]->baseSize);
      s->Seconds(1.7);
      EXPECT_NEAR(scale(), records[static_cast<size_t>(c.level)]->baseSize, 1e-4f);
    }
  }
}

}  // namespace
