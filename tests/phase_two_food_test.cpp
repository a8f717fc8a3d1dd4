// The target food on the phase-two stage: which piece is chosen, the meal that spends an
// insect's power on whole and bitten pieces, the bursts, the win and its delay, the share of
// food eaten and the health bar, the end area; the insects are the game's own.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game_flow/event_manager.h"
#include "platform/navigation.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "tests/support/phase_two_stage.h"

namespace {

using game::FoodPiece;
using game::InsectDisplay;
using phase_two_stage::Stage;

// Stands an insect of the first phase on the stage at `position`, out of its phase's root.
InsectDisplay& StandAt(InsectDisplay& insect, glm::vec3 position) {
  insect.transform().SetParent(nullptr, true);
  insect.transform().SetPosition(position);
  return insect;
}

// The foot of piece i, where an insect counts as close at once.
glm::vec3 FootOf(FoodPiece& piece) {
  const glm::vec3 p = piece.transform().position();
  return {p.x, 0.0f, p.z};
}

int FoodObjects(Stage& stage) {
  return static_cast<int>(stage.scene().FindObjectsOfType<FoodPiece>().size());
}

TEST(FoodPieceTest, DamageEatsThePieceOnlyWhenItCoversTheHealth) {
  Stage stage;
  FoodPiece& piece = stage.Get<FoodPiece>("Piece 0");
  struct Case {
    float health, damage;
    bool eaten;
    float left;
  };
  for (const Case& c : std::vector<Case>{{2, 2, true, 0}, {2, 1, false, 1}, {2, 3, true, -1}}) {
    piece.isDead = false;
    piece.SetHealth(c.health);
    EXPECT_EQ(piece.maxHealth, c.health);
    EXPECT_EQ(piece.DamagePower(c.damage), c.eaten) << c.health << " - " << c.damage;
    EXPECT_EQ(piece.health, c.left);
    EXPECT_EQ(piece.isDead, c.eaten);
  }
  // Dead stays dead: no more damage, and a new health does not bring it back.
  EXPECT_FALSE(piece.DamagePower(1));
  EXPECT_EQ(piece.health, -1);
  piece.SetHealth(5);
  EXPECT_TRUE(piece.isDead);
}

TEST(TargetFoodTest, ClosestPieceIsMeasuredFromAboveTheInsectAndTiesGoToTheListOrder) {
  Stage stage;
  stage.ToSecondPhase();
  stage.Frames(2);
  game::TargetFood& food = stage.food();
  auto place = [&](int i, glm::vec3 p) { stage.piece(i).transform().SetPosition(p); };
  for (int i = 0; i < 10; ++i) place(i, {20.0f + i, 0.0f, 40.0f});

  // Straight from the insect piece 1 is nearer; from one unit above it, piece 2.
  place(1, {0.0f, 0.0f, 10.9f});
  place(2, {0.0f, 1.0f, 11.2f});
  EXPECT_EQ(food.GetClosestEatableFood({0, 0, 10}), &stage.piece(2));

  // Equal distances: the earlier piece in the list, wherever it stands.
  place(1, {-1.0f, 1.0f, 10.0f});
  place(2, {1.0f, 1.0f, 10.0f});
  EXPECT_EQ(food.GetClosestEatableFood({0, 0, 10}), &stage.piece(1));
  place(1, {1.0f, 1.0f, 10.0f});
  place(2, {-1.0f, 1.0f, 10.0f});
  EXPECT_EQ(food.GetClosestEatableFood({0, 0, 10}), &stage.piece(1));

  // Dead pieces are never chosen; none left gives none.
  stage.piece(1).isDead = true;
  EXPECT_EQ(food.GetClosestEatableFood({0, 0, 10}), &stage.piece(2));
  for (int i = 0; i < 10; ++i) stage.piece(i).isDead = true;
  EXPECT_EQ(food.GetClosestEatableFood({0, 0, 10}), nullptr);
}

// One ant (power 2) at the foot of the first piece, every piece of the same health.
TEST(TargetFoodTest, TheMealEatsWholePiecesWhilePowerLastsAndBitesTheNext) {
  struct Case {
    const char* name;
    float health;
    int taken;
    // Health of the piece then nearest (piece `taken`), and whether the ant carries a copy.
    float nextHealth;
    float nextScale;
    bool carriesCopy;
  };
  const std::vector<Case> cases{
      {"power equal to one piece", 2.0f, 1, 2.0f, 1.0f, false},
      {"power of 2.5 pieces", 0.8f, 2, 0.4f, 0.5f, false},
      {"power below one piece", 4.0f, 0, 2.0f, 0.5f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stage stage;
    stage.ToSecondPhase();
    stage.Frames(2);
    for (auto& p : stage.food().pieces) p->SetHealth(c.health);
    std::vector<FoodPiece*> pieces;
    for (int i = 0; i < 10; ++i) pieces.push_back(&stage.piece(i));
    const int objectsBefore = FoodObjects(stage);

    InsectDisplay& ant = StandAt(stage.insect("ant0"), FootOf(*pieces[0]));
    stage.Seconds(3.0);

    game::TargetFood& food = stage.food();
    EXPECT_EQ(food.takenPiece, c.taken);
    EXPECT_EQ(static_cast<int>(food.pieces.size()), 10 - c.taken);
    EXPECT_FLOAT_EQ(stage.level().firedPower, 2.0f);
    EXPECT_TRUE(ant.isTakeFood);
    for (int i = 0; i < c.taken; ++i) EXPECT_TRUE(pieces[i]->isDead) << i;
    FoodPiece& next = *pieces[c.taken];
    EXPECT_FALSE(next.isDead);
    EXPECT_FLOAT_EQ(next.health, c.nextHealth);
    EXPECT_NEAR(next.transform().localScale().x, c.nextScale, 1e-4f);
    // The ones after it are untouched.
    EXPECT_FLOAT_EQ(pieces[c.taken + 1]->health, c.health);
    EXPECT_EQ(FoodObjects(stage), objectsBefore + (c.carriesCopy ? 1 : 0));

    // What rides on the ant: the first piece eaten whole, or the copy; at world scale 0.8
    // whatever the ant's own scale, and pieces eaten after the first shrink away.
    FoodPiece* carried = nullptr;
    for (platform::Transform* child : ant.transform().children()) {
      if (auto* p = child->gameObject().GetComponent<FoodPiece>()) carried = p;
    }
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried == pieces[0], c.taken > 0);
    const glm::vec3 world = carried->transform().lossyScale();
    EXPECT_NEAR(world.x, 0.8f, 1e-3f);
    EXPECT_NEAR(world.y, 0.8f, 1e-3f);
    EXPECT_NEAR(world.z, 0.8f, 1e-3f);
    EXPECT_NEAR(carried->transform().localPosition().y, ant.pieceCarryHeight, 1e-4f);
    if (c.taken == 2) {
      EXPECT_NEAR(pieces[1]->transform().localScale().x, 0.0f, 1e-4f);
    }
  }
}

// The ant's body holds several colliders, and every one of them entering the volume reports; an
// insect re-entering mid-meal reports again. Its power is spent once.
TEST(TargetFoodTest, AnInsectHasOneMealAtATimeAndACarryingInsectNone) {
  Stage stage;
  stage.ToSecondPhase();
  stage.Frames(2);
  for (auto& p : stage.food().pieces) p->SetHealth(4.0f);
  // Inside the volume but not yet close to its piece, and held there (no agent to walk it), so
  // its meal waits.
  InsectDisplay& ant = StandAt(stage.insect("ant0"), {-3.15f, 0.0f, 9.25f});
  ASSERT_GT(ant.gameObject().GetComponentsInChildren<platform::Collider>().size(), 1u);
  ant.GetComponent<platform::NavMeshAgent>()->SetEnabled(false);
  stage.Frames(3);
  EXPECT_EQ(stage.food().runningMeals(), 1);
  // Out of the volume and back in while still approaching.
  ant.transform().SetPosition({-2.7f, 0.0f, 13.0f});
  stage.Frames(3);
  ant.transform().SetPosition({-3.15f, 0.0f, 9.25f});
  stage.Frames(3);
  EXPECT_EQ(stage.food().runningMeals(), 1);
  ant.transform().SetPosition(FootOf(stage.piece(0)));
  stage.Seconds(3.0);
  EXPECT_FLOAT_EQ(stage.level().firedPower, 2.0f);
  EXPECT_EQ(stage.food().runningMeals(), 0);

  // Carrying now: it may come back, it eats no more.
  ant.transform().SetPosition({-2.7f, 0.0f, 13.0f});
  stage.Frames(3);
  ant.transform().SetPosition(FootOf(stage.piece(1)));
  stage.Seconds(1.0);
  EXPECT_FLOAT_EQ(stage.level().firedPower, 2.0f);
  EXPECT_EQ(stage.food().runningMeals(), 0);
}

// One ant per piece taken, each after the last burst has died away.
TEST(TargetFoodTest, TheBurstPlaysAtEveryQuarterOfThePiecesTaken) {
  struct Case {
    int pieces;
    std::vector<int> burstsAt;
  };
  for (const Case& c : std::vector<Case>{{10, {3, 6, 9}}, {4, {1, 2, 3, 4}}}) {
    SCOPED_TRACE(c.pieces);
    Stage stage;
    stage.food().pieces.resize(static_cast<size_t>(c.pieces));
    stage.ToSecondPhase();
    stage.Frames(2);
    EXPECT_EQ(stage.food().countToWin, c.pieces);
    for (auto& p : stage.food().pieces) p->SetHealth(2.0f);
    auto& burst = *stage.food().foodExplodeParticleSystem.Get();
    std::vector<int> heard;
    for (int taken = 1; taken <= c.pieces; ++taken) {
      FoodPiece* next = stage.food().GetClosestEatableFood({-3.0f, 0.0f, 10.0f});
      ASSERT_NE(next, nullptr);
      stage.NewAnt(FootOf(*next));
      ASSERT_GT(stage.FramesUntil([&] { return stage.food().takenPiece == taken; }), 0);
      if (burst.isPlaying()) heard.push_back(taken);
      stage.Seconds(2.0);
      ASSERT_FALSE(burst.isPlaying());
    }
    EXPECT_EQ(heard, c.burstsAt);
  }
}

TEST(TargetFoodTest, EatingEveryPieceWinsOnceAndCompletesTheLevelAfterTheDelay) {
  Stage stage;
  stage.food().pieces.resize(4);
  stage.ToSecondPhase();
  stage.Frames(2);
  for (auto& p : stage.food().pieces) p->SetHealth(1.0f);
  int ended = 0;
  static int* endedCount = nullptr;
  endedCount = &ended;
  game::EventManager::LevelEnded.Add(+[] { ++*endedCount; });
  stage.endArea().transform().SetLocalScale(glm::vec3(2.0f));

  // Two ants of power 2: each eats two pieces.
  StandAt(stage.insect("ant0"), FootOf(stage.piece(0)));
  StandAt(stage.insect("ant1"), FootOf(stage.piece(3)));
  const int won = stage.FramesUntil([&] { return stage.food().isFinished; });
  ASSERT_GT(won, 0);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(stage.food().takenPiece, 4);
  EXPECT_TRUE(stage.food().pieces.empty());

  // 3.7 s later, not before: the end area pops and the level is won.
  stage.Seconds(3.6);
  EXPECT_FALSE(stage.log.Contains("LevelCompleted:True"));
  stage.Seconds(0.2);
  EXPECT_TRUE(stage.log.Contains("LevelCompleted:True"));
  stage.Seconds(1.5);
  EXPECT_EQ(stage.endArea().transform().localScale(), glm::vec3(1.0f));

  // A late insect finds nothing to eat and heads for the end area; no second win.
  InsectDisplay& late = StandAt(stage.insect("ant2"), {0.0f, 0.0f, 10.0f});
  stage.Seconds(1.0);
  EXPECT_FALSE(late.isTakeFood);
  EXPECT_FLOAT_EQ(stage.level().firedPower, 4.0f);
  EXPECT_EQ(ended, 1);
  game::EventManager::LevelEnded.Clear();
}

TEST(TargetFoodTest, ShareEatenTruncatesAndReadsZeroWithoutPower) {
  Stage stage;
  struct Case {
    float fired, total;
    int percent;
  };
  for (const Case& c : std::vector<Case>{
           {0, 21, 0}, {49.9f, 100, 49}, {10.5f, 21, 50}, {30, 20, 150}, {5, 0, 0}, {0, 0, 0}}) {
    stage.level().firedPower = c.fired;
    stage.level().maxBulletPower = c.total;
    EXPECT_EQ(stage.food().GetPercent(), c.percent) << c.fired << " / " << c.total;
  }
}

TEST(TargetFoodTest, TheHealthBarFollowsThePowerFiredAndIsEmptyForALevelWithoutPower) {
  struct Case {
    float total;
    float fill;
  };
  for (const Case& c : std::vector<Case>{{8.0f, 0.75f}, {0.0f, 0.0f}}) {
    Stage stage;
    stage.ToSecondPhase();
    stage.Frames(2);
    stage.level().maxBulletPower = c.total;
    for (auto& p : stage.food().pieces) p->SetHealth(2.0f);
    StandAt(stage.insect("ant0"), FootOf(stage.piece(0)));
    stage.Seconds(1.0);
    ASSERT_EQ(stage.food().takenPiece, 1);
    const float fill = game::CanvasManager::instance->healthImageBar->fillAmount;
    EXPECT_FALSE(std::isnan(fill));
    EXPECT_NEAR(fill, c.fill, 1e-4f) << c.total;
  }
}

TEST(EndAreaTest, EveryEntryJumpsTheInsectInAndCountsARun) {
  Stage stage;
  stage.ToSecondPhase();
  stage.Frames(2);
  const glm::vec3 area = stage.endArea().transform().position();
  InsectDisplay& ant = StandAt(stage.insect("ant0"), area);
  stage.Frames(3);
  EXPECT_EQ(stage.level().completedInsects(), 1);
  stage.Seconds(1.5);
  EXPECT_FALSE(ant.gameObject().activeSelf());
  EXPECT_NEAR(ant.transform().position().y, area.y - 3.0f, 1e-3f);

  // Back in: sent to jump again and counted again.
  ant.gameObject().SetActive(true);
  ant.transform().SetPosition(area + glm::vec3(0.0f, 0.0f, 5.0f));
  stage.Frames(3);
  ant.transform().SetPosition(area);
  stage.Frames(3);
  EXPECT_EQ(stage.level().completedInsects(), 2);
}

}  // namespace
