// Navigation agents on a Detour mesh, driven by the frame loop: arriving and standing still,
// paths round obstacles, destinations off the ground, enabling and disabling, speed and
// acceleration, radius and heading, a dense crowd of large agents, outside moves, stops,
// rebuilding (also when a scene switches its ground), bad build settings, a crowd that outgrows
// its first capacity, and an update focus that moves far agents less often.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/navigation.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/scene_loading.h"

namespace platform {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

NavMeshBuildSettings FlatGround(float size) {
  NavMeshBuildSettings s;
  s.ground.push_back(NavGround::Centred({0, 0, 0}, {size, size}));
  return s;
}

float Heading(const Transform& t) {
  const glm::vec3 f = t.forward();
  return std::atan2(f.x, f.z);
}

bool InsidePolygon(const std::vector<glm::vec2>& poly, glm::vec2 p) {
  bool inside = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
        p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x) {
      inside = !inside;
    }
  }
  return inside;
}

bool InsideFootprint(const NavObstacle& o, glm::vec3 p) {
  const glm::vec2 q(p.x, p.z);
  if (o.polygon.size() >= 3) return InsidePolygon(o.polygon, q);
  return glm::distance(q, o.circleCentre) < o.circleRadius;
}

struct NavigationTest : ::testing::Test {
  Engine engine;
  Scene* scene = nullptr;

  NavigationTest() {
    NavigationWorld::Install(engine);
    NavigationWorld::Instance().SetCrowdSettings({});
    SceneManager::Instance().SetBuildList({{"navigation", nullptr}});
    SceneManager::Instance().LoadSceneNow(0);
    scene = SceneManager::Instance().activeScene();
    EXPECT_TRUE(NavigationWorld::Build(FlatGround(40)));
  }

  NavMeshAgent& MakeAgent(glm::vec3 at, const char* name = "agent") {
    GameObject& o = scene->CreateGameObject(name);
    o.transform().SetPosition(at);
    return o.AddComponent<NavMeshAgent>();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }

  // Runs frames until the agent has no path (at most `limit`), recording its positions.
  std::vector<glm::vec3> Walk(NavMeshAgent& agent, int limit = 1200) {
    std::vector<glm::vec3> track{agent.transform().position()};
    for (int i = 0; i < limit && agent.hasPath(); ++i) {
      engine.Frame(kFrame);
      track.push_back(agent.transform().position());
    }
    return track;
  }

  static float Length(const std::vector<glm::vec3>& track) {
    float length = 0.0f;
    for (size_t i = 1; i < track.size(); ++i) length += glm::distance(track[i - 1], track[i]);
    return length;
  }
};

TEST_F(NavigationTest, ArrivesWithinItsStoppingDistanceAndThenStandsStill) {
  for (float stopping : {0.0f, 1.5f, 4.0f}) {
    SCOPED_TRACE("stopping distance " + std::to_string(stopping));
    NavMeshAgent& agent = MakeAgent({-10, 0, 0});
    agent.SetStoppingDistance(stopping);
    const glm::vec3 goal(10, 0, 3);
    ASSERT_TRUE(agent.SetDestination(goal));
    EXPECT_TRUE(agent.hasPath());

    Walk(agent);
    ASSERT_FALSE(agent.hasPath());
    const glm::vec3 at = agent.transform().position();
    const float left = glm::distance(at, goal);
    EXPECT_LE(left, std::max(stopping, 0.02f) + 1e-3f);
    EXPECT_GE(left, stopping - 0.3f);  // it stops at the distance, not at the goal
    EXPECT_EQ(agent.velocity(), glm::vec3(0.0f));
    EXPECT_EQ(agent.remainingDistance(), 0.0f);

    Frames(30);
    EXPECT_EQ(agent.transform().position(), at);
    EXPECT_EQ(agent.velocity(), glm::vec3(0.0f));
    scene->Destroy(agent.gameObject());
    Frames(1);
  }
}

TEST_F(NavigationTest, PathBendsRoundAnObstacleAndNeverEntersItsFootprint) {
  struct Case {
    const char* name;
    NavObstacleShape shape;
    glm::vec3 position;
    glm::vec3 euler;
    bool blocks;
  };
  const Case cases[] = {
      {"wall", NavObstacleShape::Box, {0, 1, 0}, {0, 0, 0}, true},
      {"turned wall", NavObstacleShape::Box, {0, 1, 0}, {0, 30, 0}, true},
      {"pillar", NavObstacleShape::Capsule, {0, 1, 0}, {0, 0, 0}, true},
      // Higher than an agent is tall: agents walk under it.
      {"hanging wall", NavObstacleShape::Box, {0, 4, 0}, {0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& wall = scene->CreateGameObject("obstacle");
    wall.transform().SetPosition(c.position);
    wall.transform().SetEulerAngles(c.euler);
    auto& obstacle = wall.AddComponent<NavMeshObstacle>();
    obstacle.shape = c.shape;
    obstacle.size = {1, 2, 12};
    obstacle.radius = 4.0f;
    obstacle.height = 2.0f;
    ASSERT_TRUE(NavigationWorld::BuildForScene(*scene, FlatGround(40)));
    const NavObstacle footprint = obstacle.Footprint();

    NavMeshAgent& agent = MakeAgent({-8, 0, 0});
    ASSERT_TRUE(agent.SetDestination({8, 0, 0}));
    const std::vector<glm::vec3> track = Walk(agent);
    ASSERT_FALSE(agent.hasPath());
    EXPECT_LT(glm::distance(track.back(), glm::vec3(8, 0, 0)), 0.05f);
    if (c.blocks) {
      for (const glm::vec3& p : track)
        ASSERT_FALSE(InsideFootprint(footprint, p)) << p.x << ", " << p.z;
      EXPECT_GT(Length(track), 16.0f * 1.1f);
    } else {
      EXPECT_LT(Length(track), 16.0f * 1.01f);
    }
    scene->Destroy(agent.gameObject());
    scene->Destroy(wall);
    Frames(1);
  }
}

TEST_F(NavigationTest, DestinationAboveOrBelowTheGroundIsReachedOnTheGround) {
  struct Case {
    float height;
    bool reachable;
  };
  for (Case c : {Case{8.0f, true}, Case{-8.0f, true}, Case{20.0f, false}}) {
    SCOPED_TRACE("height " + std::to_string(c.height));
    NavMeshAgent& agent = MakeAgent({0, 0, 0});
    EXPECT_EQ(agent.SetDestination({5, c.height, 4}), c.reachable);
    Walk(agent);
    const glm::vec3 expected = c.reachable ? glm::vec3(5, 0, 4) : glm::vec3(0, 0, 0);
    EXPECT_LT(glm::distance(agent.transform().position(), expected), 0.05f);
    EXPECT_NEAR(agent.transform().position().y, 0.0f, 0.05f);
    scene->Destroy(agent.gameObject());
    Frames(1);
  }
}

TEST_F(NavigationTest, DisablingStopsAtOnceAndTheAgentNoLongerBlocks) {
  NavMeshAgent& walker = MakeAgent({-10, 0, 5}, "walker");
  ASSERT_TRUE(walker.SetDestination({10, 0, 5}));
  Frames(60);
  ASSERT_GT(glm::length(walker.velocity()), 1.0f);
  walker.SetEnabled(false);
  EXPECT_EQ(walker.velocity(), glm::vec3(0.0f));
  EXPECT_FALSE(walker.hasPath());
  const glm::vec3 held = walker.transform().position();
  Frames(30);
  EXPECT_EQ(walker.transform().position(), held);
  EXPECT_FALSE(walker.SetDestination({0, 0, 0}));

  // An agent crossing the spot of another, enabled and then disabled.
  for (bool enabled : {true, false}) {
    SCOPED_TRACE(enabled ? "blocker enabled" : "blocker disabled");
    NavMeshAgent& blocker = MakeAgent({0, 0, -5}, "blocker");
    NavMeshAgent& runner = MakeAgent({-6, 0, -5}, "runner");
    blocker.SetEnabled(enabled);
    const glm::vec3 stand = blocker.transform().position();
    ASSERT_TRUE(runner.SetDestination({6, 0, -5}));
    float sideways = 0.0f;
    for (int i = 0; i < 600 && runner.hasPath(); ++i) {
      engine.Frame(kFrame);
      sideways = std::max(sideways, std::abs(runner.transform().position().z + 5.0f));
    }
    if (enabled) {
      EXPECT_GT(sideways + glm::distance(blocker.transform().position(), stand), 0.3f);
    } else {
      EXPECT_LT(sideways, 1e-3f);
      EXPECT_EQ(blocker.transform().position(), stand);
    }
    scene->Destroy(blocker.gameObject());
    scene->Destroy(runner.gameObject());
    Frames(1);
  }

  // Destroyed while it walks: the crowd lets go of it.
  NavMeshAgent& doomed = MakeAgent({-10, 0, 0}, "doomed");
  ASSERT_TRUE(doomed.SetDestination({10, 0, 0}));
  Frames(10);
  const int before = NavigationWorld::Instance().agentCount();
  scene->Destroy(doomed.gameObject());
  Frames(10);
  EXPECT_EQ(NavigationWorld::Instance().agentCount(), before - 1);
}

TEST_F(NavigationTest, EnablingPlacesTheAgentOnTheNearestMeshPointWithItsStopCleared) {
  struct Case {
    glm::vec3 at;
    glm::vec3 placed;
  };
  // The mesh ends half an agent radius inside the 40 x 40 ground.
  for (Case c : {Case{{3, 2.5f, -4}, {3, 0, -4}}, Case{{23, 0, 0}, {19.5f, 0, 0}}}) {
    NavMeshAgent& agent = MakeAgent(c.at);
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_LT(glm::distance(agent.transform().position(), c.placed), 0.15f);
    scene->Destroy(agent.gameObject());
  }

  NavMeshAgent& agent = MakeAgent({0, 0, 0});
  agent.Stop();
  agent.gameObject().SetActive(false);
  agent.transform().SetPosition({5, 3, 5});
  agent.gameObject().SetActive(true);
  EXPECT_FALSE(agent.isStopped());
  EXPECT_LT(glm::distance(agent.transform().position(), glm::vec3(5, 0, 5)), 0.05f);
  ASSERT_TRUE(agent.SetDestination({-5, 0, 5}));
  Walk(agent);
  EXPECT_LT(glm::distance(agent.transform().position(), glm::vec3(-5, 0, 5)), 0.05f);
}

TEST_F(NavigationTest, NeverExceedsItsSpeedOrItsAcceleration) {
  for (float speed : {1.0f, 3.5f, 9.0f}) {
    SCOPED_TRACE("speed " + std::to_string(speed));
    NavMeshAgent& agent = MakeAgent({-15, 0, -2});
    agent.SetSpeed(speed);
    agent.SetAcceleration(8.0f);
    ASSERT_TRUE(agent.SetDestination({15, 0, 2}));
    engine.Frame(kFrame);
    EXPECT_LE(glm::length(agent.velocity()), 8.0f * kFrame + 1e-4f);
    float fastest = 0.0f;
    glm::vec3 last = agent.transform().position();
    for (int i = 0; i < 2000 && agent.hasPath(); ++i) {
      engine.Frame(kFrame);
      const glm::vec3 now = agent.transform().position();
      fastest = std::max(fastest, glm::distance(now, last));
      EXPECT_LE(glm::length(agent.velocity()), speed * 1.001f);
      last = now;
    }
    EXPECT_FALSE(agent.hasPath());
    EXPECT_LE(fastest, speed * kFrame * 1.001f);
    EXPECT_GE(fastest, speed * kFrame * 0.95f);
    scene->Destroy(agent.gameObject());
    Frames(1);
  }
}

TEST_F(NavigationTest, RadiusChangedAtRunTimeKeepsAgentsFurtherApart) {
  NavMeshAgent& a = MakeAgent({0, 0, 0}, "a");
  NavMeshAgent& b = MakeAgent({0.8f, 0, 0}, "b");
  a.SetRadius(0.3f);
  b.SetRadius(0.3f);
  Frames(30);
  EXPECT_NEAR(glm::distance(a.transform().position(), b.transform().position()), 0.8f, 1e-3f);

  a.SetRadius(1.0f);
  Frames(60);
  EXPECT_EQ(a.radius(), 1.0f);
  EXPECT_GE(glm::distance(a.transform().position(), b.transform().position()), 1.3f - 0.02f);
}

TEST_F(NavigationTest, ADenseCrowdOfLargeAgentsKeepsItsWalkersApart) {
  // Wandering as a swarm of the larger insects does, packed closer than they keep apart and
  // spread over more of the crowd's neighbour grid cells than its range holds.
  constexpr float kRadius = 1.45f;
  constexpr int kSide = 10;
  Random::Seed(3);
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < kSide * kSide; ++i) {
    const glm::vec3 at(float(i % kSide) - 4.5f, 0, float(i / kSide) - 4.5f);
    NavMeshAgent& a = MakeAgent(at * (2.0f * kRadius * 0.8f));
    a.SetRadius(kRadius);
    agents.push_back(&a);
  }
  int touching = 0, pairs = 0;
  for (int frame = 0; frame < 600; ++frame) {
    NavMeshAgent& a = *agents[size_t(frame) % agents.size()];
    a.SetDestination(a.transform().position() + Random::insideUnitSphere() * 8.0f);
    engine.Frame(kFrame);
    if (frame < 120 || frame % 10 != 0) continue;
    for (size_t i = 0; i < agents.size(); ++i) {
      for (size_t j = i + 1; j < agents.size(); ++j) {
        const glm::vec3 d = agents[i]->transform().position() - agents[j]->transform().position();
        ++pairs;
        if (glm::length(glm::vec2(d.x, d.z)) < 2.0f * kRadius * 0.8f) ++touching;
      }
    }
  }
  EXPECT_LT(touching, pairs / 1000) << touching << " of " << pairs;
}

TEST_F(NavigationTest, TurnsItsHeadingTowardsItsMotionAtItsAngularSpeed) {
  NavMeshAgent& agent = MakeAgent({0, 0, 0});
  agent.SetAngularSpeed(180.0f);
  // Tipped forward: the turn keeps the tip, only the heading changes.
  agent.transform().SetEulerAngles({20, 0, 0});
  ASSERT_TRUE(agent.SetDestination({10, 0, 0}));  // along +X, a quarter turn away

  float heading = Heading(agent.transform());
  for (int i = 0; i < 40; ++i) {
    engine.Frame(kFrame);
    const float now = Heading(agent.transform());
    EXPECT_LE(std::abs(now - heading), glm::radians(180.0f) * kFrame + 1e-4f);
    heading = now;
  }
  const glm::vec3 v = agent.velocity();
  const glm::vec3 f = agent.transform().forward();
  EXPECT_GT(glm::dot(glm::normalize(glm::vec2(f.x, f.z)), glm::normalize(glm::vec2(v.x, v.z))),
            0.999f);
  EXPECT_NEAR(agent.transform().eulerAngles().x, 20.0f, 0.01f);
  EXPECT_NEAR(agent.transform().eulerAngles().z, 0.0f, 0.01f);
}

TEST_F(NavigationTest, OutsideMovesOfTheObjectAreFollowed) {
  NavMeshBuildSettings walled = FlatGround(40);
  // A wall across the whole ground: the destination lies beyond reach on the other side.
  walled.obstacles.push_back(NavObstacle::Box({0, 1, 0}, {1, 2, 40}));
  ASSERT_TRUE(NavigationWorld::Build(walled));
  NavMeshAgent& agent = MakeAgent({-10, 0, 6});
  ASSERT_TRUE(agent.SetDestination({10, 0, 6}));
  Frames(30);

  // A nudge: the agent goes on from where it was put.
  const glm::vec3 p = agent.transform().position();
  agent.transform().SetPosition(p + glm::vec3(0, 0, 0.5f));
  engine.Frame(kFrame);
  EXPECT_GT(agent.transform().position().z, p.z + 0.4f);
  EXPECT_GT(agent.transform().position().x, p.x);

  // A jump across the wall: placed there, its path planned again from there.
  agent.transform().SetPosition({3, 0, -8});
  engine.Frame(kFrame);
  EXPECT_LT(glm::distance(agent.transform().position(), glm::vec3(3, 0, -8)), 0.2f);
  EXPECT_TRUE(agent.hasPath());
  Walk(agent);
  EXPECT_LT(glm::distance(agent.transform().position(), glm::vec3(10, 0, 6)), 0.05f);

  // Outside moves of the object while its agent is disabled are where it starts from.
  agent.SetEnabled(false);
  agent.transform().SetPosition({-3, 0, -8});
  agent.SetEnabled(true);
  EXPECT_LT(glm::distance(agent.transform().position(), glm::vec3(-3, 0, -8)), 0.01f);
}

TEST_F(NavigationTest, StopHaltsAtOnceAndResumeWalksOn) {
  NavMeshAgent& agent = MakeAgent({-10, 0, 0});
  ASSERT_TRUE(agent.SetDestination({10, 0, 0}));
  Frames(40);
  agent.Stop();
  EXPECT_TRUE(agent.isStopped());
  EXPECT_EQ(agent.velocity(), glm::vec3(0.0f));
  EXPECT_TRUE(agent.hasPath());
  const glm::vec3 held = agent.transform().position();
  Frames(20);
  EXPECT_EQ(agent.transform().position(), held);

  agent.Resume();
  Walk(agent);
  EXPECT_LT(glm::distance(agent.transform().position(), glm::vec3(10, 0, 0)), 0.05f);
}

TEST_F(NavigationTest, RebuildingPlacesAgentsAgainAndAFirstFrameBuildsTheDefault) {
  NavMeshAgent& agent = MakeAgent({0, 0, 0});
  NavMeshBuildSettings withBox = FlatGround(40);
  withBox.obstacles.push_back(NavObstacle::Box({0, 1, 0}, {4, 2, 4}));
  ASSERT_TRUE(NavigationWorld::Build(withBox));
  EXPECT_TRUE(agent.isOnNavMesh());
  const glm::vec3 moved = agent.transform().position();
  EXPECT_GE(std::max(std::abs(moved.x), std::abs(moved.z)), 2.0f);

  // The drawn edges stay on the ground and off the box.
  const std::vector<NavDebugLine> lines = NavigationWorld::Instance().DebugLines();
  ASSERT_FALSE(lines.empty());
  int outline = 0;
  for (const NavDebugLine& l : lines) {
    for (glm::vec3 p : {l.from, l.to}) {
      EXPECT_LE(std::max(std::abs(p.x), std::abs(p.z)), 20.0f);
      EXPECT_GE(std::max(std::abs(p.x), std::abs(p.z)), 2.0f);
    }
    outline += l.outline;
  }
  EXPECT_GE(outline, 8);  // round the ground and round the box

  NavigationWorld::Instance().Clear();
  EXPECT_FALSE(agent.isOnNavMesh());
  agent.transform().SetPosition({40, 0, 0});
  engine.Frame(kFrame);
  ASSERT_TRUE(NavigationWorld::Instance().hasMesh());
  EXPECT_TRUE(agent.isOnNavMesh());
  EXPECT_NEAR(agent.transform().position().x, 40.0f, 0.05f);  // inside the 100 x 100 default
  EXPECT_TRUE(agent.SetDestination({-45, 0, 45}));
}

// A level that swaps one ground for another at run time (its first phase's lawn for its second
// phase's arena, each with its own obstacles): the mesh built for the scene follows the switch
// at the next frame, and only builds again when the walkable ground really changed.
TEST_F(NavigationTest, SceneMeshFollowsSurfacesAndObstaclesSwitchedOnAndOff) {
  auto makeRoot = [&](const char* name, glm::vec3 at, bool active, bool withRock) {
    GameObject& root = scene->CreateGameObject(name);
    root.transform().SetPosition(at);
    root.AddComponent<NavMeshSurface>().size = {20, 20};
    if (withRock) {
      GameObject& rock = scene->CreateGameObject("rock", &root.transform());
      rock.transform().SetLocalPosition({0, 1, 0});
      rock.AddComponent<NavMeshObstacle>().size = {4, 2, 4};
    }
    root.SetActive(active);
    return &root;
  };
  GameObject* first = makeRoot("first", {0, 0, 0}, true, true);
  GameObject* second = makeRoot("second", {60, 0, 0}, false, false);
  ASSERT_TRUE(NavigationWorld::BuildForScene(*scene));
  // Enabling what the load already built from changes nothing.
  EXPECT_FALSE(NavigationWorld::Instance().RebuildIfGroundChanged());

  auto onMesh = [](glm::vec3 p) {
    glm::vec3 hit;
    return NavigationWorld::Instance().SamplePosition(p, {0.3f, 1.0f, 0.3f}, &hit) &&
           glm::distance(glm::vec2(hit.x, hit.z), glm::vec2(p.x, p.z)) < 0.05f;
  };
  EXPECT_TRUE(onMesh({5, 0, 5}));
  EXPECT_FALSE(onMesh({0, 0, 0}));  // under the rock
  EXPECT_FALSE(onMesh({60, 0, 0}));

  NavMeshAgent& agent = MakeAgent({64, 0, 4});
  first->SetActive(false);
  second->SetActive(true);
  engine.Frame(kFrame);
  EXPECT_FALSE(onMesh({5, 0, 5}));
  EXPECT_TRUE(onMesh({60, 0, 0}));
  EXPECT_TRUE(agent.isOnNavMesh());
  EXPECT_TRUE(agent.SetDestination({55, 0, -5}));

  // Switched off and on again within a frame: the same ground, no new build.
  second->SetActive(false);
  second->SetActive(true);
  EXPECT_FALSE(NavigationWorld::Instance().RebuildIfGroundChanged());

  // A mesh built straight from settings does not follow the scene.
  ASSERT_TRUE(NavigationWorld::Build(FlatGround(10)));
  second->SetActive(false);
  engine.Frame(kFrame);
  EXPECT_TRUE(onMesh({0, 0, 0}));
}

TEST_F(NavigationTest, BadBuildSettingsLogOneLineAndLeaveNoMesh) {
  NavMeshAgent& agent = MakeAgent({0, 0, 0});
  struct Case {
    const char* name;
    NavMeshBuildSettings settings;
  };
  NavMeshBuildSettings zeroCell = FlatGround(40);
  zeroCell.cellSize = 0.0f;
  NavMeshBuildSettings flatPoint;
  flatPoint.ground.push_back(NavGround::Centred({0, 0, 0}, {0, 0}));
  NavMeshBuildSettings huge = FlatGround(100000);
  NavMeshBuildSettings covered = FlatGround(10);
  covered.obstacles.push_back(NavObstacle::Box({0, 0, 0}, {20, 2, 20}));
  NavMeshBuildSettings notANumber = FlatGround(10);
  notANumber.ground[0].corners[2].x = std::nanf("");
  for (const Case& c :
       {Case{"zero cell", zeroCell}, Case{"no area", flatPoint}, Case{"too many cells", huge},
        Case{"all covered", covered}, Case{"not a number", notANumber}}) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    EXPECT_FALSE(NavigationWorld::Build(c.settings));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("Navigation mesh not built: ", 0), 0u) << log.lines()[0];
    EXPECT_FALSE(NavigationWorld::Instance().hasMesh());
    EXPECT_FALSE(agent.SetDestination({1, 0, 1}));
    Frames(2);  // no default replaces a failed build
    EXPECT_FALSE(NavigationWorld::Instance().hasMesh());
    EXPECT_EQ(agent.velocity(), glm::vec3(0.0f));
  }
}

TEST_F(NavigationTest, ACrowdBeyondItsFirstCapacityGrowsAndRunsTheSameEveryTime) {
  auto run = [&] {
    Random::Seed(7);
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 300; ++i) {
      agents.push_back(&MakeAgent({Random::Range(-18.0f, 18.0f), 0, Random::Range(-18.0f, 18.0f)}));
    }
    EXPECT_GT(NavigationWorld::Instance().crowdCapacity(), 256);
    for (int frame = 0; frame < 240; ++frame) {
      NavMeshAgent& a = *agents[size_t(frame) % agents.size()];
      a.SetDestination(a.transform().position() + Random::insideUnitSphere() * 8.0f);
      engine.Frame(kFrame);
    }
    std::vector<glm::vec3> out;
    for (NavMeshAgent* a : agents) {
      EXPECT_TRUE(a->isOnNavMesh());
      out.push_back(a->transform().position());
      scene->Destroy(a->gameObject());
    }
    engine.Frame(kFrame);
    return out;
  };
  const std::vector<glm::vec3> first = run();
  ASSERT_TRUE(NavigationWorld::Build(FlatGround(40)));
  EXPECT_EQ(run(), first);
}

TEST_F(NavigationTest, AnUpdateFocusMovesFarAgentsInCoarserStepsToTheSameArrivals) {
  struct Walker {
    const char* name;
    glm::vec3 from, to;
    int interval;  // at the start, with the focus set
  };
  // Near and apart (beyond the crowd's neighbour range of 6 from every other), a mid-band walk,
  // two far ones, and one from far away into the near radius.
  const std::vector<Walker> walkers = {
      {"near", {-4, 0, -4}, {4, 0, -4}, 1},    {"mid", {12, 0, -6}, {12, 0, 6}, 2},
      {"far", {-30, 0, -30}, {-20, 0, 30}, 4}, {"far standing", {30, 0, -30}, {30, 0, -30}, 4},
      {"incoming", {30, 0, 25}, {3, 0, 5}, 4},
  };
  struct Run {
    std::vector<std::vector<glm::vec3>> tracks;
    std::vector<int> arrivals;  // the frame each reached its destination
    std::vector<int> moves;     // frames in which its object moved
  };
  auto run = [&](bool focused) {
    // A fresh scene each time: its navigation counts frames from its first.
    SceneManager::Instance().LoadSceneNow(0);
    scene = SceneManager::Instance().activeScene();
    EXPECT_TRUE(NavigationWorld::Build(FlatGround(80)));
    NavigationWorld& world = NavigationWorld::Instance();
    if (focused) {
      world.SetUpdateFocus({{0, 0, 0}, 8.0f, 16.0f, 2, 4});
    } else {
      world.ClearUpdateFocus();
    }
    std::vector<NavMeshAgent*> agents;
    for (const Walker& w : walkers) {
      agents.push_back(&MakeAgent(w.from, w.name));
      if (w.to != w.from) {
        EXPECT_TRUE(agents.back()->SetDestination(w.to));
      }
    }
    Run out;
    out.tracks.resize(walkers.size());
    out.arrivals.assign(walkers.size(), -1);
    out.moves.assign(walkers.size(), 0);
    for (int frame = 0; frame < 2400; ++frame) {
      engine.Frame(kFrame);
      for (size_t i = 0; i < agents.size(); ++i) {
        const glm::vec3 at = agents[i]->transform().position();
        if (!out.tracks[i].empty() && at != out.tracks[i].back()) ++out.moves[i];
        out.tracks[i].push_back(at);
        if (frame == 0 && focused) {
          EXPECT_EQ(agents[i]->updateInterval(), walkers[i].interval) << walkers[i].name;
        }
        if (out.arrivals[i] < 0 && !agents[i]->hasPath()) out.arrivals[i] = frame;
      }
    }
    return out;
  };

  const Run full = run(false);
  const Run coarse = run(true);
  EXPECT_EQ(run(true).tracks, coarse.tracks);  // the same frames, the same schedule
  EXPECT_EQ(coarse.tracks[0], full.tracks[0]) << "the near agent moves exactly as without focus";
  for (size_t i = 1; i < walkers.size(); ++i) {
    SCOPED_TRACE(walkers[i].name);
    ASSERT_GE(coarse.arrivals[i], 0);
    EXPECT_LE(glm::distance(coarse.tracks[i].back(), walkers[i].to), 0.03f);
    EXPECT_LE(glm::distance(coarse.tracks[i].back(), full.tracks[i].back()), 0.03f);
    // At the same speed; only its last slowing down, in steps of four frames, ends a few frames
    // early.
    EXPECT_NEAR(coarse.arrivals[i], full.arrivals[i], 15);
  }
  // Written only in the frames the crowd moves it; once near, every frame.
  EXPECT_LE(coarse.moves[1], full.moves[1] / 2 + 1);
  EXPECT_LE(coarse.moves[2], full.moves[2] / 4 + 1);
  EXPECT_EQ(coarse.moves[3], 0);
  const auto& incoming = coarse.tracks[4];
  int lastSkip = 0;
  for (size_t f = 1; f < incoming.size(); ++f) {
    if (incoming[f] == incoming[f - 1] && coarse.arrivals[4] > int(f)) lastSkip = int(f);
  }
  const glm::vec3 skippedAt = incoming[size_t(lastSkip)];
  EXPECT_GT(glm::length(glm::vec2(skippedAt.x, skippedAt.z)), 8.0f - 0.1f);
}

TEST_F(NavigationTest, AnUpdateFocusKeepsItsBandsInOrderAndItsIntervalsInRange) {
  NavigationWorld& world = NavigationWorld::Instance();
  world.SetUpdateFocus({{0, 0, 0}, 10.0f, 4.0f, 0, 100});
  NavMeshAgent& inside = MakeAgent({9, 0, 0});
  NavMeshAgent& outside = MakeAgent({0, 0, -15});
  Frames(1);
  EXPECT_EQ(inside.updateInterval(), 1);
  EXPECT_EQ(outside.updateInterval(), CrowdSchedule::kMaxInterval);
  world.ClearUpdateFocus();
  Frames(1);
  EXPECT_EQ(outside.updateInterval(), 1);
}

}  // namespace
}  // namespace platform
