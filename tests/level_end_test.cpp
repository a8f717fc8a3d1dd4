// The level end: the end screen's two shapes and their bookkeeping, the other rewards with the
// weapon gauge, and the coin burst that pays the reward and loads the next (or the same) level.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/spine/level_fixture.h"
#include "game_flow/save_keys.h"
#include "platform/analytics.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "ui/canvas_manager.h"
#include "ui/coin_explotion.h"

namespace {

using namespace spine_fixture;
using game::CanvasManager;
using game::CoinExplotion;
using game::GameManager;
using game::LevelDisplay;
using platform::GameObject;
using platform::Prefs;
namespace keys = game::save_keys;

// The two rewards differ, so the coin text and the money tell which outcome was paid.
constexpr int kWinReward = 50;
constexpr int kLossReward = 10;
const glm::vec3 kCounter{900.0f, 1800.0f, 0.0f};
const glm::vec3 kBurstFrom{540.0f, 900.0f, 0.0f};

// The end screen's widgets as the shipped HUD wires them, and a coin burst with `points`
// scatter points round kBurstFrom flying into a counter at kCounter.
void AddEndScreen(platform::Scene& s, int points) {
  // The canvas is used unchecked, so the level must have been built in this scene before the
  // widgets are added.
  CanvasManager* canvas = s.FindObjectOfType<CanvasManager>(true);
  platform::Transform* root = &canvas->transform();
  auto make = [&](const char* name, platform::Transform* parent) -> GameObject& {
    return s.CreateGameObject(name, parent);
  };
  auto& panel = make("endGamePanel", root);
  // Starts hidden, so finding it active later proves that the level end opened it.
  panel.SetActive(false);
  canvas->endGamePanel = &panel;
  platform::Transform* p = &panel.transform();
  canvas->levelCompletedText = &make("headline", p).AddComponent<platform::Text>();
  // A win leaves this text alone and a loss replaces it, so it needs a known value from the start.
  canvas->levelCompletedText->SetText("LEVEL COMPLETE!");
  auto& bullet = make("bulletRewardUi", p);
  bullet.SetActive(false);
  canvas->bulletRewardUi = &bullet;
  canvas->newBulletImage =
      &make("newBulletImage", &bullet.transform()).AddComponent<platform::Image>();
  auto& other = make("otherRewardsUi", p);
  other.SetActive(false);
  // The group starts 300 below the centre at zero scale; the tests later expect position 0 and
  // scale 1, which only the finished animation can produce.
  other.transform().SetLocalPosition({0, -300, 0});
  other.transform().SetLocalScale(glm::vec3(0.0f));
  canvas->otherRewardsUi = &other;
  canvas->rewardText = &make("rewardText", &other.transform()).AddComponent<platform::Text>();
  canvas->coinText = &make("coinText", &other.transform()).AddComponent<platform::Text>();
  auto& weapon = make("weaponRewardUi", &other.transform());
  canvas->weaponRewardUi = &weapon;
  canvas->newWeaponFillImage = &make("gauge", &weapon.transform()).AddComponent<platform::Image>();
  // An empty gauge lets the tests tell a fill to a half or to the full from no fill at all.
  canvas->newWeaponFillImage->SetFillAmount(0.0f);
  canvas->fillValueText = &make("gaugeText", &weapon.transform()).AddComponent<platform::Text>();
  canvas->nextLevelButton = &make("caption", p).AddComponent<platform::Text>();
  canvas->winVersion = &make("winVersion", p);
  canvas->failVersion = &make("failVersion", p);
  // The win version is left active and this one is not, so a loss has to swap both.
  canvas->failVersion->SetActive(false);
  auto& health = make("healthBar", root);
  canvas->healthBar = &health;
  canvas->attemptText = &make("attemptText", root).AddComponent<platform::Text>();
  canvas->maxScoreText = &make("maxScoreText", root).AddComponent<platform::Text>();

  auto& coin = make("coinTemplate", nullptr);
  // Kept far from the screen and from the counter, so the template itself is not taken for a
  // flying coin.
  coin.transform().SetPosition({-1000, -1000, 0});
  auto& burstObj = make("coinBurst", root);
  auto& burst = burstObj.AddComponent<CoinExplotion>();
  burst.moneyTemplate = platform::TemplateRef(&coin, "coin");
  auto& start = make("coinStart", &burstObj.transform());
  start.transform().SetPosition(kBurstFrom);
  burst.startPos = &start.transform();
  auto& counter = make("counter", root);
  counter.transform().SetPosition(kCounter);
  burst.endPos = &counter.transform();
  // The points lie evenly on a circle of radius 250 round the start, each turned 20 degrees more
  // than the last. Of eight, the third has the angle pi / 2 and lies at (540, 1150). With no
  // points the loop is skipped, so the division by the count never happens.
  for (int i = 0; i < points; ++i) {
    auto& point = make("point", &burstObj.transform());
    const float a = 6.2831853f * float(i) / float(points);
    point.transform().SetPosition(kBurstFrom + 250.0f * glm::vec3(std::cos(a), std::sin(a), 0));
    point.transform().SetEulerAngles({0, 0, 20.0f * float(i)});
    burst.dagilma.emplace_back(&point.transform());
  }
}

// Runs a boot scene and two levels with the end screen added, and offers short ways to the objects
// of the scene now loaded. The accessors look the instances up on every call because a load
// replaces them, so a reference kept across a load is stale.
class LevelEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ant_.itemName = "Ant";
    ladybug_.itemName = "Ladybug";
    // Only the type to unlock gets a sprite, which identifies it on the end screen.
    ladybug_.sprite = "insect_ladybug";
  }

  // Two level scenes after the boot scene; the session starts in the first.
  void Start(int points = 8, bool completesWeapon = false, const std::string& dataDir = "") {
    // Kept in members because the scene callbacks read them on every load, also on reloads long
    // after this method has returned.
    points_ = points;
    completesWeapon_ = completesWeapon;
    auto level = [this](std::string name) -> platform::SceneEntry {
      return {std::move(name), [this](platform::Scene& s) {
                LevelPlan plan;
                // Four ants of power 10 make a total of 40, the figure the headline cases reckon
                // with.
                plan.insects = {{&ant_, 4}};
                plan.scales = {{&ant_, glm::vec4(1, 1, 1, 10)}};
                BuildLevel(s, plan);
                AddEndScreen(s, points_);
                auto* level = s.FindObjectOfType<LevelDisplay>(true);
                // The reward settings are applied while the scene is built, so a reloaded level
                // has them again.
                level->bugToUnlock = &ladybug_;
                level->winCoinReward = kWinReward;
                level->failCoinReward = kLossReward;
                level->isCompletingRewardWeapon = completesWeapon_;
              }};
    };
    // Scene 1 is the first level and scene 2 the second, the indices the tests compare after a
    // load.
    session_ = std::make_unique<Session>(
        std::vector<platform::SceneEntry>{Boot(), level("first"), level("second")}, 1,
        dataDir.empty() ? dir_.path : dataDir);
    // One frame lets the new scene start up before a test touches its objects.
    session_->Frames(1);
  }

  void TearDown() override { session_.reset(); }

  GameManager& gm() { return *GameManager::instance.Get(); }
  CanvasManager& canvas() { return *CanvasManager::instance.Get(); }
  LevelDisplay& level() { return *LevelDisplay::instance.Get(); }
  CoinExplotion& burst() { return *CoinExplotion::Instance.Get(); }
  // Reads the stored amount and not the manager's copy, so it can be compared across scene loads.
  int money() { return Prefs::GetInt(keys::kMoney); }

  // Runs frames until the game manager is a new one (a scene load); false after `seconds`.
  bool RunUntilLoad(double seconds, int* frames = nullptr) {
    // The id is compared and not the address, since a new manager might be created where the old
    // one lay.
    platform::ObjectId before = gm().id();
    const int limit = static_cast<int>(seconds * 60.0);
    for (int i = 1; i <= limit; ++i) {
      session_->Frames(1);
      // The instance can be empty, so it is tested before its id is read.
      if (GameManager::instance.Get() && gm().id() != before) {
        if (frames) *frames = i;
        return true;
      }
    }
    return false;
  }

  TempDir dir_;
  game::InsectSO ant_;
  game::InsectSO ladybug_;
  int points_ = 8;
  bool completesWeapon_ = false;
  std::unique_ptr<Session> session_;
};

TEST_F(LevelEndTest, AWinShowsTheUnlockedTypeAndClearsTheLevelsBookkeeping) {
  Start();
  // The bookkeeping is filled with non-zero values first; otherwise the later zeros would prove
  // nothing.
  Prefs::SetInt(keys::kAttempt, 2);
  Prefs::SetFloat(keys::kMaxScore, 12.5f);
  Prefs::SetFloat(keys::kMaxScoreSlider, 0.4f);
  // Created right before the level ends, so that exactly one event is expected from that call.
  platform::AnalyticsCapture analytics;
  gm().LevelComplete(true);

  CanvasManager& c = canvas();
  EXPECT_TRUE(c.endGamePanel->activeSelf());
  EXPECT_TRUE(c._isLevelCompleted);
  EXPECT_EQ(c.newBulletImage->sprite, "insect_ladybug");
  EXPECT_EQ(c.coinText->text, "50");
  EXPECT_EQ(c.nextLevelButton->text, "NEXT LEVEL");
  EXPECT_EQ(c.levelCompletedText->text, "LEVEL COMPLETE!");  // the layout's headline stays
  EXPECT_FALSE(c.otherRewardsUi->activeSelf());              // until asked for
  EXPECT_TRUE(c.weaponRewardUi->activeSelf());
  EXPECT_TRUE(c.winVersion->activeSelf());
  EXPECT_FALSE(c.failVersion->activeSelf());
  EXPECT_EQ(Prefs::GetInt(keys::kFirstGamePlayed), 1);
  EXPECT_EQ(Prefs::GetInt(keys::kAttempt), 0);
  EXPECT_EQ(Prefs::GetFloat(keys::kMaxScore), 0.0f);
  EXPECT_EQ(Prefs::GetFloat(keys::kMaxScoreSlider), 0.0f);
  ASSERT_EQ(analytics.events().size(), 1u);
  EXPECT_EQ(analytics.events()[0].name, "level_completed");

  // The unlocked type pops in after half a second; the health bar has shrunk away.
  platform::Transform& group = c.bulletRewardUi->transform();
  EXPECT_TRUE(c.bulletRewardUi->activeSelf());
  // Just short of the half-second delay, so the type must still have zero scale.
  session_->Seconds(0.45);
  EXPECT_EQ(group.localScale(), glm::vec3(0.0f));
  // 1.35 s after the win both animations are over. The exact comparisons require them to end on
  // their target values and not merely close to them.
  session_->Seconds(0.9);
  EXPECT_EQ(group.localScale(), glm::vec3(1.0f));
  EXPECT_EQ(c.healthBar->transform().localScale(), glm::vec3(0.0f));
}

TEST_F(LevelEndTest, ALossShowsTheShareConsumedAndTheLossCoinsAtOnce) {
  Start();
  // Set as a share of the level's own maximum, so the headline reads 37% whatever total the set-up
  // arrived at.
  level().firedPower = 0.37f * level().maxBulletPower;
  platform::AnalyticsCapture analytics;
  gm().LevelComplete(false);

  CanvasManager& c = canvas();
  EXPECT_TRUE(c.endGamePanel->activeSelf());
  EXPECT_FALSE(c._isLevelCompleted);
  EXPECT_EQ(c.levelCompletedText->text, "37% FOOD \n CONSUMED ");
  EXPECT_EQ(c.coinText->text, "10");
  EXPECT_EQ(c.nextLevelButton->text, "PLAY AGAIN");
  EXPECT_FALSE(c.bulletRewardUi->activeSelf());
  EXPECT_FALSE(c.weaponRewardUi->activeSelf());
  EXPECT_FALSE(c.rewardText->gameObject().activeSelf());
  EXPECT_TRUE(c.otherRewardsUi->activeSelf());
  EXPECT_FALSE(c.winVersion->activeSelf());
  EXPECT_TRUE(c.failVersion->activeSelf());
  EXPECT_EQ(Prefs::GetInt(keys::kFirstGamePlayed), 1);
  EXPECT_EQ(Prefs::GetInt(keys::kAttempt), 1);
  ASSERT_EQ(analytics.events().size(), 1u);
  EXPECT_EQ(analytics.events()[0].name, "level_failed");

  // The coins and their caption slide to the screen's centre and bounce in.
  session_->Seconds(0.85);
  // After 0.85 s the slide from -300 and the bounce must both have landed exactly.
  EXPECT_EQ(c.otherRewardsUi->transform().localPosition(), glm::vec3(0.0f));
  EXPECT_EQ(c.otherRewardsUi->transform().localScale(), glm::vec3(1.0f));
}

TEST_F(LevelEndTest, TheLossHeadlineReadsTheWholePercentFromNoneToPastAHundred) {
  struct Case {
    float firedShare;
    float total;
    const char* headline;
  };
  // The percentage is cut, not rounded: 0.499 * 40 = 19.96 of 40 is 49.9% and reads 49. It is not
  // capped either, as 60 of 40 reads 150. With a total of 0 the headline reads 0% although 20 was
  // fired, so the division must be avoided.
  for (Case k : {Case{0.0f, 40.0f, "0% FOOD \n CONSUMED "},
                 {0.499f, 40.0f, "49% FOOD \n CONSUMED "},
                 {1.5f, 40.0f, "150% FOOD \n CONSUMED "},
                 {0.5f, 0.0f, "0% FOOD \n CONSUMED "}}) {
    SCOPED_TRACE(k.headline);
    Start();
    // Overwritten after the start, because the level's set-up works out its own total.
    level().maxBulletPower = k.total;
    // The factor is a fixed 40 and not the case's total, so the last case has power fired against
    // a total of zero.
    level().firedPower = k.firedShare * 40.0f;
    gm().LevelComplete(false);
    EXPECT_EQ(canvas().levelCompletedText->text, k.headline);
    // Starting again would create the new session before the old one is destroyed, so the old one
    // is ended here to keep two from living at once.
    session_.reset();
  }
}

TEST_F(LevelEndTest, OtherRewardsFillTheGaugeHalfOrFullAndCountWeaponsUpToTwo) {
  struct Case {
    int usingIndex;
    bool completesWeapon;
    bool gaugeShown;
    float fill;
    float lastFill;
    int usingIndexAfter;
  };
  // An ordinary level fills the gauge to a half and stores 0.5. A completing one fills it, stores
  // 0 so that the next weapon starts empty, and raises the index from 1 to 2. At 2 the index
  // stays, and a completing level hides the gauge although its fill is still set.
  for (Case k : {Case{0, false, true, 0.5f, 0.5f, 0},
                 {1, true, true, 1.0f, 0.0f, 2},
                 {2, true, false, 1.0f, 0.0f, 2},
                 {2, false, false, 0.5f, 0.5f, 2}}) {
    SCOPED_TRACE("usingIndex " + std::to_string(k.usingIndex) + " completing " +
                 std::to_string(k.completesWeapon));
    // A directory for each case keeps the stored fill and index from carrying over. The session is
    // reset at the end of the pass, before this directory goes.
    TempDir fresh;
    Start(8, k.completesWeapon, fresh.path);
    // Has to be stored before the level ends, because that call already decides whether the gauge
    // is shown.
    Prefs::SetInt(keys::kUsingIndex, k.usingIndex);
    gm().LevelComplete(true);
    EXPECT_EQ(canvas().weaponRewardUi->activeSelf(), k.gaugeShown);
    // Tapped at once, while the unlocked type is still to pop in: it must go away all the same.
    canvas().ShowOtherRewardUi();
    EXPECT_TRUE(canvas().otherRewardsUi->activeSelf());
    EXPECT_EQ(Prefs::GetInt(keys::kUsingIndex), k.usingIndexAfter);
    EXPECT_EQ(Prefs::GetFloat(keys::kLastFillValue), k.lastFill);
    // Longer than the half-second delay of the pop-in, so an animation that was left running would
    // have made the unlocked type visible again.
    session_->Seconds(1.1);
    EXPECT_FLOAT_EQ(canvas().newWeaponFillImage->fillAmount, k.fill);
    EXPECT_EQ(canvas().bulletRewardUi->transform().localScale(), glm::vec3(0.0f));
    EXPECT_EQ(canvas().otherRewardsUi->transform().localScale(), glm::vec3(1.0f));
    EXPECT_EQ(canvas().fillValueText->text, k.fill == 1.0f ? "%100.00" : "%50.00");
    session_.reset();
  }
}

// Each loss pays its coins and reloads the level with one more attempt; the win clears the
// attempts and the best score for the next level.
TEST_F(LevelEndTest, TwoLossesThenAWinCountAttemptsAndClearTheBest) {
  Start();
  Prefs::SetFloat(keys::kMaxScore, 20.0f);
  Prefs::SetFloat(keys::kMaxScoreSlider, 0.5f);
  // The list records the stored attempts before the first loss, after each reload and after the
  // win, which gives 0, 1, 2, 0.
  std::vector<int> attempts{Prefs::GetInt(keys::kAttempt)};
  for (int loss = 1; loss <= 2; ++loss) {
    gm().LevelComplete(false);
    canvas().ClaimRewardAndLoadNextLevel();
    // Three seconds leave room for the slowest burst, about 1.6 s until payment, and the 0.75 s
    // before the load.
    ASSERT_TRUE(RunUntilLoad(3.0));
    // The new scene needs a frame to fill in its texts before they are read.
    session_->Frames(1);
    EXPECT_EQ(session_->sceneIndex(), 1);
    attempts.push_back(Prefs::GetInt(keys::kAttempt));
    // The label counts from one while the store counts finished attempts, so one stored loss shows
    // as the second attempt.
    EXPECT_EQ(canvas().attemptText->text, "Attempt:" + std::to_string(loss + 1));
    EXPECT_EQ(Prefs::GetFloat(keys::kMaxScore), 20.0f);  // a loss keeps the best
  }
  gm().LevelComplete(true);
  attempts.push_back(Prefs::GetInt(keys::kAttempt));
  EXPECT_EQ(attempts, (std::vector<int>{0, 1, 2, 0}));
  EXPECT_EQ(Prefs::GetFloat(keys::kMaxScore), 0.0f);
  EXPECT_EQ(Prefs::GetFloat(keys::kMaxScoreSlider), 0.0f);
  canvas().ClaimRewardAndLoadNextLevel();
  ASSERT_TRUE(RunUntilLoad(3.0));
  session_->Frames(1);
  EXPECT_EQ(session_->sceneIndex(), 2);
  EXPECT_EQ(canvas().attemptText->text, "Attempt:1");
  EXPECT_EQ(canvas().maxScoreText->text, "0.00");
  // Two losses at 10 and a win at 50 add up to 70, so no reward was lost or paid twice across the
  // three loads.
  EXPECT_EQ(money(), 2 * kLossReward + kWinReward);
}

TEST_F(LevelEndTest, ALossPaysItsCoinsBeforeTheSameLevelReloads) {
  Start();
  Prefs::SetInt(keys::kMoney, 5);
  // The manager holds its own copy of the money, so it is set along with the stored value; a
  // payment onto a differing copy would not give 15.
  gm().money = 5;
  gm().LevelComplete(false);
  canvas().ClaimRewardAndLoadNextLevel();
  // Taken before any frame runs, so that the first change of manager can be noticed.
  platform::ObjectId first = gm().id();
  int paidAt = -1, loadedAt = -1;
  for (int frame = 1; frame <= 240 && loadedAt < 0; ++frame) {
    session_->Frames(1);
    // Only the first frame with the new amount is kept, and the loop ends at the load, so the two
    // frame numbers can be compared.
    if (paidAt < 0 && money() == 5 + kLossReward) paidAt = frame;
    if (gm().id() != first) loadedAt = frame;
  }
  ASSERT_GT(paidAt, 0);
  // The payment must come in an earlier frame than the load, since the new scene's manager takes
  // its money from the store.
  ASSERT_GT(loadedAt, paidAt);
  session_->Frames(1);
  EXPECT_EQ(session_->sceneIndex(), 1);
  EXPECT_EQ(gm().money, 5 + kLossReward);
  EXPECT_EQ(canvas().moneyText->text, "15");
}

// Eight points and 35 coins: eight coins spring out, and the money rises by 35 once, when the
// first of them reaches the counter (not the last); the next level loads 0.75 s after that.
TEST_F(LevelEndTest, TheBurstPaysOnceWhenTheFirstCoinArrivesAndLoadsThreeQuartersOfASecondLater) {
  Start(8);
  gm().LevelComplete(true);
  // The burst is started directly with 35, which matches neither reward, so the money can only
  // come from this argument.
  burst().AddMoneyExplotion(35);
  // The number of coins follows the scatter points and not the amount: eight points make eight
  // coins, for 35 as for 20.
  ASSERT_EQ(burst().coinCount(), 8);
  // Weak references, because coins may be destroyed while the test still watches them.
  std::vector<platform::Weak<GameObject>> coins = burst().coins();

  auto arrived = [&] {
    int n = 0;
    for (auto& c : coins) {
      // A coin that no longer exists counts as arrived, as does one within a thousandth of a unit
      // of the counter.
      if (!c || glm::distance(c->transform().position(), kCounter) < 1e-3f) ++n;
    }
    return n;
  };
  std::vector<int> moneySeen;
  int paidFrame = -1, arrivedAtPayment = 0, frame = 0;
  platform::ObjectId first = gm().id();
  while (frame < 240) {
    ++frame;
    session_->Frames(1);
    // Leaves before the coins are looked at again, since the load has removed them and they would
    // all count as arrived.
    if (gm().id() != first) break;
    // Notes the money only when it changes. The expected list of 0 and 35 therefore rules out both
    // a gradual rise and a second payment.
    if (moneySeen.empty() || moneySeen.back() != money()) moneySeen.push_back(money());
    if (paidFrame < 0 && money() == 35) {
      paidFrame = frame;
      arrivedAtPayment = arrived();
    } else if (paidFrame < 0) {
      // Until the payment no coin may have landed, which ties the payment to the very first
      // arrival.
      EXPECT_EQ(arrived(), 0) << "a coin arrived at frame " << frame << " and nothing was paid";
    }
  }
  EXPECT_EQ(moneySeen, (std::vector<int>{0, 35}));
  ASSERT_GT(paidFrame, 0);
  EXPECT_GE(arrivedAtPayment, 1);
  // Fewer than eight landed coins at payment show that it did not wait for the last one.
  EXPECT_LT(arrivedAtPayment, 8) << "paid only when the last coin arrived";
  // 0.4 s after the last landing the coins set off, and they need 0.5 to 0.7 s to arrive.
  EXPECT_GE(paidFrame, static_cast<int>((0.3 + 0.4 + 0.5) * 60));
  // The slowest path takes 0.5 + 0.4 + 0.7 = 1.6 s, or 96 frames, and three more are allowed for
  // steps that end between frames. The fastest takes 1.2 s, or 72.
  EXPECT_LE(paidFrame, static_cast<int>((0.5 + 0.4 + 0.7) * 60) + 3);
  // At 60 frames a second 0.75 s are 45 frames, with one frame of slack either way.
  EXPECT_NEAR(frame - paidFrame, 45, 1);
  session_->Frames(1);
  EXPECT_EQ(session_->sceneIndex(), 2);
  EXPECT_EQ(gm().money, 35);
}

TEST_F(LevelEndTest, PressingTheMainButtonAgainStartsNothingNewPaysOnceAndLoadsOnce) {
  Start(8);
  gm().LevelComplete(true);
  canvas().ClaimRewardAndLoadNextLevel();
  // A second press in the same frame, before any coin has moved, must neither add coins nor start
  // another burst.
  canvas().ClaimRewardAndLoadNextLevel();
  EXPECT_EQ(burst().coinCount(), 8);
  // After one second the coins are in flight but none can have landed, as the earliest payment
  // comes at 1.2 s.
  session_->Seconds(1.0);
  canvas().ClaimRewardAndLoadNextLevel();  // again, with the coins on their way
  EXPECT_EQ(burst().coinCount(), 8);
  ASSERT_TRUE(RunUntilLoad(3.0));
  session_->Frames(1);
  EXPECT_EQ(session_->sceneIndex(), 2);
  EXPECT_EQ(money(), kWinReward);
  // The next level stays: no second load is pending anywhere.
  ASSERT_FALSE(RunUntilLoad(3.0));
  // A late second payment would have made this 100.
  EXPECT_EQ(money(), kWinReward);
}

// A burst with nothing to fly would leave the reward unpaid and the end screen up for good: it
// pays at once and moves on as if the coins had arrived.
TEST_F(LevelEndTest, ABurstWithoutScatterPointsPaysAtOnceAndStillMovesOn) {
  Start(0);
  gm().LevelComplete(false);
  canvas().ClaimRewardAndLoadNextLevel();
  EXPECT_EQ(burst().coinCount(), 0);
  // No frame has run since the claim, so the reward must have been paid inside that call.
  EXPECT_EQ(money(), kLossReward);
  // Pressed again while the load is pending; the money must stay at one reward.
  canvas().ClaimRewardAndLoadNextLevel();
  int frames = 0;
  ASSERT_TRUE(RunUntilLoad(2.0, &frames));
  // With no flight to wait for, only the 0.75 s remain between the claim and the load, which is 45
  // frames.
  EXPECT_NEAR(frames, 45, 1);
  session_->Frames(1);
  EXPECT_EQ(session_->sceneIndex(), 1);
  EXPECT_EQ(money(), kLossReward);
}

TEST_F(LevelEndTest, KeyFDuringPlayBurstsTwentyCoinsAndReloadsTheUnfinishedLevel) {
  Start(8);
  session_->Press(platform::Key::F);
  session_->Frames(1);
  EXPECT_TRUE(burst().started());
  EXPECT_EQ(burst().coinCount(), 8);
  // A second press during the running burst must add nothing: the money ends at 20 and not at 40.
  session_->Press(platform::Key::F, 1, 10);
  ASSERT_TRUE(RunUntilLoad(3.0));
  session_->Frames(1);
  // The level was never completed, so the same scene comes back and the stored level stays at 0.
  EXPECT_EQ(session_->sceneIndex(), 1);
  EXPECT_EQ(money(), 20);
  EXPECT_EQ(Prefs::GetInt(keys::kLevel), 0);
}

}  // namespace
