// Designer paths and the follower: the curve passes through its points, distances are arc
// lengths so a follower keeps one speed however the points are spaced, the path moves with its
// object, and the follower's switch, wrap modes and end event.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/log.h"
#include "platform/spline.h"
#include "tests/support/code_scene.h"

namespace {

using platform::Spline;
using platform::SplineFollower;

// Unevenly spaced, bending both ways and climbing.
const std::vector<glm::vec3> kWiggle = {{0, 0, 0}, {0.5f, 0, 1}, {4, 1, 2},
                                        {5, 1, 6}, {2, 0, 7},    {1.8f, 0, 7.3f}};

struct PathScene {
  Spline* spline = nullptr;
  SplineFollower* follower = nullptr;
  testing_support::CodeScene scene{[this](platform::Scene& s) {
    auto& path = s.CreateGameObject("path");
    spline = &path.AddComponent<Spline>();
    spline->points = kWiggle;
    auto& walker = s.CreateGameObject("walker");
    follower = &walker.AddComponent<SplineFollower>();
    follower->spline = spline;
    follower->followSpeed = 3.0f;
  }};
};

TEST(SplineTest, TheCurvePassesThroughEveryPointInBothKinds) {
  PathScene p;
  ASSERT_TRUE(p.scene.ok());
  for (auto kind : {Spline::Type::Centripetal, Spline::Type::Uniform}) {
    for (bool closed : {false, true}) {
      p.spline->type = kind;
      p.spline->closed = closed;
      const float spans = static_cast<float>(closed ? kWiggle.size() : kWiggle.size() - 1);
      for (size_t i = 0; i < kWiggle.size(); ++i) {
        EXPECT_LT(glm::distance(p.spline->EvaluateLocal(static_cast<float>(i) / spans), kWiggle[i]),
                  1e-4f)
            << "point " << i << (closed ? " closed" : " open");
      }
    }
  }
}

TEST(SplineTest, DistancesAreArcLengthsInTheWorld) {
  PathScene p;
  ASSERT_TRUE(p.scene.ok());
  // Collinear points, bunched at one end: the path is the segment itself.
  p.spline->points = {{0, 0, 0}, {0.2f, 0, 0}, {1, 0, 0}, {5, 0, 0}};
  EXPECT_NEAR(p.spline->length(), 5.0f, 1e-3f);
  for (float d : {0.0f, 0.1f, 0.7f, 2.5f, 4.9f, 5.0f}) {
    EXPECT_LT(glm::distance(p.spline->PointAtDistance(d), glm::vec3(d, 0, 0)), 2e-3f) << d;
  }
  // Clamped at both ends of an open path.
  EXPECT_LT(glm::distance(p.spline->PointAtDistance(-1.0f), glm::vec3(0.0f)), 1e-5f);
  EXPECT_LT(glm::distance(p.spline->PointAtDistance(9.0f), glm::vec3(5, 0, 0)), 1e-5f);
  // The object's pose carries the path: moved and scaled twice, it is twice as long, there.
  p.spline->transform().SetPosition({10, 0, 0});
  p.spline->transform().SetLocalScale(glm::vec3(2.0f));
  EXPECT_NEAR(p.spline->length(), 10.0f, 2e-3f);
  EXPECT_LT(glm::distance(p.spline->PointAtDistance(4.0f), glm::vec3(14, 0, 0)), 2e-3f);
  glm::vec3 direction;
  p.spline->PointAtDistance(4.0f, &direction);
  EXPECT_LT(glm::distance(direction, glm::vec3(1, 0, 0)), 1e-3f);
}

TEST(SplineTest, AFollowerKeepsOneSpeedAlongUnevenPointsAndFacesItsWay) {
  PathScene p;
  ASSERT_TRUE(p.scene.ok());
  const float step = p.follower->followSpeed / 60.0f;
  glm::vec3 last = p.follower->transform().position();
  p.scene.Frames(1);
  last = p.follower->transform().position();
  const int frames = static_cast<int>(p.spline->length() / step) - 2;
  for (int i = 0; i < frames; ++i) {
    p.scene.Frames(1);
    const glm::vec3 at = p.follower->transform().position();
    // Straight steps cut the curve a little; the arc is what is kept.
    EXPECT_NEAR(glm::distance(at, last), step, step * 0.02f) << "frame " << i;
    glm::vec3 heading = at - last;
    heading.y = 0.0f;
    glm::vec3 facing = p.follower->transform().forward();
    facing.y = 0.0f;
    if (glm::length(heading) > 1e-3f) {
      EXPECT_GT(glm::dot(glm::normalize(heading), glm::normalize(facing)), 0.98f) << i;
    }
    last = at;
  }
}

TEST(SplineTest, TheSwitchStopsTheFollowerWhereItIsAndGivingAPathStartsItAgain) {
  PathScene p;
  ASSERT_TRUE(p.scene.ok());
  p.scene.Frames(30);
  p.follower->follow = false;
  const glm::vec3 stopped = p.follower->transform().position();
  const float distance = p.follower->distance();
  p.scene.Frames(30);
  EXPECT_EQ(p.follower->transform().position(), stopped);
  p.follower->follow = true;
  p.scene.Frames(1);
  EXPECT_NEAR(p.follower->distance(), distance + p.follower->followSpeed / 60.0f, 1e-4f);
  p.follower->SetSpline(p.spline);
  EXPECT_EQ(p.follower->distance(), 0.0f);
}

int g_ends = 0;
void CountEnd() {
  ++g_ends;
}

TEST(SplineTest, TheEndIsReachedOnceAndStopsOrComesRoundAgainWhenLooping) {
  struct Case {
    SplineFollower::Wrap wrap;
    int seconds;
    int ends;
    bool moving;
  };
  // The path is about 15 long, at 3 a second: 5 seconds a lap.
  const Case cases[] = {{SplineFollower::Wrap::Default, 12, 1, false},
                        {SplineFollower::Wrap::Loop, 12, 2, true}};
  for (const Case& c : cases) {
    PathScene p;
    ASSERT_TRUE(p.scene.ok());
    const float length = p.spline->length();
    ASSERT_GT(length, 12.5f);
    ASSERT_LT(length, 17.5f);
    p.follower->wrapMode = c.wrap;
    g_ends = 0;
    p.follower->onEndReached.Add(&CountEnd);
    p.scene.Frames(c.seconds * 60);
    EXPECT_EQ(g_ends, c.ends);
    const glm::vec3 before = p.follower->transform().position();
    p.scene.Frames(1);
    EXPECT_EQ(p.follower->transform().position() != before, c.moving);
    if (!c.moving) {
      EXPECT_LT(glm::distance(before, p.spline->PointAtDistance(length)), 1e-4f);
    }
  }
}

TEST(SplineTest, AnEndBoundToNothingSaysSoInOneLine) {
  PathScene p;
  ASSERT_TRUE(p.scene.ok());
  platform::LogCapture log;
  p.follower->onEndReachedMethod = "NoSuchMethod";
  p.follower->onEndReachedTarget = &p.spline->gameObject();
  p.scene.Frames(8 * 60);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0], "SplineFollower on 'walker': nothing on 'path' answers NoSuchMethod");
}

}  // namespace
