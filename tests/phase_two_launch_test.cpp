// A fired insect on the phase-two stage: its launch out of the hole and where it lands, the run
// to the nearest piece, the walk to its piece (GoAndEat) and the carrying of a piece (TakeFood).

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/animation.h"
#include "platform/navigation.h"
#include "tests/support/phase_two_stage.h"

namespace {

using game::InsectDisplay;
using phase_two_stage::Stage;

TEST(LaunchTest, TheLandingPointLiesTwoToFourAheadAndUpToTwoAside) {
  struct Case {
    glm::vec3 draw;
    glm::vec3 landing;
  };
  const glm::vec3 hole{1.0f, 0.5f, -3.0f};
  for (const Case& c : std::vector<Case>{
           {{0, 0, 0}, {0, 0, 2}},
           {{1, 0, 1}, {2, 0, 4}},
           {{-1, 0, -1}, {-2, 0, 2}},
           // Height is not used; a far draw is held at 4 ahead.
           {{0, 1, 0}, {0, 0, 2}},
           {{0.5f, 0, 0.8f}, {1, 0, 3.6f}},
       }) {
    const glm::vec3 got = InsectDisplay::LandingPoint(hole, c.draw);
    EXPECT_NEAR(got.x, hole.x + c.landing.x, 1e-5f);
    EXPECT_NEAR(got.y, hole.y, 1e-5f);
    EXPECT_NEAR(got.z, hole.z + c.landing.z, 1e-5f);
  }
}

TEST(LaunchTest, AFiredInsectPopsOutBelowTheHoleLandsInFrontAndRunsToTheNearestPiece) {
  Stage stage;
  InsectDisplay& bee = stage.insect("bee0");
  stage.Collect(bee);
  stage.ToSecondPhase();
  stage.Seconds(0.5);
  auto* agent = bee.GetComponent<platform::NavMeshAgent>();
  const float radius = agent->radius();
  const glm::vec3 hole = stage.hole().transform().position();

  stage.hole().Fire(&stage.type(2));
  platform::Transform& t = bee.transform();
  EXPECT_EQ(t.parent(), nullptr);
  EXPECT_TRUE(bee.gameObject().activeInHierarchy());
  EXPECT_FALSE(bee.colliderParent->gameObject().activeSelf());
  EXPECT_TRUE(bee.rigidbody->isKinematic());
  EXPECT_NEAR(glm::distance(t.position(), hole + glm::vec3(0, -2, 0)), 0.0f, 1e-4f);
  const glm::quat tipped = platform::Transform::EulerToQuat({-95.0f, 0.0f, 0.0f});
  EXPECT_NEAR(std::abs(glm::dot(t.localRotation(), tipped)), 1.0f, 1e-4f);
  // The bee's vector in the level's table gives its scale.
  EXPECT_EQ(t.localScale(), glm::vec3(1.2f));

  stage.Seconds(1.1);
  const glm::vec3 landed = t.position() - hole;
  EXPECT_LE(std::abs(landed.x), 2.0f + 1e-3f);
  EXPECT_GE(landed.z, 2.0f - 1e-3f);
  EXPECT_LE(landed.z, 4.0f + 1e-3f);
  // Upright (the agent may have turned its heading since).
  EXPECT_GT(t.up().y, 0.999f);
  EXPECT_TRUE(agent->enabled());
  EXPECT_FLOAT_EQ(agent->radius(), radius * 0.5f);
  // Bound for the piece nearest to it.
  const glm::vec3 goal = stage.food().GetClosestEatableFood(t.position())->transform().position();
  ASSERT_TRUE(agent->hasPath());
  EXPECT_NEAR(agent->destination().x, goal.x, 0.3f);
  EXPECT_NEAR(agent->destination().z, goal.z, 0.3f);
}

TEST(LaunchTest, OnceTheFoodIsEatenAFiredInsectRunsToTheEndArea) {
  Stage stage;
  InsectDisplay& ant = stage.insect("ant0");
  stage.Collect(ant);
  stage.ToSecondPhase();
  stage.Seconds(0.5);
  stage.food().isFinished = true;
  stage.hole().Fire(&stage.type(0));
  stage.Seconds(1.1);
  const glm::vec3 end = stage.endArea().transform().position();
  auto* agent = ant.GetComponent<platform::NavMeshAgent>();
  ASSERT_TRUE(agent->hasPath());
  EXPECT_NEAR(agent->destination().x, end.x, 0.3f);
  EXPECT_NEAR(agent->destination().z, end.z, 0.3f);
}

// An ant standing on the stage's ground, out of the first phase.
InsectDisplay& Standing(Stage& stage, glm::vec3 at) {
  InsectDisplay& ant = stage.insect("ant0");
  stage.ToSecondPhase();
  stage.Frames(2);
  ant.transform().SetParent(nullptr, true);
  ant.transform().SetPosition(at);
  stage.Frames(1);
  return ant;
}

TEST(GoAndEatTest, EndsAtOnceWhenCloseAndAtItsNextStepWhenReleased) {
  {
    Stage stage;
    game::FoodPiece& piece = stage.piece(0);
    const glm::vec3 p = piece.transform().position();
    // 0.7 from the piece's foot, although 0.3 below the piece itself.
    InsectDisplay& ant = Standing(stage, {p.x + 0.7f, 0.0f, p.z});
    ant.GetComponent<platform::NavMeshAgent>()->SetEnabled(false);
    stage.food().StartSequence(ant.GoAndEat(piece));
    EXPECT_TRUE(ant.forceToWalkFood);
    EXPECT_TRUE(ant.isGetCloseToFood);
  }
  {
    Stage stage;
    InsectDisplay& ant = Standing(stage, {0.0f, 0.0f, 0.0f});
    ant.GetComponent<platform::NavMeshAgent>()->SetEnabled(false);
    stage.food().StartSequence(ant.GoAndEat(stage.piece(0)));
    EXPECT_TRUE(ant.forceToWalkFood);
    EXPECT_FALSE(ant.isGetCloseToFood);
    stage.Seconds(0.5);
    EXPECT_FALSE(ant.isGetCloseToFood);
    // The level's end releases it.
    ant.forceToWalkFood = false;
    EXPECT_GT(stage.FramesUntil([&] { return ant.isGetCloseToFood; }, 8), 0);
  }
}

TEST(TakeFoodTest, WaitsForTheWalkToThePieceThenCarriesItAtWorldScaleZeroPointEight) {
  Stage stage;
  InsectDisplay& ant = Standing(stage, {-4.2f, 0.0f, 2.0f});
  ant.transform().SetLocalScale(glm::vec3(1.5f));
  platform::GameObject& piece = stage.scene().CreateGameObject("loose piece");
  piece.transform().SetPosition({4.2f, 0.0f, 2.0f});
  piece.transform().SetLocalScale(glm::vec3(0.3f));
  auto* agent = ant.GetComponent<platform::NavMeshAgent>();
  platform::Animator* animator = ant.animator.Get();
  ASSERT_NE(animator, nullptr);
  animator->SetEnabled(false);

  stage.food().StartSequence(ant.TakeFood(piece));
  EXPECT_TRUE(ant.isTakeFood);
  EXPECT_TRUE(animator->GetTrigger("Fall"));
  EXPECT_NEAR(agent->destination().x, 4.2f, 0.3f);

  // 8.4 from its piece: 2 s before it turns for the end area and takes the piece.
  const glm::vec3 end = stage.endArea().transform().position();
  const int frames =
      stage.FramesUntil([&] { return std::abs(agent->destination().x - end.x) < 0.3f; }, 200);
  EXPECT_GE(frames, 120);
  EXPECT_LE(frames, 122);
  EXPECT_EQ(piece.transform().parent(), &ant.transform());

  stage.Seconds(1.5);
  EXPECT_NEAR(piece.transform().localPosition().y, ant.pieceCarryHeight, 1e-4f);
  const glm::vec3 world = piece.transform().lossyScale();
  EXPECT_NEAR(world.x, 0.8f, 1e-3f);
  EXPECT_NEAR(world.y, 0.8f, 1e-3f);
  EXPECT_NEAR(world.z, 0.8f, 1e-3f);
  // The squash is over: the ant is back at its own scale.
  EXPECT_NEAR(ant.transform().localScale().x, 1.5f, 1e-4f);
}

}  // namespace
