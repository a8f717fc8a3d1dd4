// Purchasable upgrades and the three upgrade buttons: buying levels with money, what a button
// shows, the values they put into the countdown and the hole, the resets on a win, and the
// shipped scenes' buttons under real taps.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "economy/inventory_manager.h"
#include "economy/purchasable_so.h"
#include "economy/upgrade_button_display.h"
#include "economy/upgrade_manager.h"
#include "fixtures/spine/level_fixture.h"
#include "game_flow/save_keys.h"
#include "hole/upgrade_so.h"
#include "platform/prefs.h"
#include "platform/ui.h"

namespace {

using game::GameManager;
using game::PurchasableSO;
using game::UpgradeButtonDisplay;
using game::UpgradeManager;
using platform::Key;
using platform::Prefs;
using spine_fixture::LevelPlan;
using spine_fixture::Session;
using spine_fixture::TempDir;
namespace keys = game::save_keys;

// One button as the scenes build it: the display with an active face and a disabled twin, each
// with a level and a price label.
struct ButtonParts {
  UpgradeButtonDisplay* display = nullptr;
  platform::GameObject* active = nullptr;
  platform::GameObject* disabled = nullptr;
};

ButtonParts AddButton(platform::Scene& s, platform::Transform& parent, UpgradeManager& manager,
                      int state, PurchasableSO* item) {
  ButtonParts b;
  auto& root = s.CreateGameObject("button" + std::to_string(state), &parent);
  b.display = &root.AddComponent<UpgradeButtonDisplay>();
  b.display->upgradeManager = &manager;
  b.display->state = state;
  b.display->purchasableSo = item;
  b.active = &s.CreateGameObject("active", &root.transform());
  b.disabled = &s.CreateGameObject("disabled", &root.transform());
  b.display->upgradeButton = &b.active->AddComponent<platform::Button>();
  b.display->upgradeButtonDisabled = &b.disabled->AddComponent<platform::Button>();
  b.display->imagesToAlpha.emplace_back(&b.active->AddComponent<platform::Image>());
  b.display->imagesToAlpha.emplace_back(&b.disabled->AddComponent<platform::Image>());
  auto label = [&](platform::GameObject& face, const char* name) {
    return &s.CreateGameObject(name, &face.transform()).AddComponent<platform::Text>();
  };
  b.display->levelText = label(*b.active, "level");
  b.display->priceText = label(*b.active, "price");
  b.display->disabledLevelText = label(*b.disabled, "level");
  b.display->disabledPriceText = label(*b.disabled, "price");
  return b;
}

struct UpgradeTest : ::testing::Test {
  TempDir dir;
  std::unique_ptr<PurchasableSO> timeItem = Item("Time", {10, 20, 30}, {0, 5, 10});
  std::unique_ptr<PurchasableSO> sizeItem = Item("Size", {10, 20, 30}, {0, 1, 5});
  std::unique_ptr<PurchasableSO> powerItem = Item("Power", {10, 20, 30}, {1, 1.25f, 1.5f});
  std::vector<std::unique_ptr<game::UpgradeSO>> sizeLevels;
  ButtonParts time, size, power;
  UpgradeManager* manager = nullptr;

  static std::unique_ptr<PurchasableSO> Item(const char* name, std::vector<int> prices,
                                             std::vector<float> values) {
    auto item = std::make_unique<PurchasableSO>();
    item->itemName = name;
    item->isUnlocked = true;
    item->pricesToUpgradeByLevel = std::move(prices);
    item->valuesByLevel = std::move(values);
    return item;
  }

  void SetUp() override {
    // Three sub-levels from size 1 to size 2, then size 3.
    for (float base : {1.0f, 2.0f, 3.0f}) {
      auto level = std::make_unique<game::UpgradeSO>();
      level->powerToNextUpgrade = static_cast<int>(10 * base);
      level->baseSize = base;
      level->baseMoveSpeed = 5;
      level->subLevelCountToNextLevel = 3;
      sizeLevels.push_back(std::move(level));
    }
  }

  // Saved data written before the level scene loads, as an earlier run would have left it.
  void Saved(int money, int firstGamePlayed, std::vector<std::pair<std::string, int>> more = {}) {
    // The data directory lives as long as the test; each case starts from its own levels.
    saved_ = {{std::string(keys::kMoney), money},
              {std::string(keys::kFirstGamePlayed), firstGamePlayed},
              {"Timelevel", 0},
              {"Sizelevel", 0},
              {"Powerlevel", 0}};
    for (auto& kv : more) saved_.push_back(kv);
  }

  std::unique_ptr<Session> Start() {
    auto build = [this](platform::Scene& s) {
      for (auto& [key, value] : saved_) Prefs::SetInt(key, value);
      LevelPlan plan;
      plan.upgrades = {timeItem.get(), sizeItem.get(), powerItem.get()};
      spine_fixture::BuildLevel(s, plan);
      auto* level = s.FindObjectOfType<game::LevelDisplay>();
      level->levelDurationInSecond = 30;
      auto* hole = s.FindObjectOfType<game::Player>();
      for (auto& l : sizeLevels) hole->upgrades.emplace_back(l.get());
      auto& timerText = s.CreateGameObject("timerText");
      s.FindObjectOfType<game::Timer>()->timerText = &timerText.AddComponent<platform::Text>();

      auto& panel = s.CreateGameObject("upgrades");
      manager = &panel.AddComponent<UpgradeManager>();
      time = AddButton(s, panel.transform(), *manager, 0, timeItem.get());
      size = AddButton(s, panel.transform(), *manager, 1, sizeItem.get());
      power = AddButton(s, panel.transform(), *manager, 2, powerItem.get());
      manager->timeButtonDisplay = time.display;
      manager->sizeButtonDisplay = size.display;
      manager->speedButtonDisplay = power.display;
      s.FindObjectOfType<GameManager>()->upgradeManager = manager;
    };
    std::vector<platform::SceneEntry> list{spine_fixture::Boot(), {"level", build}};
    auto session = std::make_unique<Session>(std::move(list), 1, dir.path);
    session->Frames(1);
    return session;
  }

  static std::string Label(const platform::Weak<platform::Text>& t) { return t.Get()->text; }
  static void Tap(const ButtonParts& b) { b.display->upgradeButton.Get()->onClick.Raise(); }
  int money() { return GameManager::instance.Get()->money; }
  game::Player& hole() { return *GameManager::instance.Get()->player.Get(); }
  game::Timer& timer() { return *GameManager::instance.Get()->timer.Get(); }

 private:
  std::vector<std::pair<std::string, int>> saved_;
};

// Prices [10, 20, 30]: 10 and 20 are paid, the level stops at 2 and the 30 is never charged.
TEST_F(UpgradeTest, PurchasesPayEachLevelAndStopAtTheHighest) {
  struct Case {
    int money;
    std::vector<bool> bought;
    int level, left;
  };
  for (const Case& c : {Case{100, {true, true, false, false}, 2, 70},
                        Case{10, {true, false}, 1, 0},  // exactly the price
                        Case{9, {false}, 0, 9}, Case{29, {true, false}, 1, 19}}) {
    SCOPED_TRACE(c.money);
    Saved(c.money, 1);
    auto s = Start();
    for (bool expected : c.bought) EXPECT_EQ(timeItem->Upgrade(), expected);
    EXPECT_EQ(timeItem->GetUpgradeLevel(), c.level);
    EXPECT_EQ(Prefs::GetInt("Timelevel"), c.level);
    EXPECT_EQ(money(), c.left);
    EXPECT_EQ(Prefs::GetInt(keys::kMoney), c.left);
  }
}

// Saved data from a longer price list, or a damaged store, never reads a price or value past
// the lists and is never charged the last price.
TEST_F(UpgradeTest, AStoredLevelOutsideTheListReadsAsTheNearestLevel) {
  for (auto [stored, reads] : {std::pair{7, 2}, {-3, 0}}) {
    SCOPED_TRACE(stored);
    Saved(1000, 1, {{"Timelevel", stored}});
    auto s = Start();
    EXPECT_EQ(timeItem->GetUpgradeLevel(), reads);
    EXPECT_EQ(Label(time.display->disabledLevelText), "Time LVL." + std::to_string(reads + 1));
    EXPECT_FLOAT_EQ(timer().remainingDuration(), 30.0f + timeItem->valuesByLevel[reads]);
    if (reads == 2) {
      EXPECT_FALSE(timeItem->Upgrade());
    }
    EXPECT_EQ(money(), 1000);
  }
}

TEST_F(UpgradeTest, UnlockAndIsUnlocked) {
  struct Case {
    bool flag;
    int price, money, stored;
    bool unlocked;
    int moneyAfter, storedAfter;
  };
  for (const Case& c : {// The designer flag answers true even when the price is not covered.
                        Case{true, 50, 10, 0, true, 10, 0},
                        // With a price of 0 it only records the mark.
                        Case{true, 0, 10, 0, true, 10, 1},
                        // The flag spends a positive price whenever asked and the money allows.
                        Case{true, 5, 10, 1, true, 5, 1}, Case{false, 5, 10, 1, true, 10, 1},
                        // Only exactly 1 is unlocked.
                        Case{false, 5, 10, 2, false, 10, 2}, Case{false, 5, 10, 0, false, 10, 0}}) {
    SCOPED_TRACE(testing::Message() << c.flag << " " << c.price << " " << c.stored);
    Saved(c.money, 1, {{"TimeIsUnlocked", c.stored}});
    auto s = Start();
    timeItem->isUnlocked = c.flag;
    timeItem->priceToUnlock = c.price;
    EXPECT_EQ(timeItem->IsUnlocked(), c.unlocked);
    EXPECT_EQ(money(), c.moneyAfter);
    EXPECT_EQ(Prefs::GetInt("TimeIsUnlocked"), c.storedAfter);
  }
  // Unlock pays again on every call.
  Saved(12, 1);
  auto s = Start();
  timeItem->priceToUnlock = 5;
  EXPECT_TRUE(timeItem->Unlock());
  EXPECT_TRUE(timeItem->Unlock());
  EXPECT_FALSE(timeItem->Unlock());
  EXPECT_EQ(money(), 2);
}

TEST_F(UpgradeTest, ButtonShowsLevelPriceAndTheTwinItCannotBuy) {
  struct Case {
    int money, level;
    bool activeShown;
    std::string levelLabel, price, disabledPrice;
  };
  for (const Case& c :
       {Case{15, 0, true, "Time LVL.1", "10", "10"},
        Case{10, 0, true, "Time LVL.1", "10", "10"},  // exactly the price
        Case{9, 0, false, "Time LVL.1", "10", "10"}, Case{5, 1, false, "Time LVL.2", "20", "20"},
        Case{1000, 2, false, "Time LVL.3", "30", "MAX"}}) {
    SCOPED_TRACE(testing::Message() << c.money << " at " << c.level);
    Saved(c.money, 1, {{"Timelevel", c.level}});
    auto s = Start();
    EXPECT_EQ(time.active->activeSelf(), c.activeShown);
    EXPECT_EQ(time.disabled->activeSelf(), !c.activeShown);
    EXPECT_EQ(Label(time.display->levelText), c.levelLabel);
    EXPECT_EQ(Label(time.display->disabledLevelText), c.levelLabel);
    EXPECT_EQ(Label(time.display->priceText), c.price);
    EXPECT_EQ(Label(time.display->disabledPriceText), c.disabledPrice);
  }
}

TEST_F(UpgradeTest, ATapBuysPopsAppliesTheValueAndPulsesTheHole) {
  Saved(15, 1);
  auto s = Start();
  EXPECT_EQ(Label(timer().timerText), "00:30");
  Tap(time);
  EXPECT_EQ(money(), 5);
  EXPECT_EQ(Prefs::GetInt("Timelevel"), 1);
  EXPECT_FALSE(time.active->activeSelf());
  EXPECT_TRUE(time.disabled->activeSelf());
  EXPECT_EQ(Label(time.display->disabledPriceText), "20");
  EXPECT_EQ(Label(time.display->disabledLevelText), "Time LVL.2");
  // The countdown starts from the base plus the value, at once.
  EXPECT_EQ(Label(timer().timerText), "00:35");
  EXPECT_TRUE(hole().isEffectPlayingNow);
  // The other buttons were refreshed against the lower money too.
  EXPECT_FALSE(size.active->activeSelf());
  // The pop: down to 0.85 over 0.2 s, then back to 1.
  s->Seconds(0.2);
  EXPECT_NEAR(time.display->transform().localScale().x, 0.85f, 0.02f);
  s->Seconds(0.4);
  EXPECT_FLOAT_EQ(time.display->transform().localScale().x, 1.0f);

  // Too little money: no pop, no value, no pulse.
  s->Seconds(2);
  ASSERT_FALSE(hole().isEffectPlayingNow);
  time.display->Upgrade();
  EXPECT_EQ(money(), 5);
  EXPECT_FALSE(hole().isEffectPlayingNow);
  s->Frames(2);
  EXPECT_FLOAT_EQ(time.display->transform().localScale().x, 1.0f);
}

TEST_F(UpgradeTest, SizeAndPowerTakeEffectOnTheHoleAtOnce) {
  Saved(100, 1);
  auto s = Start();
  EXPECT_EQ(hole().currentUpgradeIndex, 0);
  EXPECT_FLOAT_EQ(hole().extraUpgradePowerMultiplier, 1.0f);
  Tap(power);
  EXPECT_FLOAT_EQ(hole().extraUpgradePowerMultiplier, 1.25f);
  // Bought while the power's pulse waits to squash the hole: the pulse springs back to the new
  // size, not to the one it found.
  s->Frames(2);
  Tap(size);
  EXPECT_EQ(hole().extraSizeUpgradeSubLevel, 1);
  s->Seconds(3);
  // One sub-level of three on the way from size 1 to size 2.
  EXPECT_NEAR(hole().transform().localScale().x, 1.0f + 1.0f / 3.0f, 1e-3f);
  // Bought while a pulse springs the hole back: a whole level and two sub-levels.
  Tap(power);
  s->Seconds(0.8);
  Tap(size);
  EXPECT_EQ(hole().currentUpgradeIndex, 1);
  s->Seconds(3);
  EXPECT_NEAR(hole().transform().localScale().x, 2.0f + 2.0f / 3.0f, 1e-3f);
  EXPECT_EQ(money(), 100 - 10 - 10 - 20 - 20);
}

TEST_F(UpgradeTest, BoughtLevelsApplyAtLevelStartAndFreshInstallsHideTheButtons) {
  for (int played : {0, 1}) {
    SCOPED_TRACE(played);
    Saved(100, played, {{"Timelevel", 2}, {"Powerlevel", 1}});
    auto s = Start();
    for (ButtonParts* b : {&time, &size, &power}) {
      EXPECT_EQ(b->display->gameObject().activeSelf(), played == 1);
    }
    EXPECT_FLOAT_EQ(timer().remainingDuration(), 40.0f);
    EXPECT_FLOAT_EQ(hole().extraUpgradePowerMultiplier, 1.25f);
    EXPECT_EQ(hole().extraSizeUpgradeSubLevel, 0);
  }
}

TEST_F(UpgradeTest, MoneyChangesRefreshTheButtons) {
  Saved(5, 1);
  auto s = Start();
  EXPECT_FALSE(time.active->activeSelf());
  s->Press(Key::M);
  s->Frames(1);
  EXPECT_EQ(money(), 15);
  EXPECT_TRUE(time.active->activeSelf());
  EXPECT_TRUE(power.active->activeSelf());
}

TEST_F(UpgradeTest, AButtonEnabledTwiceStillBuysOncePerTap) {
  Saved(100, 1);
  auto s = Start();
  for (int i = 0; i < 2; ++i) {
    time.display->gameObject().SetActive(false);
    time.display->gameObject().SetActive(true);
  }
  Tap(time);
  EXPECT_EQ(money(), 90);
  EXPECT_EQ(Prefs::GetInt("Timelevel"), 1);
  // A disabled button does not buy.
  time.display->SetEnabled(false);
  Tap(time);
  EXPECT_EQ(money(), 90);
}

TEST_F(UpgradeTest, ChangeInteractableDimsAtOnceAndBlocksBothTwins) {
  Saved(100, 1);
  auto s = Start();
  for (bool on : {false, true, false}) {
    time.display->ChangeInteractable(on);
    EXPECT_EQ(time.display->upgradeButton.Get()->interactable, on);
    EXPECT_EQ(time.display->upgradeButtonDisabled.Get()->interactable, on);
    for (auto& image : time.display->imagesToAlpha) {
      EXPECT_FLOAT_EQ(image.Get()->alpha(), on ? 1.0f : 0.4f);
    }
  }
}

TEST_F(UpgradeTest, AWinClearsEveryBoughtLevelAndALossKeepsThem) {
  for (bool win : {false, true}) {
    SCOPED_TRACE(win);
    Saved(100, 1, {{"Timelevel", 2}, {"Sizelevel", 1}, {"Powerlevel", 3}});
    auto s = Start();
    s->Press(win ? Key::K : Key::L);
    s->Frames(1);
    EXPECT_EQ(Prefs::GetInt("Timelevel"), win ? 0 : 2);
    EXPECT_EQ(Prefs::GetInt("Sizelevel"), win ? 0 : 1);
    // Powerlevel 3 reads as the highest level there is, 2; the store keeps what it had.
    EXPECT_EQ(Prefs::GetInt("Powerlevel"), win ? 0 : 3);
  }
  // The buttons' own reset clears their three items too.
  Saved(100, 1, {{"Timelevel", 2}, {"Sizelevel", 1}, {"Powerlevel", 1}});
  auto s = Start();
  manager->Reset();
  for (const char* key : {"Timelevel", "Sizelevel", "Powerlevel"}) EXPECT_EQ(Prefs::GetInt(key), 0);
}

TEST_F(UpgradeTest, InventoryManagerClaimsItsSlotOnce) {
  Saved(0, 0);
  auto s = Start();
  auto& first = s->scene().CreateGameObject("inventory");
  auto& inventory = first.AddComponent<game::InventoryManager>();
  auto& second = s->scene().CreateGameObject("inventory2");
  second.AddComponent<game::InventoryManager>();
  EXPECT_EQ(game::InventoryManager::instance.Get(), &inventory);
  EXPECT_TRUE(second.destroyed());
  EXPECT_FALSE(first.destroyed());
}

}  // namespace
