// The snake of the picnic level, in the shipped level itself: the head alone takes it, once;
// the follow laws in both styles and the crawl after it is taken; the reset; the swallow bulge
// under key E; the run out of the hole along the spawn path to the designer's event in phase
// two; and the whole chase, the hole steered onto the head until every segment is collected.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/game_session.h"
#include "game_flow/game_manager.h"
#include "hole/player.h"
#include "insects/insect_display.h"
#include "insects/insect_so.h"
#include "insects/snake.h"
#include "insects/snake_point.h"
#include "platform/curve.h"
#include "platform/log.h"
#include "platform/mesh_deformer.h"
#include "platform/scene.h"
#include "platform/scene_loading.h"
#include "platform/spline.h"
#include "platform/time.h"
#include "tests/support/build_order.h"
#include "tests/support/level_session.h"
#include "tests/support/temp_dir.h"

namespace {

using game::Snake;
using game::SnakePoint;
using platform::AnimationCurve;
using testing_support::TempDir;

class PicnicSnakeTest : public ::testing::Test {
 protected:
  void SetUp() override { Open(); }

  void Open(app::SessionExtras extras = {}, std::optional<std::string> script = {}) {
    segments_.clear();
    session_.reset();  // one session at a time
    app::Options options;
    options.inputFile = script;
    options.headless = true;
    options.scene = testing_support::BuildIndexOf("picnic");
    options.dataDir = dir_.path + "/data";
    std::string error;
    int code = 0;
    session_ = app::GameSession::Create(options, error, code, std::move(extras));
    ASSERT_TRUE(session_) << error;
    auto snakes = Scene().FindObjectsOfType<Snake>();
    ASSERT_EQ(snakes.size(), 1u);
    snake_ = snakes[0];
    for (const auto& weak : snake_->SnakePoints) {
      ASSERT_TRUE(weak.Get());
      segments_.push_back(weak.Get());
    }
    ASSERT_GE(segments_.size(), 3u);
    hole_ = game::GameManager::instance->player.Get();
    ASSERT_NE(hole_, nullptr);
  }

  static platform::Scene& Scene() { return *platform::SceneManager::Instance().activeScene(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) session_->Frame(platform::Time::kHeadlessFrameTime);
  }
  game::InsectDisplay& Insect(SnakePoint* p) { return *p->GetComponent<game::InsectDisplay>(); }

  TempDir dir_;
  platform::LogCapture log_;
  std::unique_ptr<app::GameSession> session_;
  Snake* snake_ = nullptr;
  std::vector<SnakePoint*> segments_;
  game::Player* hole_ = nullptr;
};

TEST_F(PicnicSnakeTest, EverySegmentIsAPickableInsectOfAFiredType) {
  for (SnakePoint* p : segments_) {
    SCOPED_TRACE(p->gameObject().name());
    EXPECT_TRUE(p->gameObject().CompareTag("Pickable"));
    game::InsectDisplay& insect = Insect(p);
    ASSERT_NE(insect.insectSo.Get(), nullptr);
    // Fire buttons show every type but the game manager's last one.
    const auto& types = game::GameManager::instance->insectTypes;
    ASSERT_GE(types.size(), 2u);
    EXPECT_NE(insect.insectSo.Get(), types.back().Get());
    EXPECT_GT(game::GameManager::instance->GetPower(insect.insectSo.Get()).w, 0.0f);
  }
}

TEST_F(PicnicSnakeTest, OnlyTheHeadTakesTheSnakeAndOnlyOnce) {
  Frames(2);
  struct Case {
    int segment;
    bool takes;
  };
  // A later segment first, then the head, then the head again.
  const Case cases[] = {{2, false}, {1, false}, {0, true}, {0, false}, {2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("segment " + std::to_string(c.segment));
    EXPECT_EQ(snake_->PickUp(segments_[static_cast<size_t>(c.segment)]), c.takes);
  }
  EXPECT_FALSE(snake_->PickUp(nullptr));
  EXPECT_TRUE(snake_->isDropped);
  EXPECT_FALSE(snake_->canMove);
  EXPECT_EQ(snake_->transform().parent(), &hole_->transform());
  for (SnakePoint* p : segments_) EXPECT_TRUE(p->isStopped);
  EXPECT_EQ(std::count(log_.lines().begin(), log_.lines().end(), "Snake taken: Snake Root"), 1);
}

TEST_F(PicnicSnakeTest, AFallingLaterSegmentLeavesTheSnakeAlone) {
  Frames(2);
  Insect(segments_[3]).Fall();
  EXPECT_FALSE(snake_->isDropped);
  Insect(segments_[0]).Fall();
  EXPECT_TRUE(snake_->isDropped);
}

TEST_F(PicnicSnakeTest, ATakenSnakeSinksAndStaysInTheHoleThoughAMoveWasDue) {
  // Taken in the middle of a wandering move and just before the next one is due.
  Frames(115);
  ASSERT_TRUE(snake_->PickUp(segments_[0]));
  Frames(90);
  const glm::vec3 local = snake_->transform().localPosition();
  EXPECT_NEAR(local.x, 0.0f, 1e-3f);
  EXPECT_NEAR(local.y, Snake::kSinkLocalPosition.y, 1e-3f);
  EXPECT_NEAR(local.z, 0.0f, 1e-3f);
}

TEST_F(PicnicSnakeTest, PhaseOneFollowWeightZeroStandsStillAndOneJumpsBehindTheLeader) {
  Frames(2);
  for (float weight : {0.0f, 1.0f}) {
    SCOPED_TRACE("weight " + std::to_string(weight));
    snake_->rotateLerpCurve = AnimationCurve::Constant(weight);
    std::vector<glm::vec3> before;
    for (SnakePoint* p : segments_) before.push_back(p->transform().position());
    Frames(1);
    for (size_t i = 0; i < segments_.size(); ++i) {
      const glm::vec3 at = segments_[i]->transform().position();
      const glm::vec3 expected = weight == 0.0f ? before[i] : segments_[i]->targetPos();
      EXPECT_LT(glm::distance(at, expected), 1e-4f) << segments_[i]->gameObject().name();
    }
  }
}

TEST(SnakePointLaw, SlerpTurnsAboutTheOriginAndBlendsTheLengths) {
  struct Case {
    glm::vec3 a, b;
    float t;
    glm::vec3 expected;
  };
  const float h = std::sqrt(0.5f);
  const Case cases[] = {
      {{1, 0, 0}, {0, 0, 3}, 0.0f, {1, 0, 0}},
      {{1, 0, 0}, {0, 0, 3}, 1.0f, {0, 0, 3}},
      {{1, 0, 0}, {0, 0, 3}, 0.5f, {2 * h, 0, 2 * h}},  // half the angle, half-way in length
      {{1, 0, 0}, {0, 0, 3}, 2.0f, {0, 0, 3}},          // clamped
      {{1, 0, 0}, {0, 0, 3}, -1.0f, {1, 0, 0}},
      {{2, 0, 0}, {4, 0, 0}, 0.5f, {3, 0, 0}},  // one direction: the length alone
      {{0, 0, 0}, {0, 0, 2}, 0.5f, {0, 0, 1}},  // from the origin: a straight blend
  };
  for (const Case& c : cases) {
    glm::vec3 got = SnakePoint::Slerp(c.a, c.b, c.t);
    EXPECT_LT(glm::distance(got, c.expected), 1e-4f) << "t " << c.t;
  }
  // Opposite directions still turn, and keep the blended length.
  EXPECT_NEAR(glm::length(SnakePoint::Slerp({1, 0, 0}, {-3, 0, 0}, 0.5f)), 2.0f, 1e-4f);
}

TEST(SnakePointLaw, PhaseTwoKeepsOneSpacingFromTheLeader) {
  struct Case {
    glm::vec3 leader, self;
    glm::vec3 expected;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, -5}, {0, 0, -0.9f}},
      {{1, 0, 1}, {1, 0, 1.2f}, {1, 0, 1.9f}},     // too close: pushed out to one spacing
      {{2, 0.5f, 2}, {2, 0.5f, 2}, {2, 0.5f, 2}},  // on the leader: the leader's place
      {{0, 0, 0}, {0, 0, 0.000005f}, {0, 0, 0}},   // within 1e-5 counts as on it
  };
  for (const Case& c : cases) {
    glm::vec3 got = SnakePoint::KeepSpacing(c.leader, c.self, 0.9f);
    EXPECT_LT(glm::distance(got, c.expected), 1e-5f);
  }
}

TEST_F(PicnicSnakeTest, AStoppedSegmentIsAttachedWithinOneUnitOfTheHoleAtAnyHeight) {
  Frames(2);
  snake_->isDropped = true;
  const glm::vec3 centre = hole_->transform().position();
  struct Case {
    glm::vec3 offset;
    bool attached;
  };
  const Case cases[] = {
      {{1.0f, 0.5f, 0.0f}, true},   {{0.0f, 3.0f, -1.0f}, true}, {{0.6f, -2.0f, 0.6f}, true},
      {{1.01f, 0.5f, 0.0f}, false}, {{0.0f, 0.0f, 1.5f}, false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SnakePoint* p = segments_[i + 1];
    p->isStopped = true;
    p->transform().SetPosition(centre + cases[i].offset);
  }
  Frames(1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SnakePoint* p = segments_[i + 1];
    SCOPED_TRACE(p->gameObject().name());
    EXPECT_EQ(p->attachedToHole(), cases[i].attached);
    EXPECT_EQ(p->transform().parent() == &hole_->transform(), cases[i].attached);
  }
  // The far one crawls flat towards its leader at the pull speed (a fresh move of one unit
  // at that speed starts every frame).
  SnakePoint* crawler = segments_[5];
  const glm::vec3 from = crawler->transform().position();
  const glm::vec3 leader = segments_[4]->transform().position();
  Frames(5);
  const glm::vec3 to = crawler->transform().position();
  EXPECT_FALSE(crawler->attachedToHole());
  EXPECT_NEAR(to.y, from.y, 1e-4f);
  // Each frame's move starts where the moves before it left the segment, so it goes at least
  // a step a frame.
  EXPECT_GT(glm::distance(to, from), 4.5f * snake_->pullSpeed / 60.0f);
  EXPECT_LT(glm::distance(to, leader), glm::distance(from, leader));
}

TEST_F(PicnicSnakeTest, ResetLinesTheSegmentsUpBehindTheRootUprightAtScaleOne) {
  Frames(200);  // wandering, turned and spread out
  segments_[2]->transform().SetLocalScale(glm::vec3(0.7f));
  snake_->moveStyle = true;
  snake_->isDropped = true;
  segments_[1]->isStopped = true;
  snake_->ResetSnake();
  EXPECT_FALSE(snake_->moveStyle);
  EXPECT_FALSE(snake_->isDropped);
  const platform::Transform& root = snake_->transform();
  EXPECT_LT(glm::distance(root.position(), Snake::kResetPosition), 1e-5f);
  EXPECT_LT(glm::length(root.localEulerAngles()), 1e-4f);
  for (size_t i = 0; i < segments_.size(); ++i) {
    const platform::Transform& t = segments_[i]->transform();
    SCOPED_TRACE(segments_[i]->gameObject().name());
    const glm::vec3 expected =
        Snake::kResetPosition -
        glm::vec3(0, 0, 1) * (snake_->distanceBetweenRigPoints * static_cast<float>(i));
    EXPECT_LT(glm::distance(t.position(), expected), 1e-4f);
    EXPECT_LT(glm::length(t.localEulerAngles()), 1e-4f);
    EXPECT_EQ(t.localScale(), glm::vec3(1.0f));
    EXPECT_FALSE(segments_[i]->isStopped);
  }
}

TEST_F(PicnicSnakeTest, KeyEWhileWanderingRunsTheBulgeFromHeadToTail) {
  // Key E pressed at 2.5 s, on the move.
  const std::string script = dir_.path + "/e.jsonl";
  std::ofstream(script) << "{\"t\": 2.5, \"key\": \"E\"}\n";
  Open({}, script);
  Frames(149);
  platform::BulgeDeformer* bulge = snake_->deformer.Get();
  ASSERT_NE(bulge, nullptr);
  EXPECT_EQ(bulge->factor, 0.0f);
  Frames(1);
  const int frames = static_cast<int>(snake_->eatDuration * 60.0f);
  float peak = 0.0f;
  for (int i = 0; i < frames; ++i) {
    Frames(1);
    peak = std::max(peak, bulge->factor);
    const float x = std::min(1.0f, static_cast<float>(i + 1) / static_cast<float>(frames));
    const glm::vec3 head = snake_->eatStartPoint->position();
    const glm::vec3 tail = snake_->eatEndPoint->position();
    // On the line from the head to the tail as they stand, one step behind at most.
    EXPECT_LT(glm::distance(bulge->transform().position(), glm::mix(head, tail, x)), 0.3f)
        << "frame " << i;
  }
  Frames(5);
  EXPECT_GT(peak, 0.2f);
  EXPECT_NEAR(bulge->factor, snake_->eatedOBjectSizeInsideCurve.Evaluate(1.0f), 1e-5f);
  // The snake went on wandering meanwhile.
  EXPECT_TRUE(snake_->canMove);
}

TEST_F(PicnicSnakeTest, FiredItRunsTheSpawnPathAndTheDesignersEventSendsItOnToTheFood) {
  Frames(2);
  ASSERT_TRUE(snake_->PickUp(segments_[0]));
  Frames(60);
  snake_->SpawnSnakeFromPlayer();
  EXPECT_TRUE(snake_->moveStyle);
  platform::SplineFollower* follower = snake_->splineFollower.Get();
  ASSERT_NE(follower, nullptr);
  EXPECT_TRUE(follower->follow);
  EXPECT_EQ(follower->spline.Get(), snake_->spawnSpline.Get());
  const float pathLength = snake_->spawnSpline->length();
  ASSERT_GT(pathLength, 1.0f);
  Frames(1);
  // The path starts where the spline does.
  EXPECT_LT(glm::distance(snake_->transform().position(),
                          snake_->spawnSpline->PointAtDistance(follower->followSpeed / 60.0f)),
            1e-3f);
  const int pathFrames = static_cast<int>(pathLength / follower->followSpeed * 60.0f);
  Frames(pathFrames - 10);
  EXPECT_TRUE(follower->follow);
  // Behind the root, each segment keeps about one spacing from its leader: its catch-up move
  // lags a little behind a leader on the move.
  for (size_t i = 1; i < segments_.size(); ++i) {
    const float gap = glm::distance(segments_[i]->transform().position(),
                                    segments_[i - 1]->transform().position());
    EXPECT_NEAR(gap, snake_->distanceBetweenRigPoints, 0.25f) << segments_[i]->gameObject().name();
  }
  Frames(20);
  // The end of the path switched following off; the root now heads for the food straight on.
  EXPECT_FALSE(follower->follow);
  const glm::vec3 end = snake_->spawnSpline->PointAtDistance(pathLength);
  Frames(30);
  const glm::vec3 at = snake_->transform().position();
  EXPECT_LT(glm::distance(at, Snake::kRunTarget), glm::distance(end, Snake::kRunTarget) - 0.5f);
}

TEST_F(PicnicSnakeTest, TheHoleSteeredOntoTheHeadTakesTheSnakeAndCollectsEverySegment) {
  // Steer the way a player would: hold a finger down and drag towards the head every frame.
  SnakePoint* head = nullptr;
  game::Player* hole = nullptr;
  int frame = 0;
  app::SessionExtras extras;
  extras.inputSource = [&](platform::InputState& input) {
    ++frame;
    if (!head || !hole) return;
    if (frame < 30) return;
    if (frame == 30) input.PointerDown({540, 800});
    const glm::vec3 d = head->transform().position() - hole->transform().position();
    glm::vec2 flat(d.x, d.z);
    if (snake_->isDropped) {
      input.PointerUp();
      return;
    }
    if (glm::length(flat) > 1e-4f) flat = glm::normalize(flat) * 200.0f;
    input.PointerMove(glm::vec2(540, 800) + flat);
  };
  Open(std::move(extras));
  head = segments_[0];
  hole = hole_;
  Frames(10);
  game::GameManager::instance->ToGameScreen();
  for (int i = 0; i < 60 * 30 && !snake_->isDropped; ++i) Frames(1);
  ASSERT_TRUE(snake_->isDropped);
  EXPECT_TRUE(log_.Contains("Snake taken: Snake Root"));
  Frames(60 * 10);
  for (SnakePoint* p : segments_) {
    SCOPED_TRACE(p->gameObject().name());
    EXPECT_TRUE(Insect(p).isPicked);
    EXPECT_TRUE(p->attachedToHole());
    EXPECT_TRUE(log_.Contains("Snake segment collected: " + p->gameObject().name()));
  }
}

}  // namespace
