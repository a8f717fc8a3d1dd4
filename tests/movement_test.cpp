// The hole's movement input in a real session: the floating joystick (base, knob, rim, creeping
// base), the movement vector relative to the camera's heading, the hole's movement step (the
// frame time entering twice, the glide after release, the end of control), the pointer relay to
// the event hub, and the second mover with its joystick widget.

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtx/string_cast.hpp>

#include "app/game_session.h"
#include "game_flow/event_manager.h"
#include "game_flow/game_manager.h"
#include "hole/fixed_joystick.h"
#include "hole/input_handler.h"
#include "hole/joystick_controller.h"
#include "hole/player.h"
#include "hole/player_controller.h"
#include "hole/player_input.h"
#include "platform/input.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/scene_loading.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "tests/support/temp_dir.h"

namespace {

using game::FixedJoystick;
using game::GameManager;
using game::InputHandler;
using game::JoystickController;
using game::Player;
using game::PlayerController;
using game::PlayerInput;
using platform::GameObject;
using platform::Image;
using platform::RectTransform;
using platform::Scene;

constexpr double k60 = 1.0 / 60.0;
constexpr double k30 = 1.0 / 30.0;

using testing_support::TempDir;

// What the tests reach into; the objects live as long as the session's scene.
struct Level {
  Player* player = nullptr;
  PlayerInput* input = nullptr;
  JoystickController* stick = nullptr;
  Image* base = nullptr;
  Image* knob = nullptr;
  GameObject* rig = nullptr;
  GameManager* manager = nullptr;
  platform::Button* startButton = nullptr;
  // The second mover's scene.
  FixedJoystick* fixed = nullptr;
  RectTransform* ring = nullptr;
  RectTransform* handle = nullptr;
  PlayerController* mover = nullptr;
};

RectTransform& AddRect(GameObject& o, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 size,
                       glm::vec2 position = glm::vec2(0.0f)) {
  auto& rt = o.AddComponent<RectTransform>();
  rt.SetAnchors(anchorMin, anchorMax);
  rt.SetSizeDelta(size);
  rt.SetAnchoredPosition(position);
  return rt;
}

// A level as the level scenes lay it out: the HUD canvas holds the full-screen touch area
// first, the joystick base over it and a button over both; the hole carries its input; the game
// manager knows the hole; the camera sits pitched down in a rig with a second node.
void BuildLevel(Scene& s, Level& l) {
  auto& hud = s.CreateGameObject("hud");
  hud.AddComponent<platform::Canvas>();
  auto& area = s.CreateGameObject("touchArea", &hud.transform());
  AddRect(area, {0, 0}, {1, 1}, {0, 0});
  area.AddComponent<Image>().color.a = 0.0f;
  area.AddComponent<InputHandler>();

  auto& base = s.CreateGameObject("joystickBase", &hud.transform());
  AddRect(base, {0, 0}, {0, 0}, {260, 260});
  l.base = &base.AddComponent<Image>();
  l.base->raycastTarget = false;
  auto& knob = s.CreateGameObject("joystickKnob", &base.transform());
  AddRect(knob, {0.5f, 0.5f}, {0.5f, 0.5f}, {110, 110});
  l.knob = &knob.AddComponent<Image>();
  l.knob->raycastTarget = false;
  base.SetActive(false);

  auto& button = s.CreateGameObject("startButton", &hud.transform());
  AddRect(button, {0, 0}, {0, 0}, {400, 150}, {540, 200});
  button.AddComponent<Image>();
  l.startButton = &button.AddComponent<platform::Button>();

  auto& rig = s.CreateGameObject("cameraRig");
  l.rig = &rig;
  auto& cam = s.CreateGameObject("mainCamera", &rig.transform());
  cam.SetTag("MainCamera");
  cam.transform().SetLocalPosition({0, 10, -10});
  cam.transform().SetLocalEulerAngles({45, 0, 0});
  cam.AddComponent<platform::Camera>();
  s.CreateGameObject("rigNode", &rig.transform());

  auto& hole = s.CreateGameObject("hole");
  l.player = &hole.AddComponent<Player>();
  l.input = &hole.AddComponent<PlayerInput>();

  auto& gm = s.CreateGameObject("gameManager");
  l.manager = &gm.AddComponent<GameManager>();
  l.manager->player = l.player;

  auto& joystick = s.CreateGameObject("joystick");
  l.stick = &joystick.AddComponent<JoystickController>();
  l.stick->joystickImage = l.base;
  l.stick->joystick = l.knob;
  l.stick->max = 100.0f;
  l.stick->minToMoveJoystick = 150.0f;
  l.stick->sensitivity = 0.01f;
}

// The second mover: a full-screen joystick widget whose ring starts hidden, and a mover turned
// by 90 degrees so that its own axes are not the world's.
void BuildMover(Scene& s, Level& l) {
  auto& canvas = s.CreateGameObject("canvas");
  canvas.AddComponent<platform::Canvas>();
  auto& area = s.CreateGameObject("stickArea", &canvas.transform());
  AddRect(area, {0, 0}, {1, 1}, {0, 0});
  area.AddComponent<Image>().color.a = 0.0f;
  auto& ring = s.CreateGameObject("ring", &area.transform());
  l.ring = &AddRect(ring, {0, 0}, {0, 0}, {200, 200});
  ring.AddComponent<Image>().raycastTarget = false;
  auto& handle = s.CreateGameObject("handle", &ring.transform());
  l.handle = &AddRect(handle, {0.5f, 0.5f}, {0.5f, 0.5f}, {80, 80});
  handle.AddComponent<Image>().raycastTarget = false;
  ring.SetActive(false);
  l.fixed = &area.AddComponent<FixedJoystick>();
  l.fixed->background = l.ring;
  l.fixed->handle = l.handle;

  auto& mover = s.CreateGameObject("mover");
  mover.transform().SetLocalEulerAngles({0, 90, 0});
  l.mover = &mover.AddComponent<PlayerController>();
  l.mover->_currentSpeed = 3.0f;
}

class MovementSession {
 public:
  enum SceneKind { kLevel = 0, kMover = 1 };

  explicit MovementSession(SceneKind kind = kLevel) {
    app::Options options;
    options.dataDir = dir_.path;
    options.scene = kind;
    app::SessionExtras extras;
    extras.buildList =
        std::vector<platform::SceneEntry>{{"level", [this](Scene& s) { BuildLevel(s, l); }},
                                          {"mover", [this](Scene& s) { BuildMover(s, l); }}};
    extras.inputSource = [this](platform::InputState& in) {
      if (feed_) feed_(in);
      feed_ = nullptr;
    };
    std::string error;
    int code = 0;
    session_ = app::GameSession::Create(options, error, code, std::move(extras));
    EXPECT_TRUE(session_) << error;
  }

  void Frame(double dt = k60, std::function<void(platform::InputState&)> feed = {}) {
    feed_ = std::move(feed);
    session_->Frame(dt);
  }
  void Down(glm::vec2 p, double dt = k60) {
    Frame(dt, [p](platform::InputState& in) { in.PointerDown(p); });
  }
  void Move(glm::vec2 p, double dt = k60) {
    Frame(dt, [p](platform::InputState& in) { in.PointerMove(p); });
  }
  void Up(double dt = k60) {
    Frame(dt, [](platform::InputState& in) { in.PointerUp(); });
  }
  void Tap(glm::vec2 p) {
    Frame(k60, [p](platform::InputState& in) {
      in.PointerDown(p);
      in.PointerUp();
    });
  }
  void Frames(int n, double dt = k60) {
    for (int i = 0; i < n; ++i) Frame(dt);
  }

  // Play starts as the level starts it: the hole comes under control and its movement step runs.
  void StartControl(float moveSpeed) {
    l.player->moveSpeed = moveSpeed;
    game::EventManager::LevelStarted.Raise();
    EXPECT_TRUE(l.player->_isGameRunning && l.player->_canControl);
  }
  glm::vec3 holePosition() const { return l.player->transform().position(); }

  Level l;

 private:
  TempDir dir_;
  std::unique_ptr<app::GameSession> session_;
  std::function<void(platform::InputState&)> feed_;
};

void ExpectNear(glm::vec3 got, glm::vec3 want, float tolerance, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, tolerance) << what;
  EXPECT_NEAR(got.y, want.y, tolerance) << what;
  EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

glm::vec3 KnobLocal(const Level& l) {
  return l.knob->transform().localPosition();
}
glm::vec3 BasePosition(const Level& l) {
  return l.base->transform().position();
}

// --- The floating joystick --------------------------------------------------------------------

TEST(FloatingJoystick, TapShowsTheBaseAtTheFingerMovesNothingAndHidesOnRelease) {
  const glm::vec2 finger{300, 500};
  for (bool sameFrame : {false, true}) {
    SCOPED_TRACE(sameFrame ? "down and up in one frame" : "held, then released");
    MovementSession s;
    s.StartControl(5.0f);
    const glm::vec3 start = s.holePosition();
    if (sameFrame) {
      s.Tap(finger);
    } else {
      s.Down(finger);
      EXPECT_TRUE(s.l.base->gameObject().activeSelf());
      s.Frames(3);
      EXPECT_TRUE(s.l.base->gameObject().activeSelf());
      s.Up();
    }
    EXPECT_EQ(BasePosition(s.l), glm::vec3(finger, 0.0f));
    EXPECT_EQ(KnobLocal(s.l), glm::vec3(0.0f));
    EXPECT_EQ(s.l.player->_movement, glm::vec3(0.0f));
    EXPECT_FALSE(s.l.base->gameObject().activeSelf());
    s.Frames(2);
    EXPECT_EQ(s.holePosition(), start);
  }
}

// A finger on a fire button in phase two, or on the start button before play, is no drag: it
// must not pop a steering ring over the button.
TEST(FloatingJoystick, AFingerShowsNoRingWhileTheHoleIsNotSteered) {
  for (bool afterPlay : {false, true}) {
    SCOPED_TRACE(afterPlay ? "phase two" : "before play");
    MovementSession s;
    if (afterPlay) {
      s.StartControl(5.0f);
      s.l.player->SecondPhase();
      s.Frame();
    }
    s.Down({300, 500});
    s.Frames(2);
    EXPECT_FALSE(s.l.base->gameObject().activeSelf());
    s.Up();
  }
}

TEST(FloatingJoystick, KnobStopsOnTheRimAndTheVectorKeepsItsDirection) {
  // max 100 and sensitivity 0.01: the knob follows the finger up to 100 units away.
  struct Case {
    const char* what;
    glm::vec2 drag;
    float inputSensitivity;
    glm::vec3 knob;
    glm::vec3 movement;  // knob x sensitivity x 1/60 on the ground, capped at length 1
  };
  for (const Case& c : {
           Case{"inside the rim", {30, 40}, 0.6f, {30, 40, 0}, {0.3f, 0, 0.4f}},
           Case{"beyond the rim", {300, 400}, 0.3f, {60, 80, 0}, {0.3f, 0, 0.4f}},
           Case{"beyond the rim, vector capped", {-900, 0}, 1.2f, {-100, 0, 0}, {-1, 0, 0}},
           Case{"down-left beyond the rim", {-240, -70}, 0.6f, {-96, -28, 0}, {-0.96f, 0, -0.28f}},
       }) {
    SCOPED_TRACE(c.what);
    MovementSession s;
    s.l.input->sensitivity = c.inputSensitivity;
    const glm::vec2 press{500, 800};
    s.Down(press);
    s.Move(press + c.drag);
    ExpectNear(KnobLocal(s.l), c.knob, 1e-3f, "knob");
    ExpectNear(s.l.player->_movement, c.movement, 1e-5f, "movement");
  }
}

// Pointer positions at the ends of the float range (or not numbers at all, from a broken device)
// never make the knob, the base, the movement vector or the hole non-finite.
TEST(FloatingJoystick, PointersAtTheEdgesOfFloatNeverGiveANonFiniteVector) {
  constexpr float kBig = std::numeric_limits<float>::max();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  auto finite = [](glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
  };
  struct Case {
    const char* what;
    glm::vec2 down, move;
  };
  for (const Case& c : {Case{"from +max to -max", {kBig, kBig}, {-kBig, -kBig}},
                        Case{"from -max to +max on one axis", {-kBig, 0}, {kBig, 0}},
                        Case{"to infinity", {500, 800}, {INFINITY, -INFINITY}},
                        Case{"to not a number", {500, 800}, {nan, 3}}}) {
    SCOPED_TRACE(c.what);
    MovementSession s;
    s.StartControl(5.0f);
    s.Down(c.down);
    s.Move(c.move);
    s.Frames(3);
    EXPECT_TRUE(finite(KnobLocal(s.l))) << glm::to_string(KnobLocal(s.l));
    EXPECT_LE(glm::length(KnobLocal(s.l)), 100.0f + 1e-3f);
    EXPECT_TRUE(finite(BasePosition(s.l))) << glm::to_string(BasePosition(s.l));
    EXPECT_TRUE(finite(s.l.player->_movement)) << glm::to_string(s.l.player->_movement);
    EXPECT_TRUE(finite(s.holePosition())) << glm::to_string(s.holePosition());
  }
}

TEST(FloatingJoystick, BaseCreepsAfterARunawayFingerAndTheReferenceJumpsToIt) {
  MovementSession s;
  const float reach = s.l.stick->minToMoveJoystick;
  // At 100 frames a second the 0.02 s creep is half done after one frame.
  s.Down({500, 500}, 0.01);
  s.Move({700, 500}, 0.01);
  EXPECT_EQ(s.l.stick->firstMousePosition, glm::vec3(500, 500, 0));
  ExpectNear(KnobLocal(s.l), {100, 0, 0}, 1e-3f, "knob on the rim");
  ExpectNear(BasePosition(s.l), {510, 500, 0}, 1e-3f, "halfway through a tenth of 200");
  // Back within reach: no new creep, the first one ends at a tenth of the offset; the knob is
  // measured from the reference point, which stays at the base's old place.
  s.Move({530, 500}, 0.01);
  ExpectNear(BasePosition(s.l), {520, 500, 0}, 1e-3f, "creep done");
  EXPECT_EQ(s.l.stick->firstMousePosition, glm::vec3(500, 500, 0));
  ExpectNear(KnobLocal(s.l), {30, 0, 0}, 1e-3f, "knob from the reference point");

  // A finger far away: the base follows every frame until it is within reach, and each frame the
  // reference point is where the base stood when the frame began.
  // The first of these creeps is a tenth of the finger's offset from the old reference point
  // (500, 500), not from the base; 5/6 of it is done after a 1/60 s frame.
  const glm::vec3 finger(900, 1300, 0);
  s.Move(glm::vec2(finger));
  ExpectNear(BasePosition(s.l), glm::vec3(520, 500, 0) + glm::vec3(40, 80, 0) * (5.0f / 6.0f),
             1e-3f, "first runaway creep");
  glm::vec3 before = BasePosition(s.l);
  for (int frame = 0; frame < 120; ++frame) {
    s.Frame();
    const glm::vec3 now = BasePosition(s.l);
    if (glm::distance(before, finger) >= reach) {
      EXPECT_EQ(s.l.stick->firstMousePosition, before) << "frame " << frame;
      EXPECT_LT(glm::distance(now, finger), glm::distance(before, finger)) << "frame " << frame;
    }
    before = now;
  }
  const float left = glm::distance(BasePosition(s.l), finger);
  EXPECT_LT(left, reach);
  EXPECT_GT(left, reach - 20.0f);
  // It crept along the line towards the finger, and the knob still points at the finger.
  const glm::vec3 towards = glm::normalize(finger - glm::vec3(520, 500, 0));
  ExpectNear(glm::normalize(BasePosition(s.l) - glm::vec3(520, 500, 0)), towards, 1e-2f, "line");
  ExpectNear(glm::normalize(KnobLocal(s.l)), towards, 1e-2f, "knob direction");
  s.Frames(3);
  EXPECT_EQ(glm::distance(BasePosition(s.l), finger), left) << "stands once within reach";
}

// --- The movement vector and the movement step -----------------------------------------------

TEST(HoleMovement, DragUpMovesAlongTheCameraHeading) {
  struct Case {
    float yaw;
    glm::vec2 drag;
    glm::vec3 direction;
  };
  const float h = std::sqrt(0.5f);
  for (const Case& c : {
           Case{0, {0, 60}, {0, 0, 1}},
           Case{0, {60, 0}, {1, 0, 0}},
           Case{90, {0, 60}, {1, 0, 0}},
           Case{90, {60, 0}, {0, 0, -1}},
           Case{180, {0, -60}, {0, 0, 1}},
           Case{-45, {0, 60}, {-h, 0, h}},
       }) {
    SCOPED_TRACE("yaw " + std::to_string(c.yaw));
    MovementSession s;
    s.l.rig->transform().SetLocalEulerAngles({0, c.yaw, 0});
    s.l.input->sensitivity = 0.6f;
    s.StartControl(5.0f);
    const glm::vec3 start = s.holePosition();
    s.Down({540, 900});
    s.Move(glm::vec2{540, 900} + c.drag);
    s.Frames(10);
    const glm::vec3 moved = s.holePosition() - start;
    EXPECT_EQ(moved.y, 0.0f);
    ExpectNear(glm::normalize(moved), c.direction, 1e-4f, "direction");
  }
}

TEST(HoleMovement, FrameTimeEntersTwice) {
  // Per frame the hole moves by capped(knob x sensitivity x dt) x moveSpeed x dt: at half the
  // frame rate a small drag moves it four times as far per frame, twice as far per second.
  struct Case {
    const char* what;
    double dt;
    glm::vec2 drag;
    float inputSensitivity;
    float moveSpeed;
    glm::vec3 perFrame;
  };
  for (const Case& c : {
           Case{"60 fps", k60, {15, 20}, 0.6f, 5.0f, {0.0125f, 0, 1.0f / 60}},
           Case{"30 fps", k30, {15, 20}, 0.6f, 5.0f, {0.05f, 0, 1.0f / 15}},
           Case{"30 fps, vector capped", k30, {300, 400}, 1.2f, 5.0f, {0.1f, 0, 0.4f / 3}},
           // The level scenes' values: a full drag moves the hole moveSpeed units a second.
           Case{"scene values, full drag, 60 fps", k60, {0, 400}, 0.6f, 6.0f, {0, 0, 0.1f}},
           Case{"scene values, full drag, 30 fps", k30, {0, 400}, 0.6f, 6.0f, {0, 0, 0.2f}},
       }) {
    SCOPED_TRACE(c.what);
    MovementSession s;
    s.l.input->sensitivity = c.inputSensitivity;
    s.StartControl(c.moveSpeed);
    s.Down({540, 600}, c.dt);
    s.Move(glm::vec2{540, 600} + c.drag, c.dt);
    for (int frame = 0; frame < 3; ++frame) {
      const glm::vec3 before = s.holePosition();
      s.Frame(c.dt);
      ExpectNear(s.holePosition() - before, c.perFrame, 1e-5f, "frame " + std::to_string(frame));
    }
  }
}

TEST(HoleMovement, GlidesAfterReleaseAndStopsExactly) {
  struct Case {
    double dt;
    float moveSpeed;  // moveSpeed x dt is the ratio from one glide frame to the next
  };
  for (const Case& c : {Case{k60, 6.0f}, Case{k30, 15.0f}}) {
    const float ratio = c.moveSpeed * static_cast<float>(c.dt);
    SCOPED_TRACE("ratio " + std::to_string(ratio));
    MovementSession s;
    s.l.input->sensitivity = 0.6f;
    s.StartControl(c.moveSpeed);
    s.Down({540, 600}, c.dt);
    s.Move({570, 640}, c.dt);
    s.Frame(c.dt);
    glm::vec3 last = s.l.player->_movement;
    ASSERT_GT(glm::length(last), 0.0f);
    s.Up(c.dt);
    int glideFrames = 0;
    bool stopped = false;
    for (int frame = 0; frame < 40 && !stopped; ++frame) {
      if (frame > 0) s.Frame(c.dt);
      const glm::vec3 now = s.l.player->_movement;
      if (glm::length(last) <= 0.00001f) {
        EXPECT_EQ(now, glm::vec3(0.0f)) << "the step after a displacement of at most 0.00001";
        stopped = true;
      } else {
        ExpectNear(now, last * ratio, glm::length(last) * ratio * 1e-4f,
                   "glide frame " + std::to_string(frame));
        ++glideFrames;
      }
      last = now;
    }
    ASSERT_TRUE(stopped);
    EXPECT_GT(glideFrames, 2);
    const glm::vec3 rest = s.holePosition();
    s.Frames(5, c.dt);
    EXPECT_EQ(s.holePosition(), rest);
  }
}

TEST(HoleMovement, StopAndSecondPhaseEndTheStepAndHideTheJoystickUnderAHeldFinger) {
  struct Case {
    const char* what;
    std::function<void(Level&)> end;
  };
  for (const Case& c : {
           Case{"Stop", [](Level& l) { l.player->Stop(); }},
           Case{"SecondPhase", [](Level& l) { l.player->SecondPhase(); }},
           Case{"the game manager's phase change", [](Level& l) { l.manager->ToNextPhase(); }},
       }) {
    SCOPED_TRACE(c.what);
    MovementSession s;
    s.l.input->sensitivity = 0.6f;
    s.StartControl(5.0f);
    s.Down({540, 600});
    s.Move({570, 640});
    s.Frames(2);
    ASSERT_NE(s.holePosition(), glm::vec3(0.0f));
    EXPECT_EQ(s.l.player->runningSequenceCount(), 1);

    c.end(s.l);
    const glm::vec3 stopped = s.holePosition();
    s.Frame();
    EXPECT_EQ(s.l.player->runningSequenceCount(), 0);
    s.Move({480, 520});
    s.Frames(3);
    EXPECT_EQ(s.holePosition(), stopped);
    // The ring goes with the control, though the finger is still down.
    EXPECT_FALSE(s.l.base->gameObject().activeSelf());
    ExpectNear(KnobLocal(s.l), {-60, -80, 0}, 1e-3f, "knob still follows");
    EXPECT_GT(glm::length(s.l.player->_movement), 0.0f) << "the vector is still written";
  }
}

// --- Pointer relay ----------------------------------------------------------------------------

struct RelayCounts {
  static inline int down = 0, drag = 0, up = 0, clicks = 0;
  static void Down() { ++down; }
  static void Drag() { ++drag; }
  static void Up() { ++up; }
  static void Click() { ++clicks; }
  RelayCounts() {
    down = drag = up = clicks = 0;
    game::EventManager::OnPointerDown.Add(&Down);
    game::EventManager::OnPointerDrag.Add(&Drag);
    game::EventManager::OnPointerUp.Add(&Up);
  }
  ~RelayCounts() {
    game::EventManager::OnPointerDown.Remove(&Down);
    game::EventManager::OnPointerDrag.Remove(&Drag);
    game::EventManager::OnPointerUp.Remove(&Up);
  }
};

TEST(PointerRelay, TouchAreaRaisesTheThreeEventsAndButtonsKeepTheirTaps) {
  MovementSession s;
  RelayCounts counts;
  s.l.startButton->onClick.Add(&RelayCounts::Click);
  PlayerInput& input = *s.l.input;

  s.Down({300, 900});
  EXPECT_EQ(counts.down, 1);
  EXPECT_TRUE(input._isPressing);
  EXPECT_EQ(input._firstMousePosition, glm::vec2(300, 900));
  s.Move({320, 950});
  s.Frame();  // no movement, no drag
  s.Move({340, 1000});
  EXPECT_EQ(counts.drag, 2);
  s.Up();
  EXPECT_EQ(counts.up, 1);
  EXPECT_FALSE(input._isPressing);

  // The start button lies over the touch area: its tap is its own.
  s.Tap({540, 200});
  EXPECT_EQ(counts.clicks, 1);
  EXPECT_EQ(counts.down, 1);
  EXPECT_EQ(counts.up, 1);

  // A disabled PlayerInput no longer listens.
  input.SetEnabled(false);
  s.Down({600, 1200});
  EXPECT_EQ(counts.down, 2);
  EXPECT_FALSE(input._isPressing);
  EXPECT_EQ(input._firstMousePosition, glm::vec2(300, 900));
  s.Up();
}

// --- The second mover -------------------------------------------------------------------------

TEST(SecondMover, MovesAtExactlyItsSpeedAlongItsOwnAxesWhileOffCentre) {
  struct Case {
    const char* what;
    glm::vec2 drag;
    glm::vec3 direction;  // the mover is turned by 90 degrees: its X is world -Z, its Z world X
  };
  const float h = std::sqrt(0.5f);
  for (const Case& c : {
           Case{"a little right", {10, 0}, {0, 0, -1}},
           Case{"far up, beyond the rim", {0, 500}, {1, 0, 0}},
           Case{"up-left", {-30, 30}, {h, 0, h}},
       }) {
    SCOPED_TRACE(c.what);
    MovementSession s(MovementSession::kMover);
    Level& l = s.l;
    auto position = [&] { return l.mover->transform().position(); };
    s.Frames(5);
    EXPECT_EQ(position(), glm::vec3(0.0f)) << "no press";

    const glm::vec2 press{400, 600};
    s.Down(press);
    EXPECT_TRUE(l.ring->gameObject().activeSelf());
    EXPECT_EQ(l.ring->transform().position(), glm::vec3(press, 0.0f));
    s.Frames(5);
    EXPECT_EQ(position(), glm::vec3(0.0f)) << "centred under the finger";

    s.Move(press + c.drag);
    const glm::vec3 from = position();
    s.Frames(60);
    const glm::vec3 moved = position() - from;
    EXPECT_NEAR(glm::length(moved), l.mover->_currentSpeed, 1e-3f) << "one second";
    ExpectNear(glm::normalize(moved), c.direction, 1e-4f, "direction");
    EXPECT_EQ(l.mover->_targetPos.y, 0.0f);

    s.Up();
    EXPECT_FALSE(l.ring->gameObject().activeSelf());
    EXPECT_EQ(l.fixed->input(), glm::vec2(0.0f));
    EXPECT_EQ(l.handle->transform().localPosition(), glm::vec3(0.0f));
    const glm::vec3 rest = position();
    s.Frames(5);
    EXPECT_EQ(position(), rest);
  }
}

}  // namespace
