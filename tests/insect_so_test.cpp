// Insect types: the shared collected count and the unlock that pays through the game manager and
// persists under the type's name.

#include <gtest/gtest.h>

#include "fixtures/spine/level_fixture.h"
#include "platform/prefs.h"

namespace {

using game::GameManager;
using game::InsectSO;
using platform::Prefs;

// The first decrease runs at 0 and must leave 0, so the count is clamped and cannot turn negative.
// A thousand increases then give exactly 1000, one decrease 999, and the reset returns it to 0.
TEST(InsectSOCountTest, CountsNeverGoBelowZeroAndHaveNoCeiling) {
  InsectSO type;
  type.DecreaseCount();
  EXPECT_EQ(type.collectedCount, 0);
  for (int i = 0; i < 1000; ++i) type.IncreaseCount();
  EXPECT_EQ(type.collectedCount, 1000);
  type.DecreaseCount();
  EXPECT_EQ(type.collectedCount, 999);
  type.ResetCount();
  EXPECT_EQ(type.collectedCount, 0);
}

// Unlock takes its price from the game manager, so each test gets a running level first. The
// members are destroyed in reverse order, which ends the session before its data directory is
// removed.
struct InsectSOUnlockTest : ::testing::Test {
  spine_fixture::TempDir dir;
  std::unique_ptr<spine_fixture::Session> session;
  void SetUp() override {
    std::vector<platform::SceneEntry> build{
        spine_fixture::Boot(),
        spine_fixture::Level("level", [] { return spine_fixture::LevelPlan{}; })};
    session = std::make_unique<spine_fixture::Session>(std::move(build), 1, dir.path);
    session->Frames(1);
  }
  GameManager& gm() { return *GameManager::instance.Get(); }
};

TEST_F(InsectSOUnlockTest, UnlockPaysThePriceAndRecordsTheKey) {
  struct Case {
    int money, price;
    bool unlocked;
    int moneyAfter, stored;
  };
  // The price is taken only when the money covers it: 100 - 40 leaves 60, 40 buys exactly and
  // leaves 0, and 39 is refused without storing a key. A price of 0 succeeds even with no money.
  for (Case c : {Case{100, 40, true, 60, 1},
                 {40, 40, true, 0, 1},
                 {39, 40, false, 39, 0},
                 {0, 0, true, 0, 1}}) {
    InsectSO type;
    type.itemName = "Beetle";
    type.SetDesignerUnlock(false, c.price);
    // The cases share one store, so the key written by an earlier success would make the refused
    // case read 1.
    Prefs::DeleteKey("BeetleIsUnlocked");
    gm().money = c.money;
    // A refused unlock has no reason to write the stored money, so it is seeded to match the
    // manager's before both are compared.
    Prefs::SetInt("money", c.money);
    EXPECT_EQ(type.Unlock(), c.unlocked) << c.money << " " << c.price;
    EXPECT_EQ(gm().money, c.moneyAfter);
    EXPECT_EQ(Prefs::GetInt("money"), c.moneyAfter);
    EXPECT_EQ(Prefs::GetInt("BeetleIsUnlocked"), c.stored);
    EXPECT_EQ(type.IsUnlocked(), c.unlocked);
  }
}

TEST_F(InsectSOUnlockTest, EverySuccessfulUnlockPaysAgain) {
  InsectSO type;
  type.itemName = "Ant";
  type.SetDesignerUnlock(false, 10);
  gm().money = 25;
  // An unlocked type is charged again: 25 falls to 15, then to 5, and the third call fails because
  // 5 is less than 10.
  EXPECT_TRUE(type.Unlock());
  EXPECT_TRUE(type.Unlock());
  EXPECT_FALSE(type.Unlock());
  EXPECT_EQ(gm().money, 5);
}

TEST_F(InsectSOUnlockTest, OnlyAStoredOneReadsAsUnlocked) {
  InsectSO type;
  type.itemName = "Bee";
  // The stored value is compared with exactly 1, not tested for being non-zero, so 2 and -1 read
  // as locked.
  for (auto [stored, unlocked] : {std::pair{1, true}, {2, false}, {0, false}, {-1, false}}) {
    Prefs::SetInt("BeeIsUnlocked", stored);
    EXPECT_EQ(type.IsUnlocked(), unlocked) << stored;
  }
}

TEST_F(InsectSOUnlockTest, TheDesignerFlagAnswersTrueAndRecordsTheKeyWithoutPaying) {
  // One amount lies below the price of 30 and one above it, so a charge would show whenever the
  // money allowed it.
  for (int money : {10, 45}) {
    InsectSO type;
    type.itemName = "Moth";
    type.SetDesignerUnlock(true, 30);
    Prefs::DeleteKey("MothIsUnlocked");
    gm().money = money;
    Prefs::SetInt("money", money);
    EXPECT_TRUE(type.IsUnlocked()) << money;
    EXPECT_TRUE(type.IsUnlocked()) << money;  // a second read spends nothing either
    EXPECT_EQ(gm().money, money);
    EXPECT_EQ(Prefs::GetInt("money"), money);
    EXPECT_EQ(Prefs::GetInt("MothIsUnlocked"), 1);
  }
}

TEST_F(InsectSOUnlockTest, AnEmptyNameUsesTheBareSuffix) {
  InsectSO type;
  type.SetDesignerUnlock(false, 0);
  EXPECT_TRUE(type.Unlock());
  EXPECT_EQ(Prefs::GetInt("IsUnlocked"), 1);
}

// Made without the fixture, so there is no session and no manager to pay through; Unlock must
// return false and leave the key unset.
TEST(InsectSONoManagerTest, WithoutAGameManagerNothingIsPaidOrStored) {
  platform::Prefs::Use(nullptr);
  InsectSO type;
  type.itemName = "Orphan";
  EXPECT_FALSE(type.Unlock());
  EXPECT_EQ(Prefs::GetInt("OrphanIsUnlocked"), 0);
}

}  // namespace
