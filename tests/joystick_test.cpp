// The on-screen joystick: the input vector from a press or drag (dead zone, rim, axes,
// snapping), the handle, the release, and the current instance.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine.h"
#include "platform/joystick.h"
#include "platform/scene.h"
#include "platform/scene_loading.h"

using namespace platform;

namespace {

// Holds a scene built by hand with a ring and its knob. The two pointers refer to components the
// scene owns and are filled in when it loads, so they are usable only until it is unloaded. Most
// tests call the pointer handlers directly; one goes through the UI system.
struct JoystickFixture : ::testing::Test {
  Engine engine;
  Joystick* stick = nullptr;
  RectTransform* knob = nullptr;
  // The ring: radius 100 around (500, 600).
  const glm::vec2 centre{500, 600};

  void SetUp() override {
    UiSystem::Instance().SetScreenSize({1080, 1920});
    // The callback runs during LoadSceneNow, not here, so the stick and the knob stay null until
    // that call.
    SceneManager::Instance().SetBuildList(
        {{"stick", [this](Scene& s) {
            GameObject& canvas = s.CreateGameObject("Canvas");
            canvas.AddComponent<Canvas>();
            GameObject& ring = s.CreateGameObject("Ring", &canvas.transform());
            auto& rt = ring.AddComponent<RectTransform>();
            // With both anchors in the same corner the size delta is the ring's full size and the
            // anchored position places it independently of the canvas size.
            rt.SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
            // A width of 200 gives the radius of 100 by which offsets are divided, so a press 50
            // to the right reads 0.5.
            rt.SetSizeDelta({200, 200});
            rt.SetAnchoredPosition(centre);
            ring.AddComponent<Image>().sprite = "joystick_background";
            stick = &ring.AddComponent<Joystick>();
            stick->background = &rt;
            GameObject& handle = s.CreateGameObject("Knob", &ring.transform());
            knob = &handle.AddComponent<RectTransform>();
            knob->SetSizeDelta({80, 80});
            handle.AddComponent<Image>().sprite = "joystick_handle";
            stick->handle = knob;
          }}});
    SceneManager::Instance().LoadSceneNow(0);
    // These tests run no frames that would lay the scene out, so it is done here before the first
    // press.
    UiSystem::Instance().UpdateLayout();
  }

  // The first position is the pointer's current one, which the input follows; the second is where
  // the press began. They are equal for a fresh press.
  void Press(glm::vec2 offset) {
    stick->OnPointerDown({centre + offset, centre + offset, glm::vec2(0.0f)});
  }
  glm::vec2 KnobCentre() { return UiSystem::Instance().BoxOf(knob->gameObject())->Centre(); }
};

void ExpectVec(glm::vec2 got, glm::vec2 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
}

TEST_F(JoystickFixture, InputIsTheOffsetOverTheRadiusWithDeadZoneAndRim) {
  stick->deadZone = 0.2f;
  struct Case {
    const char* what;
    glm::vec2 offset;
    glm::vec2 want;
  };
  const float d = std::sqrt(0.5f);
  // Offsets are divided by 100 and not rescaled past the dead zone, so 50 reads 0.5 even with a
  // dead zone of 0.2. The offset (15, 10) has length 0.18 and reads zero, and so does exactly 0.2.
  // Past the rim the length is cut to 1 with the direction kept: (-4, 4) becomes about (-0.707,
  // 0.707).
  for (const Case& c :
       {Case{"half right", {50, 0}, {0.5f, 0}}, Case{"down-left", {-30, -40}, {-0.3f, -0.4f}},
        Case{"inside the dead zone", {15, 10}, {0, 0}},
        Case{"on the dead zone's edge", {20, 0}, {0, 0}}, Case{"beyond the rim", {0, 300}, {0, 1}},
        Case{"diagonal beyond the rim", {-400, 400}, {-d, d}}}) {
    Press(c.offset);
    ExpectVec(stick->input(), c.want, c.what);
    ExpectVec(stick->Direction(), c.want, c.what);
  }
}

TEST_F(JoystickFixture, HandleFollowsTheInputAndReleaseCentresIt) {
  // The range scales the knob's travel but not the input: a press 300 to the right is clamped to
  // 1, and the knob moves 1 * 100 * 0.5 = 50.
  stick->handleRange = 0.5f;
  Press({300, 0});  // full right
  ExpectVec(KnobCentre(), centre + glm::vec2(50, 0), "half the radius at range 0.5");
  stick->OnDrag({centre + glm::vec2(0, -60), centre, glm::vec2(0.0f)});
  ExpectVec(stick->input(), {0, -0.6f}, "drag");
  ExpectVec(KnobCentre(), centre + glm::vec2(0, -30), "drag");

  // The release happens 60 below the centre, yet input and knob return to zero, so the release
  // position must not be read as a last drag.
  stick->OnPointerUp({centre + glm::vec2(0, -60), centre, glm::vec2(0.0f)});
  ExpectVec(stick->Direction(), {0, 0}, "released");
  ExpectVec(KnobCentre(), centre, "released");
  // The knob stays centred through later layout passes.
  UiSystem::Instance().UpdateLayout();
  ExpectVec(KnobCentre(), centre, "after layout");
}

TEST_F(JoystickFixture, AxisOptionsAndSnapping) {
  struct Case {
    const char* what;
    JoystickAxes axes;
    bool snap;
    glm::vec2 offset;
    glm::vec2 want;
  };
  // A single axis drops the other component, so (40, 70) gives 0.4 or 0.7. Snapping turns what is
  // left into -1, 0 or 1. With both axes the angle decides: (10, 60) is steep enough to lose its
  // x, (-60, 10) loses its y, and (40, -40) keeps both. A centred press stays zero.
  for (const Case& c : {
           Case{"horizontal only", JoystickAxes::Horizontal, false, {40, 70}, {0.4f, 0}},
           Case{"vertical only", JoystickAxes::Vertical, false, {40, 70}, {0, 0.7f}},
           Case{"vertical only, snapped", JoystickAxes::Vertical, true, {40, -30}, {0, -1}},
           Case{"both, snapped, steep", JoystickAxes::Both, true, {10, 60}, {0, 1}},
           Case{"both, snapped, flat", JoystickAxes::Both, true, {-60, 10}, {-1, 0}},
           Case{"both, snapped, diagonal", JoystickAxes::Both, true, {40, -40}, {1, -1}},
           Case{"both, snapped, centred", JoystickAxes::Both, true, {0, 0}, {0, 0}},
       }) {
    // One stick serves all the cases, so every option is set anew on each pass.
    stick->axisOptions = c.axes;
    stick->snapX = stick->snapY = c.snap;
    Press(c.offset);
    ExpectVec(stick->Direction(), c.want, c.what);
  }
}

TEST_F(JoystickFixture, EventSystemDrivesItAndTheLastCreatedIsCurrent) {
  EXPECT_EQ(Joystick::Current(), stick);
  InputState input;
  // Each step imitates one frame: begin it, add one pointer event, then let the UI system hand
  // that event on.
  input.BeginFrame();
  input.PointerDown(centre + glm::vec2(0, 50));
  UiSystem::Instance().ProcessInput(input);
  ExpectVec(stick->Direction(), {0, 0.5f}, "press");
  input.BeginFrame();
  input.PointerMove(centre + glm::vec2(-500, 0));  // far off the ring: still this joystick's
  UiSystem::Instance().ProcessInput(input);
  ExpectVec(stick->Direction(), {-1, 0}, "drag");
  input.BeginFrame();
  input.PointerUp();
  UiSystem::Instance().ProcessInput(input);
  ExpectVec(stick->Direction(), {0, 0}, "release");

  GameObject& other = SceneManager::Instance().activeScene()->CreateGameObject("Other");
  Joystick& second = other.AddComponent<Joystick>();
  EXPECT_EQ(Joystick::Current(), &second);
  // Unloading destroys both sticks, so the current one must become null instead of pointing at a
  // dead object. The fixture's pointers may not be used after this.
  SceneManager::Instance().UnloadAll();
  EXPECT_EQ(Joystick::Current(), nullptr);
}

}  // namespace
