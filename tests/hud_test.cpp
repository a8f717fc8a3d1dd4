// The in-level HUD: the labels it fills when enabled, the progress bar with its best-score
// bookkeeping, the money shake, the gauge text, the pop-ups of play, and the shipped level scenes'
// HUD as the draw list shows it.

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fixtures/spine/level_fixture.h"
#include "game_flow/save_keys.h"
#include "hole/character_canvas.h"
#include "phase_two/target_food.h"
#include "platform/prefs.h"
#include "platform/rendering.h"
#include "platform/ui.h"
#include "tests/support/build_order.h"
#include "tests/support/level_session.h"
#include "ui/canvas_manager.h"
#include "ui/fixed_number.h"
#include "ui/pool_object.h"
#include "ui/power_increase_ui.h"

namespace {

using namespace spine_fixture;
using game::CanvasManager;
using platform::GameObject;
using platform::Prefs;
namespace keys = game::save_keys;

// The fixture's level with every HUD widget of play wired, the way the scenes lay them out.
struct Hud {
  GameObject* bestMarker = nullptr;
  GameObject* sizeUp = nullptr;
  GameObject* banner = nullptr;
  GameObject* health = nullptr;
  GameObject* secondStage = nullptr;
  GameObject* warning = nullptr;
};

void AddHudWidgets(platform::Scene& s, Hud& hud) {
  CanvasManager* canvas = s.FindObjectOfType<CanvasManager>(true);
  platform::Transform* root = &canvas->transform();
  auto make = [&](const char* name) -> GameObject& { return s.CreateGameObject(name, root); };
  auto& best = make("maxScoreSlider");
  canvas->maxScoreSlider = &best.AddComponent<platform::Slider>();
  hud.bestMarker = &best;
  canvas->currentScoreSlider = &make("currentScoreSlider").AddComponent<platform::Slider>();
  canvas->maxScoreText = &make("maxScoreText").AddComponent<platform::Text>();
  canvas->currentScoreText = &make("currentScoreText").AddComponent<platform::Text>();
  canvas->attemptText = &make("attemptText").AddComponent<platform::Text>();
  canvas->fillValueText = &make("fillValueText").AddComponent<platform::Text>();
  canvas->progressFillImage = &make("progressFill").AddComponent<platform::Image>();
  canvas->progressFillImage->SetFillAmount(0.0f);
  canvas->newWeaponFillImage = &make("gaugeFill").AddComponent<platform::Image>();
  canvas->nextBulletUnlock = &make("nextUnlock").AddComponent<platform::Image>();
  auto& sizeUp = make("sizeUpText");
  canvas->sizeUpText = &sizeUp.AddComponent<platform::Text>();
  sizeUp.SetActive(false);
  hud.sizeUp = &sizeUp;
  hud.banner = &make("timeIsUp");
  hud.banner->SetActive(false);
  canvas->timeIsUp = hud.banner;
  hud.health = &make("healthBar");
  hud.health->SetActive(false);
  canvas->healthBar = hud.health;
  hud.secondStage = &make("secondStage");
  hud.secondStage->SetActive(false);
  canvas->secondStageObject = hud.secondStage;
  hud.warning = &make("notEnoughSize");
  hud.warning->transform().SetLocalScale(glm::vec3(0.0f));
  canvas->notEnoughSizeText = hud.warning;
}

class HudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ant_.sprite = "insect_ant";
    ladybug_.sprite = "insect_ladybug";
    ladybug_.levelToUnlock = 1;
  }

  // Seeds the store (as earlier runs left it), then starts the fixture's level.
  void Start(std::vector<std::pair<std::string, float>> floats = {},
             std::vector<std::pair<std::string, int>> ints = {}) {
    floats_ = std::move(floats);
    ints_ = std::move(ints);
    std::vector<platform::SceneEntry> build{
        Boot(), {"level", [this](platform::Scene& s) {
                   // The store is open by now, before the HUD is enabled.
                   for (auto& [k, v] : floats_) Prefs::SetFloat(k, v);
                   for (auto& [k, v] : ints_) Prefs::SetInt(k, v);
                   LevelPlan layout;
                   layout.insects = {{&ant_, 4}};
                   layout.scales = {{&ant_, glm::vec4(1, 1, 1, 2.5f)}};
                   BuildLevel(s, layout);
                   AddHudWidgets(s, hud_);
                   s.FindObjectOfType<game::LevelDisplay>(true)->bugToUnlock = &ladybug_;
                 }}};
    session_ = std::make_unique<Session>(std::move(build), 1, dir_.path);
    session_->Frames(1);
    canvas_ = CanvasManager::instance.Get();
    ASSERT_NE(canvas_, nullptr);
  }

  void TearDown() override { session_.reset(); }

  TempDir dir_;
  game::InsectSO ant_;
  game::InsectSO ladybug_;
  std::vector<std::pair<std::string, float>> floats_;
  std::vector<std::pair<std::string, int>> ints_;
  std::unique_ptr<Session> session_;
  Hud hud_;
  CanvasManager* canvas_ = nullptr;
};

TEST(HudNumbers, TwoDecimalsWhateverTheLocale) {
  // A locale with a decimal comma and digit grouping must not leak into the labels.
  const char* previous = std::setlocale(LC_ALL, nullptr);
  std::string saved = previous ? previous : "C";
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  struct Case {
    float value;
    const char* text;
  };
  for (const Case& c : {Case{0.0f, "0.00"}, Case{12.5f, "12.50"}, Case{1234567.0f, "1234567.00"},
                        Case{0.996f, "1.00"}, Case{3.14159f, "3.14"}, Case{100.0f, "100.00"}}) {
    EXPECT_EQ(game::TwoDecimals(c.value), c.text) << c.value;
  }
  std::setlocale(LC_ALL, saved.c_str());
}

struct EnableCase {
  const char* name;
  int firstGamePlayed;
  int attempt;
  float bestShare;
  float bestPower;
  bool markerShown;
  const char* bestText;
  const char* attemptText;
};

TEST_F(HudTest, LabelsWhenEnabled) {
  for (const EnableCase& c : {
           EnableCase{"first game ever", 0, 0, 0.0f, 0.0f, false, "0.00", "Attempt:1"},
           // A best from an earlier attempt stays hidden until a level has ended once.
           EnableCase{"best before any end", 0, 0, 0.3f, 6.0f, false, "6.00", "Attempt:1"},
           EnableCase{"two losses", 1, 2, 0.4f, 12.5f, true, "12.50", "Attempt:3"},
       }) {
    SCOPED_TRACE(c.name);
    Start({{std::string(keys::kMaxScoreSlider), c.bestShare},
           {std::string(keys::kMaxScore), c.bestPower}},
          {{std::string(keys::kFirstGamePlayed), c.firstGamePlayed},
           {std::string(keys::kAttempt), c.attempt}});
    EXPECT_EQ(hud_.bestMarker->activeSelf(), c.markerShown);
    EXPECT_FLOAT_EQ(canvas_->maxScoreSlider->value, c.bestShare);
    EXPECT_EQ(canvas_->maxScoreText->text, c.bestText);
    EXPECT_EQ(canvas_->attemptText->text, c.attemptText);
    // The level's type to unlock is shown on the first frame.
    EXPECT_EQ(canvas_->nextBulletUnlock->sprite, "insect_ladybug");
    TearDown();
  }
}

struct ProgressCase {
  const char* name;
  float storedBest;
  float value;
  float limit;
  bool newBest;
};

TEST_F(HudTest, ProgressBarAndBestScore) {
  for (const ProgressCase& c : {
           ProgressCase{"below the best", 0.5f, 4.0f, 10.0f, false},
           // Strictly greater only: equal to the best stores nothing.
           ProgressCase{"equal to the best", 0.5f, 5.0f, 10.0f, false},
           ProgressCase{"above the best", 0.5f, 6.0f, 10.0f, true},
           ProgressCase{"first pickup ever", 0.0f, 2.5f, 10.0f, true},
       }) {
    SCOPED_TRACE(c.name);
    Start(
        {{std::string(keys::kMaxScoreSlider), c.storedBest}, {std::string(keys::kMaxScore), 3.0f}},
        {{std::string(keys::kFirstGamePlayed), 1}});
    canvas_->ChangeProgressBar(c.value, c.limit);
    const float share = c.value / c.limit;
    EXPECT_FLOAT_EQ(Prefs::GetFloat(keys::kCurrentScore), share);
    EXPECT_FLOAT_EQ(Prefs::GetFloat(keys::kMaxScoreSlider), c.newBest ? share : c.storedBest);
    EXPECT_FLOAT_EQ(Prefs::GetFloat(keys::kMaxScore), c.newBest ? c.value : 3.0f);
    EXPECT_EQ(canvas_->maxScoreText->text, c.newBest ? game::TwoDecimals(c.value) : "3.00");
    // The current bar has passed the old best: its marker goes.
    EXPECT_EQ(hud_.bestMarker->activeSelf(), !c.newBest);
    EXPECT_FLOAT_EQ(canvas_->currentScoreSlider->value, share);
    EXPECT_EQ(canvas_->currentScoreText->text, game::TwoDecimals(c.value));
    session_->Seconds(0.5);
    EXPECT_FLOAT_EQ(canvas_->progressFillImage->fillAmount, share);
    TearDown();
  }
}

TEST_F(HudTest, EveryPickupWritesTheScoresAndABestSurvivesARestart) {
  Start({}, {{std::string(keys::kFirstGamePlayed), 1}});
  auto* level = game::LevelDisplay::instance.Get();
  ASSERT_FLOAT_EQ(level->maxBulletPower, 10.0f);
  std::vector<float> shares;
  for (int i = 0; i < 3; ++i) {
    level->PickedUp(2.5f);
    shares.push_back(Prefs::GetFloat(keys::kCurrentScore));
  }
  EXPECT_EQ(shares, (std::vector<float>{0.25f, 0.5f, 0.75f}));
  EXPECT_FLOAT_EQ(Prefs::GetFloat(keys::kMaxScore), 7.5f);
  EXPECT_FLOAT_EQ(Prefs::GetFloat(keys::kMaxScoreSlider), 0.75f);

  // The attempt fails and the level starts again: the best of the failed attempt is shown.
  game::GameManager::instance.Get()->LoadSameLevel();
  session_->Frames(2);
  canvas_ = CanvasManager::instance.Get();
  EXPECT_EQ(canvas_->maxScoreText->text, "7.50");
  EXPECT_FLOAT_EQ(canvas_->maxScoreSlider->value, 0.75f);
  EXPECT_TRUE(canvas_->maxScoreSlider->gameObject().activeSelf());
}

TEST_F(HudTest, ALevelWithoutPowerKeepsTheStoreFinite) {
  Start();
  canvas_->ChangeProgressBar(2.0f, 0.0f);
  EXPECT_FLOAT_EQ(Prefs::GetFloat(keys::kCurrentScore), 0.0f);
  EXPECT_FLOAT_EQ(Prefs::GetFloat(keys::kMaxScoreSlider), 0.0f);
  EXPECT_EQ(canvas_->currentScoreText->text, "2.00");
}

TEST_F(HudTest, MoneyLabelShakesFromARestingRotationEachTime) {
  Start();
  platform::Text* label = canvas_->moneyText.Get();
  canvas_->UpdateMoney(1234567);
  EXPECT_EQ(label->text, "1234567");
  session_->Frames(5);
  EXPECT_GT(glm::length(label->transform().localEulerAngles()), 0.01f);
  // A second change inside the first shake starts again from rest ...
  canvas_->UpdateMoney(250);
  EXPECT_EQ(label->text, "250");
  EXPECT_EQ(label->transform().localEulerAngles(), glm::vec3(0.0f));
  // ... and the label comes back to rest instead of keeping the first shake's offset.
  session_->Seconds(0.4);
  EXPECT_LT(glm::length(label->transform().localEulerAngles()), 1e-3f);
}

TEST_F(HudTest, GaugeTextFollowsTheFillEveryFrame) {
  Start();
  for (auto [fill, text] : {std::pair{0.25f, "%25.00"}, std::pair{0.5f, "%50.00"},
                            std::pair{1.0f, "%100.00"}, std::pair{0.0f, "%0.00"}}) {
    canvas_->newWeaponFillImage->SetFillAmount(fill);
    session_->Frames(1);
    EXPECT_EQ(canvas_->fillValueText->text, text);
  }
}

TEST_F(HudTest, SizeUpPopsAndHides) {
  Start();
  game::Player* hole = game::GameManager::instance.Get()->player.Get();
  hole->StartSequence(canvas_->ShowSizeUpScale());
  EXPECT_TRUE(hud_.sizeUp->activeSelf());
  session_->Seconds(0.3);
  EXPECT_GT(hud_.sizeUp->transform().localScale().x, 1.5f);
  session_->Seconds(0.55);
  EXPECT_FALSE(hud_.sizeUp->activeSelf());
  EXPECT_EQ(hud_.sizeUp->transform().localScale(), glm::vec3(0.0f));

  // Two in quick succession: the second waits for the first to end, then pops in its turn.
  hole->StartSequence(canvas_->ShowSizeUpScale());
  session_->Seconds(0.2);
  hole->StartSequence(canvas_->ShowSizeUpScale());
  EXPECT_GT(hud_.sizeUp->transform().localScale().x, 1.0f) << "the first is not cut short";
  session_->Seconds(0.55);  // the first is over, the second is popping
  EXPECT_TRUE(hud_.sizeUp->activeSelf());
  EXPECT_GT(hud_.sizeUp->transform().localScale().x, 0.5f);
  session_->Seconds(0.7);
  EXPECT_FALSE(hud_.sizeUp->activeSelf());

  // One that would wait past its patience behind another headline is dropped.
  canvas_->headlines.Book(5.0);
  hole->StartSequence(canvas_->ShowSizeUpScale());
  session_->Seconds(1.5);
  EXPECT_FALSE(hud_.sizeUp->activeSelf());
  session_->Seconds(4.0);
  EXPECT_FALSE(hud_.sizeUp->activeSelf());

  // The cue belongs to the hole: a hole switched off leaves the label as it was.
  hole->StartSequence(canvas_->ShowSizeUpScale());
  session_->Frames(3);
  hole->gameObject().SetActive(false);
  session_->Seconds(1.0);
  EXPECT_TRUE(hud_.sizeUp->activeSelf());
}

TEST_F(HudTest, TimeIsUpBringsTheBannerThenTheCallToFireAndTheHealthBar) {
  Start();
  canvas_->SecondStage();
  EXPECT_TRUE(hud_.banner->activeSelf());
  // One headline at a time: the call to fire waits for the banner to go.
  EXPECT_FALSE(hud_.secondStage->activeSelf());
  EXPECT_FALSE(hud_.health->activeSelf());
  session_->Seconds(0.55);
  EXPECT_NEAR(hud_.banner->transform().localScale().x, 1.0f, 1e-4f);
  // The health bar is there but still at nothing during its delay.
  EXPECT_TRUE(hud_.health->activeSelf());
  EXPECT_EQ(hud_.health->transform().localScale(), glm::vec3(0.0f));
  // 1.2 s after the banner is up it shrinks away, while the health bar waits 2 s to grow.
  session_->Seconds(1.3);
  EXPECT_LT(hud_.banner->transform().localScale().x, 1.0f);
  EXPECT_EQ(hud_.health->transform().localScale(), glm::vec3(0.0f));
  EXPECT_FALSE(hud_.secondStage->activeSelf());
  session_->Seconds(1.3);
  EXPECT_EQ(hud_.banner->transform().localScale(), glm::vec3(0.0f));
  EXPECT_TRUE(hud_.secondStage->activeSelf());
  EXPECT_NEAR(hud_.health->transform().localScale().x, 1.0f, 1e-4f);
  // The banner is left active at scale zero; it is never shown again in the level.
  EXPECT_TRUE(hud_.banner->activeSelf());
}

TEST_F(HudTest, NotEnoughSizeWarningPopsShakesAndHidesByScaleOnly) {
  Start();
  canvas_->NotEnoughSizeText();
  session_->Seconds(0.55);
  EXPECT_GT(hud_.warning->transform().localScale().x, 0.5f);
  session_->Seconds(0.6);
  EXPECT_EQ(hud_.warning->transform().localScale(), glm::vec3(0.0f));
  EXPECT_TRUE(hud_.warning->activeSelf());
}

// The labels the screen would show: on the canvas, with an area, not scaled to nothing.
std::vector<std::string> ShownTexts() {
  const platform::UiDrawList& list = platform::UiSystem::Instance().BuildDrawList();
  std::vector<std::string> shown;
  for (uint32_t i = 0; i < list.textCount; ++i) {
    const platform::UiTextRun& run = list.texts[i];
    glm::vec2 c = run.box.Centre();
    bool onScreen = c.x > 0 && c.y > 0 && c.x < list.screenCanvasSize.x &&
                    c.y < list.screenCanvasSize.y && run.box.size.x > 0 && run.box.size.y > 0 &&
                    glm::length(run.box.axisX) > 1e-4f && glm::length(run.box.axisY) > 1e-4f;
    if (onScreen) shown.push_back(run.text);
  }
  return shown;
}

// What a player sees when a shipped level opens: the draw list of the real scene, headless.
TEST(HudScenes, PhaseOneShowsMoneyLevelAttemptAndTimer) {
  for (int scene : {1, 2, 3}) {
    SCOPED_TRACE(scene);
    TempDir dir;
    auto session = testing_support::StartLevelSession(scene, dir.path, {}, {}, /*headless=*/false);
    ASSERT_TRUE(session);
    for (int i = 0; i < 30; ++i) session->Frame(platform::Time::kHeadlessFrameTime);
    std::vector<std::string> shown = ShownTexts();
    auto has = [&](const std::string& t) {
      return std::find(shown.begin(), shown.end(), t) != shown.end();
    };
    EXPECT_TRUE(has("0")) << "money";
    EXPECT_TRUE(has("1")) << "level";
    EXPECT_TRUE(has("Attempt:1"));
    bool timer = std::any_of(shown.begin(), shown.end(),
                             [](const std::string& t) { return t.size() == 5 && t[2] == ':'; });
    EXPECT_TRUE(timer) << "timer";
    // Nothing of the pop-ups or the end screen before play.
    for (const char* hidden : {"SIZE UP!", "TIME'S UP!", "GROW BIGGER FIRST!", "NEXT LEVEL"}) {
      EXPECT_FALSE(has(hidden)) << hidden;
    }
    EXPECT_TRUE(has("TAP TO PLAY"));
    // The start button leaves with the tap.
    CanvasManager::instance.Get()->StartTheGame();
    session->Frame(platform::Time::kHeadlessFrameTime);
    shown = ShownTexts();
    EXPECT_FALSE(has("TAP TO PLAY"));
    EXPECT_TRUE(has("Attempt:1"));
  }
}

// Where a run's letters fall on the canvas, as an axis-aligned box: the UI font's own glyph
// boxes, grown by the run's outline, so what is measured is what the window draws.
struct Ink {
  std::string text;
  glm::vec2 min, max;
};

std::vector<Ink> ShownInk() {
  const platform::UiFont* font = platform::UiFont::Default();
  EXPECT_TRUE(font) << "no UI font: scripts/install-deps.sh installs fonts-comfortaa";
  const platform::UiDrawList& list = platform::UiSystem::Instance().BuildDrawList();
  std::vector<Ink> out;
  if (!font) return out;
  for (const platform::UiCanvasDraw& canvas : list.canvases) {
    if (canvas.worldSpace) continue;
    for (uint32_t i = 0; i < canvas.commandCount; ++i) {
      const platform::UiDrawCommand& command = list.commands[canvas.firstCommand + i];
      if (command.kind != platform::UiDrawKind::Text) continue;
      const platform::UiTextRun& run = list.texts[command.index];
      if (run.text.empty() || run.colour.a <= 0.05f) continue;
      if (glm::length(run.box.axisX) < 0.05f || glm::length(run.box.axisY) < 0.05f) continue;
      Ink ink{run.text, {}, {}};
      if (!font->InkBounds(run, ink.min, ink.max)) continue;
      const glm::vec2 screen = list.screenCanvasSize;
      if (ink.max.x <= 0 || ink.max.y <= 0 || ink.min.x >= screen.x || ink.min.y >= screen.y)
        continue;
      out.push_back(ink);
    }
  }
  return out;
}

// Reports, once per text, one whose letters leave the canvas on any side.
void ExpectOnCanvas(const std::vector<Ink>& shown, int frame, std::set<std::string>& reported) {
  const glm::vec2 screen = platform::UiSystem::Instance().screenCanvasSize();
  for (const Ink& ink : shown) {
    const bool inside =
        ink.min.x >= 0 && ink.max.x <= screen.x && ink.min.y >= 0 && ink.max.y <= screen.y;
    if (!inside && reported.insert("off:" + ink.text).second) {
      ADD_FAILURE() << "frame " << frame << ": \"" << ink.text << "\" runs off the screen ("
                    << ink.min.x << "," << ink.min.y << ".." << ink.max.x << "," << ink.max.y
                    << ")";
    }
  }
}

// Reports, once per pair, two texts whose letters overlap.
void ExpectApart(const std::vector<Ink>& shown, int frame, std::set<std::string>& reported) {
  for (size_t i = 0; i < shown.size(); ++i) {
    for (size_t j = i + 1; j < shown.size(); ++j) {
      const Ink& a = shown[i];
      const Ink& b = shown[j];
      bool apart =
          a.max.x <= b.min.x || b.max.x <= a.min.x || a.max.y <= b.min.y || b.max.y <= a.min.y;
      if (!apart && reported.insert(a.text + "|" + b.text).second) {
        ADD_FAILURE() << "frame " << frame << ": \"" << a.text << "\" (" << a.min.x << ","
                      << a.min.y << ".." << a.max.x << "," << a.max.y << ") overlaps \"" << b.text
                      << "\" (" << b.min.x << "," << b.min.y << ".." << b.max.x << "," << b.max.y
                      << ")";
      }
    }
  }
}

// The screen rectangle the target food covers, from the boxes of its meshes; nothing while the
// food is not shown.
std::optional<std::pair<glm::vec2, glm::vec2>> FoodOnScreen() {
  game::LevelDisplay* level = game::LevelDisplay::instance.Get();
  game::TargetFood* food = level ? level->target.Get() : nullptr;
  platform::Camera* camera = platform::Camera::main();
  if (!food || !camera || !food->gameObject().activeInHierarchy()) return std::nullopt;
  const glm::vec2 canvas = platform::UiSystem::Instance().screenCanvasSize();
  glm::vec2 lo(1e30f), hi(-1e30f);
  for (platform::MeshFilter* filter : food->gameObject().GetComponentsInChildren<platform::MeshFilter>()) {
    const auto& mesh = filter->sharedMesh();
    if (!mesh || !filter->gameObject().activeInHierarchy()) continue;
    const platform::MeshBounds& b = mesh->bounds();
    const glm::mat4 m = filter->transform().localToWorldMatrix();
    for (int k = 0; k < 8; ++k) {
      glm::vec3 corner((k & 1) ? b.max.x : b.min.x, (k & 2) ? b.max.y : b.min.y,
                       (k & 4) ? b.max.z : b.min.z);
      glm::vec3 v = camera->WorldToViewportPoint(glm::vec3(m * glm::vec4(corner, 1.0f)));
      if (v.z <= 0) continue;
      lo = glm::min(lo, glm::vec2(v) * canvas);
      hi = glm::max(hi, glm::vec2(v) * canvas);
    }
  }
  if (lo.x > hi.x) return std::nullopt;
  return std::pair(lo, hi);
}

// The moments when the pop-ups of play meet, on a countdown of 8 s: power texts and a size-up
// with its badge, the half-time cue, the last seconds' figures with a pickup among them, the
// time's-up banner and the call to fire, then phase two with the fire tutorial pointing at the
// first of several fire buttons. No two texts shown in the same frame overlap, none leaves the
// screen, the call to fire does not cover the food, and the size bar is gone from the launcher.
TEST(HudScenes, TextsShownTogetherNeverOverlap) {
  for (int scene : {1, 2, 3}) {
    SCOPED_TRACE(testing::Message() << "scene " << scene);
    TempDir dir;
    auto session = testing_support::StartLevelSession(scene, dir.path, {}, {}, /*headless=*/false);
    ASSERT_TRUE(session);
    for (int i = 0; i < 5; ++i) session->Frame(platform::Time::kHeadlessFrameTime);
    game::Timer::instance->_remainingDuration = 8;
    CanvasManager::instance->StartTheGame();
    game::GameManager& manager = *game::GameManager::instance.Get();
    // Several types in the hole, so phase two lays out several fire buttons, the first at the
    // left edge.
    int held = 2;
    for (auto& type : manager.insectTypes) {
      if (type) type->collectedCount = held++;
    }
    platform::Text* timerLabel = game::Timer::instance->timerText.Get();
    bool sawFood = false, timerWentRed = false;
    auto popPower = [&] {
      platform::GameObject* text = manager.powerOnUiPool->GetNonActive();
      ASSERT_TRUE(text);
      text->SetActive(true);
      text->GetComponent<game::PowerIncreaseUi>()->SetPowerText(
          manager.player->transform().position(), 10.25f);
    };
    std::set<std::string> seen, reported;
    for (int frame = 0; frame < 60 * 14; ++frame) {
      // Two pickups in a row, two more apart, one in the last seconds.
      if (frame == 60 || frame == 61 || frame == 90 || frame == 60 * 2 || frame == 60 * 6) {
        popPower();
      }
      if (frame == 90) manager.player->SizeUp(false, true);
      session->Frame(platform::Time::kHeadlessFrameTime);
      std::vector<Ink> shown = ShownInk();
      for (const Ink& ink : shown) seen.insert(ink.text);
      ExpectOnCanvas(shown, frame, reported);
      ExpectApart(shown, frame, reported);
      // The call to fire is read with the food in view: it must not cover it.
      if (auto food = FoodOnScreen()) {
        sawFood = true;
        for (const Ink& ink : shown) {
          if (ink.text != "FIRE THE BUGS AT THE FOOD!") continue;
          bool clear = ink.max.x <= food->first.x || food->second.x <= ink.min.x ||
                       ink.max.y <= food->first.y || food->second.y <= ink.min.y;
          if (!clear && reported.insert("food").second) {
            ADD_FAILURE() << "frame " << frame << ": the call to fire covers the food ("
                          << food->first.y << ".." << food->second.y << ")";
          }
        }
      }
      if (timerLabel && timerLabel->color.g < 0.5f && timerLabel->color.r > 0.8f)
        timerWentRed = true;
    }
    // The moments above did come: every pop-up was on the screen at some point.
    for (const char* text : {"SIZE UP!", "HALF TIME!", "3", "2", "1", "TIME'S UP!",
                             "FIRE THE BUGS AT THE FOOD!", "+10.25", "HOLD A BUTTON TO FIRE"}) {
      EXPECT_TRUE(seen.count(text)) << text;
    }
    EXPECT_TRUE(sawFood);
    EXPECT_TRUE(timerWentRed) << "the timer turns red in the last seconds";
    platform::Scene& scene = *platform::SceneManager::Instance().activeScene();
    for (auto* bar : scene.FindObjectsOfType<game::CharacterCanvas>(true)) {
      EXPECT_FALSE(bar->gameObject().activeInHierarchy()) << "the size bar over the launcher";
    }
  }
}

// A level whose every insect was collected before the countdown ran out says so, not that the
// time is up.
TEST(HudScenes, ClearingEveryInsectEarlySaysSoInsteadOfTimesUp) {
  TempDir dir;
  app::Options options;
  options.dataDir = dir.path;
  options.scene = testing_support::BuildIndexOf("garden");
  std::string error;
  int code = 0;
  auto session = app::GameSession::Create(options, error, code);
  ASSERT_TRUE(session) << error;
  for (int i = 0; i < 5; ++i) session->Frame(platform::Time::kHeadlessFrameTime);
  CanvasManager::instance->StartTheGame();
  game::LevelDisplay& level = *game::LevelDisplay::instance.Get();
  for (size_t i = 0; i < level.pickableObjects().size(); ++i) level.PickedUp(1.0f);
  std::set<std::string> seen;
  for (int frame = 0; frame < 60 * 3; ++frame) {
    session->Frame(platform::Time::kHeadlessFrameTime);
    for (const Ink& ink : ShownInk()) seen.insert(ink.text);
  }
  EXPECT_TRUE(seen.count("ALL BUGS IN!"));
  EXPECT_FALSE(seen.count("TIME'S UP!"));
}

}  // namespace
