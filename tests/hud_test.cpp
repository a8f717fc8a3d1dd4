// The in-level HUD: the labels it fills when enabled, the progress bar with its best-score
// bookkeeping, the money shake, the gauge text, the pop-ups of play, and the shipped level scenes'
// HUD as the draw list shows it.

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <set>
#include <string>
#include <vector>

#include "fixtures/spine/level_fixture.h"
#include "game_flow/save_keys.h"
#include "platform/prefs.h"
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

  // Two in quick succession: the newer one restarts the pop, and the first to finish hides it.
  hole->StartSequence(canvas_->ShowSizeUpScale());
  session_->Seconds(0.2);
  hole->StartSequence(canvas_->ShowSizeUpScale());
  EXPECT_EQ(hud_.sizeUp->transform().localScale(), glm::vec3(0.0f));
  session_->Seconds(0.6);
  EXPECT_FALSE(hud_.sizeUp->activeSelf());

  // The cue belongs to the hole: a hole switched off leaves the label as it was.
  hole->StartSequence(canvas_->ShowSizeUpScale());
  session_->Frames(3);
  hole->gameObject().SetActive(false);
  session_->Seconds(1.0);
  EXPECT_TRUE(hud_.sizeUp->activeSelf());
}

TEST_F(HudTest, TimeIsUpBringsTheBannerThenTheHealthBar) {
  Start();
  canvas_->SecondStage();
  EXPECT_TRUE(hud_.banner->activeSelf());
  EXPECT_TRUE(hud_.secondStage->activeSelf());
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
  session_->Seconds(1.3);
  EXPECT_EQ(hud_.banner->transform().localScale(), glm::vec3(0.0f));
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

// Where a run's letters fall on the canvas, as an axis-aligned box. The advance widths are those
// of a plain sans-serif a little on the wide side, so the box is, if anything, too large.
struct Ink {
  std::string text;
  glm::vec2 min, max;
};

float AdvanceShare(char c) {
  if (c == ' ') return 0.32f;
  if (c >= 'A' && c <= 'Z') return 0.74f;
  if (c >= 'a' && c <= 'z') return 0.6f;
  if (c >= '0' && c <= '9') return 0.64f;
  return 0.42f;
}

std::vector<Ink> ShownInk() {
  const platform::UiDrawList& list = platform::UiSystem::Instance().BuildDrawList();
  std::vector<Ink> out;
  for (const platform::UiCanvasDraw& canvas : list.canvases) {
    if (canvas.worldSpace) continue;
    for (uint32_t i = 0; i < canvas.commandCount; ++i) {
      const platform::UiDrawCommand& command = list.commands[canvas.firstCommand + i];
      if (command.kind != platform::UiDrawKind::Text) continue;
      const platform::UiTextRun& run = list.texts[command.index];
      if (run.text.empty() || run.colour.a <= 0.05f) continue;
      if (glm::length(run.box.axisX) < 0.05f || glm::length(run.box.axisY) < 0.05f) continue;
      float width = 0.0f;
      for (char c : run.text) width += AdvanceShare(c) * run.fontSize;
      // Capitals and digits fill about four fifths of the line's height, centred on it.
      const float line = run.fontSize;
      const float height = 0.8f * line;
      const glm::vec2 size = run.box.size;
      const int a = static_cast<int>(run.alignment);
      const float x = a % 3 == 0 ? 0.0f : a % 3 == 1 ? (size.x - width) / 2 : size.x - width;
      const float y = (a / 3 == 0   ? size.y - line
                       : a / 3 == 1 ? (size.y - line) / 2
                                    : 0.0f) +
                      (line - height) / 2;
      Ink ink{run.text, glm::vec2(1e9f), glm::vec2(-1e9f)};
      for (glm::vec2 corner : {glm::vec2(x, y), glm::vec2(x + width, y), glm::vec2(x, y + height),
                               glm::vec2(x + width, y + height)}) {
        glm::vec2 p = run.box.origin + run.box.axisX * corner.x + run.box.axisY * corner.y;
        ink.min = glm::min(ink.min, p);
        ink.max = glm::max(ink.max, p);
      }
      const glm::vec2 screen = list.screenCanvasSize;
      if (ink.max.x <= 0 || ink.max.y <= 0 || ink.min.x >= screen.x || ink.min.y >= screen.y)
        continue;
      out.push_back(ink);
    }
  }
  return out;
}

// The moments when the pop-ups of play meet: a power text and the half-time cue while playing,
// then a size-up with a power text half a second before the countdown ends, the time's-up banner
// and the phase-two caption, and phase two's first seconds. No two texts shown in the same frame
// overlap, and none runs off the screen's sides.
TEST(HudScenes, TextsShownTogetherNeverOverlap) {
  for (int scene : {1, 2, 3}) {
    SCOPED_TRACE(testing::Message() << "scene " << scene);
    TempDir dir;
    auto session = testing_support::StartLevelSession(scene, dir.path, {}, {}, /*headless=*/false);
    ASSERT_TRUE(session);
    for (int i = 0; i < 5; ++i) session->Frame(platform::Time::kHeadlessFrameTime);
    game::Timer::instance->_remainingDuration = 4;
    CanvasManager::instance->StartTheGame();
    game::GameManager& manager = *game::GameManager::instance.Get();
    auto popPower = [&] {
      platform::GameObject* text = manager.powerOnUiPool->GetNonActive();
      ASSERT_TRUE(text);
      text->SetActive(true);
      text->GetComponent<game::PowerIncreaseUi>()->SetPowerText(glm::vec3(0.0f), 10.25f);
    };
    std::set<std::string> seen, reported;
    for (int frame = 0; frame < 60 * 10; ++frame) {
      // Two pickups in a row, then two more apart.
      if (frame == 60 || frame == 61 || frame == 60 * 2 || frame == 60 * 3 + 30) popPower();
      if (frame == 60 * 3 + 30) manager.player->SizeUp(false, true);
      session->Frame(platform::Time::kHeadlessFrameTime);
      std::vector<Ink> shown = ShownInk();
      for (const Ink& ink : shown) {
        seen.insert(ink.text);
        if ((ink.min.x < 0 || ink.max.x > 1080) && reported.insert(ink.text).second) {
          ADD_FAILURE() << "frame " << frame << ": \"" << ink.text << "\" runs off the screen ("
                        << ink.min.x << ".." << ink.max.x << ")";
        }
      }
      for (size_t i = 0; i < shown.size(); ++i) {
        for (size_t j = i + 1; j < shown.size(); ++j) {
          const Ink& a = shown[i];
          const Ink& b = shown[j];
          bool apart =
              a.max.x <= b.min.x || b.max.x <= a.min.x || a.max.y <= b.min.y || b.max.y <= a.min.y;
          if (!apart && reported.insert(a.text + "|" + b.text).second) {
            ADD_FAILURE() << "frame " << frame << ": \"" << a.text << "\" (" << a.min.x << ","
                          << a.min.y << ".." << a.max.x << "," << a.max.y << ") overlaps \""
                          << b.text << "\" (" << b.min.x << "," << b.min.y << ".." << b.max.x << ","
                          << b.max.y << ")";
          }
        }
      }
    }
    // The moments above did come: every pop-up was on the screen at some point.
    for (const char* text : {"SIZE UP!", "TIME'S UP!", "FIRE THE BUGS AT THE FOOD!", "+10.25"}) {
      EXPECT_TRUE(seen.count(text)) << text;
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
