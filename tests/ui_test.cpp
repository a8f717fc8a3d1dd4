// UI widgets and the event system: where presses, drags and releases go, button listeners,
// sliders, grid cells, fill amounts, the draw list, and scripted taps on named objects.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <random>

#include "app/window.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/scene_loading.h"
#include "platform/time.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui.h"

using namespace platform;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Counts what a widget tells it; listeners are added by (this, method).
struct Listener {
  int clicks = 0, downs = 0, ups = 0, drags = 0;
  std::vector<float> values;
  void Click() { ++clicks; }
  void Down() { ++downs; }
  void Up() { ++ups; }
  void Drag() { ++drags; }
  void Value(float v) { values.push_back(v); }
};

struct UiFixture : ::testing::Test {
  Engine engine;
  InputState input;
  Scene* scene = nullptr;
  GameObject* canvas = nullptr;

  void SetUp() override {
    UiSystem::Instance().SetScreenSize({1080, 1920});
    UiSystem::Instance().Install(engine);
  }
  void TearDown() override { UiSystem::Instance().Uninstall(); }

  // A scene with one screen canvas; `build` adds the widgets.
  void Load(std::function<void(Scene&, Transform&)> build) {
    SceneManager::Instance().SetBuildList({{"ui", [this, build](Scene& s) {
                                              canvas = &s.CreateGameObject("Canvas");
                                              canvas->AddComponent<Canvas>();
                                              build(s, canvas->transform());
                                            }}});
    SceneManager::Instance().LoadSceneNow(0);
    scene = SceneManager::Instance().activeScene();
  }

  // A rectangle anchored at the parent's bottom-left corner, centred on `centre`.
  static GameObject& Rect(Scene& s, const char* name, Transform& parent, glm::vec2 centre,
                          glm::vec2 size) {
    GameObject& go = s.CreateGameObject(name, &parent);
    auto& rt = go.AddComponent<RectTransform>();
    rt.SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(centre);
    return go;
  }
  static Button& MakeButton(Scene& s, const char* name, Transform& parent, glm::vec2 centre,
                            glm::vec2 size = {200, 100}) {
    GameObject& go = Rect(s, name, parent, centre, size);
    go.AddComponent<Image>();
    return go.AddComponent<Button>();
  }
  static void Listen(Button& b, Listener& l) {
    b.onClick.Add(&l, &Listener::Click);
    b.onPointerDown.Add(&l, &Listener::Down);
    b.onPointerUp.Add(&l, &Listener::Up);
  }

  // One frame of pointer input routed by the UI alone.
  void Down(glm::vec2 p) {
    input.BeginFrame();
    input.PointerDown(p);
    UiSystem::Instance().ProcessInput(input);
  }
  void Move(glm::vec2 p) {
    input.BeginFrame();
    input.PointerMove(p);
    UiSystem::Instance().ProcessInput(input);
  }
  void Up() {
    input.BeginFrame();
    input.PointerUp();
    UiSystem::Instance().ProcessInput(input);
  }
  void Tap(glm::vec2 p) {
    Down(p);
    Up();
  }
};

TEST_F(UiFixture, PressGoesToTheTopMostRaycastTarget) {
  Button *under = nullptr, *over = nullptr, *parent = nullptr, *child = nullptr, *low = nullptr,
         *labelled = nullptr;
  Load([&](Scene& s, Transform& root) {
    under = &MakeButton(s, "Under", root, {300, 300});
    over = &MakeButton(s, "Over", root, {350, 300});  // later sibling: drawn on top
    parent = &MakeButton(s, "Parent", root, {700, 900}, {300, 300});
    child = &MakeButton(s, "Child", parent->transform(), {150, 150}, {100, 100});
    // A caption over a button lets the press through (labels are not raycast targets).
    labelled = &MakeButton(s, "Labelled", root, {300, 1500});
    GameObject& caption = Rect(s, "Caption", root, {300, 1500}, {200, 100});
    caption.AddComponent<Text>().text = "Go";
    // A decoration that switched raycasting off passes presses to what lies beneath.
    GameObject& glass = Rect(s, "Glass", root, {300, 300}, {400, 400});
    glass.AddComponent<Image>().raycastTarget = false;
    // A second canvas with a lower sort order sits beneath the first everywhere.
    GameObject& back = s.CreateGameObject("Back");
    back.AddComponent<Canvas>().sortOrder = -1;
    low = &MakeButton(s, "Low", back.transform(), {700, 900}, {600, 600});
  });
  Listener lUnder, lOver, lParent, lChild, lLow, lLabelled;
  Listen(*under, lUnder);
  Listen(*over, lOver);
  Listen(*parent, lParent);
  Listen(*child, lChild);
  Listen(*low, lLow);
  Listen(*labelled, lLabelled);

  Tap({320, 300});  // both buttons
  Tap({700, 900});  // child over its parent, both over the low canvas
  Tap({780, 900});  // parent only, over the low canvas
  Tap({300, 1500});
  Tap({980, 900});  // only the low canvas
  EXPECT_EQ(lOver.clicks, 1);
  EXPECT_EQ(lUnder.clicks + lUnder.downs, 0);
  EXPECT_EQ(lChild.clicks, 1);
  EXPECT_EQ(lParent.clicks, 1);
  EXPECT_EQ(lLabelled.clicks, 1);
  EXPECT_EQ(lLow.clicks, 1);
}

TEST_F(UiFixture, ReleaseAndDragGoToTheWidgetThatTookThePress) {
  Button *a = nullptr, *b = nullptr;
  DragArea* area = nullptr;
  Load([&](Scene& s, Transform& root) {
    GameObject& pad = Rect(s, "Pad", root, {540, 500}, {1080, 1000});
    pad.AddComponent<Image>().color = Colour::Clear();
    area = &pad.AddComponent<DragArea>();
    a = &MakeButton(s, "A", root, {300, 1500});
    b = &MakeButton(s, "B", root, {800, 1500});
  });
  Listener la, lb, lArea;
  Listen(*a, la);
  Listen(*b, lb);
  area->onPointerDown.Add(&lArea, &Listener::Down);
  area->onDrag.Add(&lArea, &Listener::Drag);
  area->onPointerUp.Add(&lArea, &Listener::Up);

  // Press A, slide onto B, let go over B: A hears down and up but no click; B hears nothing.
  Down({300, 1500});
  EXPECT_TRUE(a->pressed());
  Move({800, 1500});
  Up();
  EXPECT_EQ(la.downs, 1);
  EXPECT_EQ(la.ups, 1);
  EXPECT_EQ(la.clicks, 0);
  EXPECT_EQ(lb.downs + lb.ups + lb.clicks, 0);
  EXPECT_FALSE(a->pressed());

  // Press and release on A without leaving it: a click.
  Tap({300, 1500});
  EXPECT_EQ(la.clicks, 1);

  // The drag area relays every move, also over the buttons, and the release.
  Down({540, 400});
  Move({540, 600});
  Move({300, 1500});
  Move({300, 1500});  // no movement, no drag
  Up();
  EXPECT_EQ(lArea.downs, 1);
  EXPECT_EQ(lArea.drags, 2);
  EXPECT_EQ(lArea.ups, 1);
  EXPECT_EQ(area->lastEvent().pressPosition, glm::vec2(540, 400));
  EXPECT_EQ(la.downs, 2);
}

TEST_F(UiFixture, PressAndReleaseWithinOneFrameIsATap) {
  Button* b = nullptr;
  Load([&](Scene& s, Transform& root) { b = &MakeButton(s, "B", root, {540, 960}); });
  Listener l;
  Listen(*b, l);
  input.BeginFrame();
  input.PointerDown({540, 960});
  input.PointerUp();
  UiSystem::Instance().ProcessInput(input);
  EXPECT_EQ(l.downs, 1);
  EXPECT_EQ(l.ups, 1);
  EXPECT_EQ(l.clicks, 1);
}

TEST_F(UiFixture, ButtonsThatCannotActTakeNoClicks) {
  Button *locked = nullptr, *off = nullptr, *hidden = nullptr;
  DragArea* area = nullptr;
  Load([&](Scene& s, Transform& root) {
    GameObject& pad = Rect(s, "Pad", root, {540, 960}, {1080, 1920});
    pad.AddComponent<Image>();
    area = &pad.AddComponent<DragArea>();
    locked = &MakeButton(s, "Locked", root, {300, 300});
    off = &MakeButton(s, "Off", root, {300, 800});
    hidden = &MakeButton(s, "Hidden", root, {300, 1300});
  });
  locked->SetInteractable(false);
  off->SetEnabled(false);
  hidden->gameObject().SetActive(false);
  Listener lLocked, lOff, lHidden, lArea;
  Listen(*locked, lLocked);
  Listen(*off, lOff);
  Listen(*hidden, lHidden);
  area->onPointerDown.Add(&lArea, &Listener::Down);

  // A locked button still lies on top: it swallows the press without acting.
  Tap({300, 300});
  EXPECT_EQ(lLocked.clicks + lLocked.downs + lLocked.ups, 0);
  EXPECT_EQ(lArea.downs, 0);
  // A disabled button component leaves its image, which has no handler left: swallowed too.
  Tap({300, 800});
  EXPECT_EQ(lOff.clicks + lOff.downs, 0);
  EXPECT_EQ(lArea.downs, 0);
  // An inactive object is not there at all: the area beneath takes the press.
  Tap({300, 1300});
  EXPECT_EQ(lHidden.clicks + lHidden.downs, 0);
  EXPECT_EQ(lArea.downs, 1);

  // The locked button shows the disabled tint after a layout pass and acts again once unlocked.
  UiSystem::Instance().UpdateLayout();
  EXPECT_EQ(locked->gameObject().GetComponent<Image>()->tint(), locked->disabledColor);
  locked->interactable = true;
  Tap({300, 300});
  EXPECT_EQ(lLocked.clicks, 1);

  // A button that gets its image after some passes tints that one.
  GameObject& late = Rect(*scene, "Late", canvas->transform(), {800, 300}, {100, 100});
  Button& lateButton = late.AddComponent<Button>();
  lateButton.interactable = false;
  UiSystem::Instance().UpdateLayout();
  Image& image = late.AddComponent<Image>();
  UiSystem::Instance().UpdateLayout();
  EXPECT_EQ(image.tint(), lateButton.disabledColor);
}

TEST_F(UiFixture, ButtonLockedWhileHeldStillReportsTheRelease) {
  Button* b = nullptr;
  Load([&](Scene& s, Transform& root) { b = &MakeButton(s, "B", root, {540, 960}); });
  Listener l;
  Listen(*b, l);
  Down({540, 960});
  b->SetInteractable(false);
  Up();
  EXPECT_EQ(l.downs, 1);
  EXPECT_EQ(l.ups, 1);
  EXPECT_EQ(l.clicks, 0);
}

TEST_F(UiFixture, ClickListenersAreAddedAndRemovedByIdentity) {
  Button* b = nullptr;
  Load([&](Scene& s, Transform& root) { b = &MakeButton(s, "B", root, {540, 960}); });
  Listener first, second;
  b->onClick.Add(&first, &Listener::Click);
  b->onClick.Add(&first, &Listener::Click);  // twice: runs twice
  b->onClick.Add(&second, &Listener::Click);
  EXPECT_FALSE(b->onClick.Remove(&second, &Listener::Down));  // another method: not registered
  Tap({540, 960});
  EXPECT_EQ(first.clicks, 2);
  EXPECT_EQ(second.clicks, 1);

  EXPECT_TRUE(b->onClick.Remove(&first, &Listener::Click));  // one of the two
  Tap({540, 960});
  EXPECT_EQ(first.clicks, 3);
  EXPECT_EQ(second.clicks, 2);
  EXPECT_TRUE(b->onClick.Remove(&first, &Listener::Click));
  EXPECT_TRUE(b->onClick.Remove(&second, &Listener::Click));
  EXPECT_FALSE(b->onClick.Remove(&second, &Listener::Click));
  Tap({540, 960});
  EXPECT_EQ(first.clicks, 3);
  EXPECT_EQ(second.clicks, 2);

  // A template copy of a button starts without the original's listeners.
  b->onClick.Add(&first, &Listener::Click);
  GameObject& copy = scene->Instantiate(b->gameObject(), &canvas->transform());
  EXPECT_EQ(copy.GetComponent<Button>()->onClick.count(), 0u);
}

TEST_F(UiFixture, SliderNotifiesOnlyWhenAskedAndMovesItsFill) {
  Slider* slider = nullptr;
  RectTransform* fill = nullptr;
  Load([&](Scene& s, Transform& root) {
    GameObject& go = Rect(s, "Slider", root, {540, 960}, {400, 40});
    slider = &go.AddComponent<Slider>();
    GameObject& f = s.CreateGameObject("Fill", &go.transform());
    fill = &f.AddComponent<RectTransform>();
    fill->SetSizeDelta(glm::vec2(0.0f));
    f.AddComponent<Image>();
    slider->fillRect = fill;
  });
  Listener l;
  slider->onValueChanged.Add(&l, &Listener::Value);
  slider->SetValueWithoutNotify(0.25f);
  EXPECT_FLOAT_EQ(slider->value, 0.25f);
  slider->SetValue(0.25f);  // unchanged: nobody hears
  slider->SetValue(2.0f);   // clamped
  EXPECT_EQ(l.values, (std::vector<float>{1.0f}));

  slider->SetValueWithoutNotify(0.25f);
  UiSystem::Instance().UpdateLayout();
  std::optional<UiBox> box = UiSystem::Instance().BoxOf(fill->gameObject());
  ASSERT_TRUE(box);
  EXPECT_FLOAT_EQ(box->origin.x, 340.0f);
  EXPECT_FLOAT_EQ(box->size.x, 100.0f);
  EXPECT_FLOAT_EQ(box->size.y, 40.0f);
}

TEST_F(UiFixture, GridPlacesItsActiveChildrenInCells) {
  GridLayout* grid = nullptr;
  std::vector<GameObject*> cells;
  Load([&](Scene& s, Transform& root) {
    // The grid's rectangle: x 100..600, y 1000..1500.
    GameObject& go = Rect(s, "Grid", root, {350, 1250}, {500, 500});
    grid = &go.AddComponent<GridLayout>();
    grid->cellSize = {100, 50};
    grid->spacing = {10, 20};
    grid->padding = {5, 0, 15, 0};
    grid->constraint = GridConstraint::FixedColumnCount;
    grid->constraintCount = 2;
    for (int i = 0; i < 5; ++i) {
      GameObject& c = s.CreateGameObject("Cell", &go.transform());
      c.AddComponent<RectTransform>();
      cells.push_back(&c);
    }
  });
  cells[1]->SetActive(false);  // skipped: the others close up
  UiSystem::Instance().UpdateLayout();
  auto centre = [&](int i) { return UiSystem::Instance().BoxOf(*cells[size_t(i)])->Centre(); };
  // Upper-left start: first cell's left edge at 100 + 5, top edge at 1500 - 15.
  EXPECT_EQ(centre(0), glm::vec2(155, 1460));
  EXPECT_EQ(centre(2), glm::vec2(265, 1460));
  EXPECT_EQ(centre(3), glm::vec2(155, 1390));
  EXPECT_EQ(centre(4), glm::vec2(265, 1390));
  EXPECT_EQ(UiSystem::Instance().BoxOf(*cells[0])->size, glm::vec2(100, 50));

  // One column, block centred in the rectangle (padding ignored here).
  grid->padding = glm::vec4(0.0f);
  grid->constraintCount = 1;
  grid->childAlignment = TextAlignment::MiddleCenter;
  grid->cellSize = {100, 100};
  grid->spacing = {0, 0};
  UiSystem::Instance().UpdateLayout();
  EXPECT_EQ(centre(0), glm::vec2(350, 1400));
  EXPECT_EQ(centre(4), glm::vec2(350, 1100));
}

TEST_F(UiFixture, FillAmountIsClampedWhenSetAndWhenDrawn) {
  Image* image = nullptr;
  Load([&](Scene& s, Transform& root) {
    image = &Rect(s, "Bar", root, {540, 960}, {400, 40}).AddComponent<Image>();
    image->imageType = ImageType::Filled;
    image->fillMethod = FillMethod::Radial360;
    image->fillOrigin = 2;
  });
  struct Case {
    float in;
    float out;
  };
  for (Case c : {Case{0.4f, 0.4f}, Case{1.5f, 1.0f}, Case{-0.2f, 0.0f}, Case{NAN, 0.0f}}) {
    image->SetFillAmount(c.in);
    EXPECT_FLOAT_EQ(image->fillAmount, c.out) << c.in;
  }
  // A value written straight into the field (as a tween overshooting with an elastic ease
  // would) is drawn clamped.
  image->fillAmount = 1.7f;
  const UiDrawList& list = UiSystem::Instance().BuildDrawList();
  ASSERT_EQ(list.quads.size(), 1u);
  EXPECT_TRUE(list.quads[0].filled);
  EXPECT_EQ(list.quads[0].fillMethod, FillMethod::Radial360);
  EXPECT_EQ(list.quads[0].fillOrigin, 2);
  EXPECT_FLOAT_EQ(list.quads[0].fillAmount, 1.0f);
}

TEST_F(UiFixture, WidgetTweensDriveFillAndAlphaAndEndWithTheWidget) {
  Image *bar = nullptr, *icon = nullptr;
  Load([&](Scene& s, Transform& root) {
    bar = &Rect(s, "Bar", root, {540, 960}, {400, 40}).AddComponent<Image>();
    icon = &Rect(s, "Icon", root, {540, 400}, {100, 100}).AddComponent<Image>();
  });
  TweenManager::Install(engine);
  bar->fillAmount = 0.0f;
  // An overshooting ease still leaves the fill inside 0..1 on every frame.
  Tweens::Fill(*bar, 1.0f, 0.5f).SetEase(Ease::OutBack);
  Tweens::Fade(*icon, 0.4f, 0.0f);
  float highest = 0.0f;
  for (int i = 0; i < 40; ++i) {
    engine.Frame(kFrame);
    highest = std::max(highest, bar->fillAmount);
  }
  EXPECT_FLOAT_EQ(bar->fillAmount, 1.0f);
  EXPECT_LE(highest, 1.0f);
  EXPECT_FLOAT_EQ(icon->color.a, 0.4f);
  EXPECT_FLOAT_EQ(icon->color.r, 1.0f);

  Tween tint = Tweens::Tint(*icon, Colour{1, 0, 0, 1}, 1.0f);
  engine.Frame(kFrame);
  scene->Destroy(icon->gameObject());  // gone at the end of the next frame
  engine.Frame(kFrame);
  engine.Frame(kFrame);
  EXPECT_FALSE(tint.IsActive());
  TweenManager::Instance().KillAll();
}

// A label's shadow goes to the renderer with the label and fades with it: a shadow left at full
// strength under a faded label would show as a dark ghost of it.
TEST_F(UiFixture, TextShadowsFollowTheLabelsAlphaAndAreOffByDefault) {
  Text *plain = nullptr, *shaded = nullptr;
  Load([&](Scene& s, Transform& root) {
    plain = &Rect(s, "Plain", root, {540, 1400}, {400, 100}).AddComponent<Text>();
    plain->text = "PLAIN";
    shaded = &Rect(s, "Shaded", root, {540, 960}, {400, 100}).AddComponent<Text>();
    shaded->text = "SHADED";
    shaded->color = Colour{1, 0.4f, 0.1f, 1};
    shaded->shadowColor = Colour{0, 0, 0, 0.6f};
    shaded->shadowOffset = {4, -2};
  });
  for (float alpha : {1.0f, 0.5f}) {
    shaded->color.a = alpha;
    const UiDrawList& list = UiSystem::Instance().BuildDrawList();
    ASSERT_EQ(list.textCount, 2u);
    EXPECT_EQ(list.texts[0].shadow.a, 0.0f) << alpha;
    EXPECT_FLOAT_EQ(list.texts[1].shadow.a, 0.6f * alpha);
    EXPECT_EQ(list.texts[1].shadowOffset, glm::vec2(4, -2));
  }
}

TEST_F(UiFixture, DrawListKeepsPainterOrderAndPlacesWorldPanels) {
  Load([&](Scene& s, Transform& root) {
    GameObject& panel = Rect(s, "Panel", root, {540, 960}, {400, 200});
    Image& back = panel.AddComponent<Image>();
    back.sprite = "rounded_rect";
    back.color = Colour{0.2f, 0.4f, 0.6f, 0.5f};
    GameObject& label = Rect(s, "Label", panel.transform(), {200, 100}, {400, 200});
    Text& text = label.AddComponent<Text>();
    text.text = "Level 3";
    text.fontSize = 50;
    GameObject& icon = Rect(s, "Icon", panel.transform(), {50, 50}, {60, 60});
    icon.AddComponent<Image>().sprite = "coin";
    icon.transform().SetLocalScale({2, 2, 1});
    // Transparent surfaces are not drawn.
    Rect(s, "Pad", root, {540, 960}, {1080, 1920}).AddComponent<Image>().color = Colour::Clear();

    // A 200 x 20 panel in the world over (1, 2, 3), 0.01 world units per panel unit.
    GameObject& bar = s.CreateGameObject("Bar");
    bar.transform().SetPosition({1, 2, 3});
    bar.transform().SetLocalScale(glm::vec3(0.01f));
    bar.AddComponent<RectTransform>().SetSizeDelta({200, 20});
    bar.AddComponent<WorldSpacePanel>().faceCamera = false;
    GameObject& fill = s.CreateGameObject("Fill", &bar.transform());
    auto& rt = fill.AddComponent<RectTransform>();
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetSizeDelta({0, 0});
    fill.AddComponent<Image>();
  });
  const UiDrawList& list = UiSystem::Instance().BuildDrawList();
  ASSERT_EQ(list.canvases.size(), 2u);
  // World panels come first, then the screen canvases.
  const UiCanvasDraw& world = list.canvases[0];
  const UiCanvasDraw& screen = list.canvases[1];
  EXPECT_TRUE(world.worldSpace);
  EXPECT_FALSE(screen.worldSpace);
  EXPECT_EQ(screen.size, glm::vec2(1080, 1920));

  ASSERT_EQ(screen.commandCount, 3u);
  const UiDrawCommand* cmd = &list.commands[screen.firstCommand];
  ASSERT_EQ(cmd[0].kind, UiDrawKind::Quad);
  ASSERT_EQ(cmd[1].kind, UiDrawKind::Text);
  ASSERT_EQ(cmd[2].kind, UiDrawKind::Quad);
  const UiQuad& back = list.quads[cmd[0].index];
  EXPECT_EQ(back.box.origin, glm::vec2(340, 860));
  EXPECT_EQ(back.box.size, glm::vec2(400, 200));
  EXPECT_EQ(back.spriteName, "rounded_rect");
  EXPECT_FLOAT_EQ(back.colour.a, 0.5f);
  const UiTextRun& text = list.texts[cmd[1].index];
  EXPECT_EQ(text.text, "Level 3");
  EXPECT_EQ(text.box.Centre(), glm::vec2(540, 960));
  // The scaled icon: its box keeps its own size and carries the scale in its axes.
  const UiQuad& icon = list.quads[cmd[2].index];
  EXPECT_EQ(icon.box.size, glm::vec2(60, 60));
  EXPECT_EQ(icon.box.axisX, glm::vec2(2, 0));
  EXPECT_EQ(icon.box.Centre(), glm::vec2(390, 910));
  UiSpriteImage pixels;
  ASSERT_TRUE(UiSpriteLookup(icon.sprite, pixels));
  EXPECT_EQ(pixels.name, "coin");

  // The world panel's units: (0, 0) is its lower-left corner, 100 units a world unit.
  EXPECT_EQ(world.size, glm::vec2(200, 20));
  glm::vec4 corner = world.unitToWorld * glm::vec4(0, 0, 0, 1);
  glm::vec4 far = world.unitToWorld * glm::vec4(200, 20, 0, 1);
  EXPECT_NEAR(corner.x, 0.0f, 1e-5f);
  EXPECT_NEAR(corner.y, 1.9f, 1e-5f);
  EXPECT_NEAR(far.x, 2.0f, 1e-5f);
  EXPECT_NEAR(far.z, 3.0f, 1e-5f);
  ASSERT_EQ(world.commandCount, 1u);
  const UiQuad& fill = list.quads[list.commands[world.firstCommand].index];
  EXPECT_NEAR(glm::distance(fill.box.origin, glm::vec2(0, 0)), 0.0f, 1e-3f);
  EXPECT_EQ(fill.box.size, glm::vec2(200, 20));
}

TEST_F(UiFixture, WorldPanelTurnsToTheCamera) {
  GameObject* bar = nullptr;
  Load([&](Scene& s, Transform&) {
    GameObject& cam = s.CreateGameObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetEulerAngles({60, 30, 0});
    bar = &s.CreateGameObject("Bar");
    bar->AddComponent<RectTransform>();
    bar->AddComponent<WorldSpacePanel>();
  });
  UiSystem::Instance().BuildDrawList();
  glm::vec3 forward = bar->transform().forward();
  glm::vec3 camForward = scene->Find("Main Camera")->transform().forward();
  EXPECT_NEAR(glm::dot(forward, camForward), 1.0f, 1e-5f);
}

TEST_F(UiFixture, AnchorsFollowTheWindowAndMovesByCodeStick) {
  GameObject *corner = nullptr, *moved = nullptr;
  Load([&](Scene& s, Transform& root) {
    corner = &s.CreateGameObject("Money", &root);
    auto& rt = corner->AddComponent<RectTransform>();
    rt.SetAnchors({1, 1}, {1, 1});
    rt.SetPivot({1, 1});
    rt.SetSizeDelta({200, 80});
    rt.SetAnchoredPosition({-20, -30});
    moved = &Rect(s, "Moved", root, {100, 100}, {50, 50});
    for (const char* name : {"AtAnchor", "PlacedEarly"}) {
      auto& rt = s.CreateGameObject(name, &root).AddComponent<RectTransform>();
      rt.SetAnchors({1, 1}, {1, 1});
    }
  });
  auto box = [&](GameObject* go) { return *UiSystem::Instance().BoxOf(*go); };
  // Placed by its transform before any layout pass: it stays there.
  scene->Find("PlacedEarly")->transform().SetPosition({300, 300, 0});
  UiSystem::Instance().UpdateLayout();
  EXPECT_EQ(box(corner).Point(1, 1), glm::vec2(1060, 1890));
  EXPECT_EQ(box(scene->Find("AtAnchor")).Centre(), glm::vec2(1080, 1920));
  EXPECT_EQ(box(scene->Find("PlacedEarly")).Centre(), glm::vec2(300, 300));

  // A tween or game code moves an object by its transform; the layout keeps the move.
  moved->transform().SetPosition({400, 700, 0});
  UiSystem::Instance().UpdateLayout();
  EXPECT_EQ(box(moved).Centre(), glm::vec2(400, 700));

  // A landscape window keeps three quarters of the reference height (1440) and grows wide; the
  // corner object follows the canvas's top-right corner.
  UiSystem::Instance().SetScreenSize({1920, 1080});
  UiSystem::Instance().UpdateLayout();
  EXPECT_NEAR(box(corner).Point(1, 1).x, 2560.0f - 20.0f, 1e-3f);
  EXPECT_NEAR(box(corner).Point(1, 1).y, 1440.0f - 30.0f, 1e-3f);
  EXPECT_EQ(box(moved).Centre(), glm::vec2(400, 700));
  UiSystem::Instance().SetScreenSize({1080, 1920});
}

// The layout pass visits only what changed; each kind of change made to a settled layout shows
// at the next pass, down to the grandchildren, and a pass over everything afterwards finds
// nothing left to do.
TEST_F(UiFixture, ASettledLayoutFollowsEachChangeAtTheNextPass) {
  struct Case {
    const char* name;
    std::function<void(RectTransform& panel, RectTransform& bar, RectTransform& tip)> change;
    glm::vec2 tipCentre;
  };
  const Case cases[] = {
      {"panel resized",
       [](auto& panel, auto&, auto&) {
         panel.SetSizeDelta({600, 200});
       },
       {840, 1060}},
      {"panel pivot",
       [](auto& panel, auto&, auto&) {
         panel.SetPivot({0, 0});
       },
       {940, 1160}},
      {"bar anchors",
       [](auto&, auto& bar, auto&) {
         bar.SetAnchors({0, 0}, {0.5f, 1});
       },
       {540, 1060}},
      {"tip anchor max",
       [](auto&, auto&, auto& tip) {
         tip.SetAnchorMax({1, 1});
       },
       {740, 1060}},
      {"tip placed",
       [](auto&, auto&, auto& tip) {
         tip.SetAnchoredPosition({-10, -10});
       },
       {730, 1050}},
      {"panel moved by its transform",
       [](auto& panel, auto&, auto&) {
         panel.transform().SetLocalPosition(panel.transform().localPosition() +
                                            glm::vec3(100, 0, 0));
       },
       {840, 1060}},
      {"tip moved by its transform",
       [](auto&, auto&, auto& tip) {
         tip.transform().SetPosition({100, 200, 0});
       },
       {100, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform *panel = nullptr, *bar = nullptr, *tip = nullptr;
    Load([&](Scene& s, Transform& root) {
      panel = Rect(s, "Panel", root, {540, 960}, {400, 200}).GetComponent<RectTransform>();
      // Stretched over the panel, with a small square on its top-right corner.
      GameObject& b = s.CreateGameObject("Bar", &panel->transform());
      bar = &b.AddComponent<RectTransform>();
      bar->SetAnchors({0, 0}, {1, 1});
      bar->SetSizeDelta({0, 0});
      GameObject& t = s.CreateGameObject("Tip", &b.transform());
      tip = &t.AddComponent<RectTransform>();
      tip->SetAnchors({1, 1}, {1, 1});
      tip->SetSizeDelta({20, 20});
    });
    UiSystem& ui = UiSystem::Instance();
    ui.UpdateLayout();
    ui.UpdateLayout();
    ASSERT_EQ(ui.BoxOf(tip->gameObject())->Centre(), glm::vec2(740, 1060));
    c.change(*panel, *bar, *tip);
    ui.UpdateLayout();
    EXPECT_EQ(ui.BoxOf(tip->gameObject())->Centre(), c.tipCentre);
    const glm::vec2 anchored = tip->anchoredPosition();
    Transform::NoteStructureChange();
    ui.UpdateLayout();
    EXPECT_EQ(ui.BoxOf(tip->gameObject())->Centre(), c.tipCentre);
    EXPECT_EQ(tip->anchoredPosition(), anchored);
  }
}

// A hidden object is kept in place while hidden: shown, it is where it belongs before any pass,
// with a move made to it while hidden kept against its anchors.
TEST_F(UiFixture, HiddenObjectsAreInPlaceTheMomentTheyShow) {
  RectTransform *panel = nullptr, *tip = nullptr;
  Load([&](Scene& s, Transform& root) {
    panel = Rect(s, "Panel", root, {540, 960}, {400, 200}).GetComponent<RectTransform>();
    GameObject& t = s.CreateGameObject("Tip", &panel->transform());
    tip = &t.AddComponent<RectTransform>();
    tip->SetAnchors({1, 1}, {1, 1});
    tip->SetSizeDelta({20, 20});
  });
  UiSystem& ui = UiSystem::Instance();
  ui.UpdateLayout();
  tip->gameObject().SetActive(false);
  ui.UpdateLayout();
  panel->SetSizeDelta({600, 200});
  ui.UpdateLayout();
  tip->gameObject().SetActive(true);
  EXPECT_EQ(ui.BoxOf(tip->gameObject())->Centre(), glm::vec2(840, 1060));

  tip->gameObject().SetActive(false);
  tip->transform().SetLocalPosition({-50, 0, 0});  // 350 left of the corner, 100 below it
  ui.UpdateLayout();
  panel->SetSizeDelta({400, 200});
  ui.UpdateLayout();
  tip->gameObject().SetActive(true);
  EXPECT_EQ(ui.BoxOf(tip->gameObject())->Centre(), glm::vec2(390, 960));
}

// A grid owns its cells' places: a cell moved by code goes back at the next pass, a hidden one
// keeps the move, and one shown again gets its cell.
TEST_F(UiFixture, GridPutsBackACellMovedByCode) {
  std::vector<GameObject*> cells;
  GameObject* gridObject = nullptr;
  Load([&](Scene& s, Transform& root) {
    GameObject& go = Rect(s, "Grid", root, {350, 1250}, {500, 500});
    gridObject = &go;
    auto& grid = go.AddComponent<GridLayout>();
    grid.cellSize = {100, 50};
    for (int i = 0; i < 3; ++i) {
      GameObject& c = s.CreateGameObject("Cell", &go.transform());
      c.AddComponent<RectTransform>();
      cells.push_back(&c);
    }
  });
  UiSystem& ui = UiSystem::Instance();
  ui.UpdateLayout();
  ui.UpdateLayout();
  auto centre = [&](int i) { return ui.BoxOf(*cells[size_t(i)])->Centre(); };
  const glm::vec2 home = centre(1);
  cells[1]->transform().SetPosition({900, 100, 0});
  ui.UpdateLayout();
  EXPECT_EQ(centre(1), home);

  cells[2]->SetActive(false);
  cells[2]->transform().SetPosition({900, 100, 0});
  ui.UpdateLayout();
  EXPECT_EQ(centre(2), glm::vec2(900, 100));
  cells[2]->SetActive(true);
  ui.UpdateLayout();
  const glm::vec2 step = centre(1) - centre(0);
  EXPECT_EQ(centre(2), centre(1) + step);

  // A cell added takes the next place; one gone leaves its place to the next.
  GameObject& added = scene->CreateGameObject("Cell", &gridObject->transform());
  added.AddComponent<RectTransform>();
  cells.push_back(&added);
  ui.UpdateLayout();
  EXPECT_EQ(centre(3), centre(2) + step);
  scene->Destroy(*cells[1]);
  cells.erase(cells.begin() + 1);
  engine.Frame(kFrame);
  EXPECT_EQ(centre(1), home);
  EXPECT_EQ(centre(2), home + step);
}

// Random changes of every kind the pass follows, each pass checked against one that visits
// everything: whatever the incremental pass skipped had nothing to do.
TEST_F(UiFixture, PassesThatSkipSettledObjectsMatchAPassOverEverything) {
  std::vector<RectTransform*> rects;
  Slider* slider = nullptr;
  Load([&](Scene& s, Transform& root) {
    auto add = [&](const char* name, Transform& parent) -> RectTransform& {
      RectTransform& rt = s.CreateGameObject(name, &parent).AddComponent<RectTransform>();
      rects.push_back(&rt);
      return rt;
    };
    RectTransform& top = add("Top", root);
    top.SetAnchors({0, 0}, {1, 1});
    top.SetSizeDelta({-100, -100});
    RectTransform& left = add("Left", top.transform());
    left.SetAnchors({0, 0}, {0.5f, 1});
    left.SetSizeDelta({0, 0});
    add("LeftCorner", left.transform()).SetAnchors({1, 1}, {1, 1});
    add("LeftMiddle", left.transform());
    RectTransform& grid = add("Grid", top.transform());
    grid.gameObject().AddComponent<GridLayout>().cellSize = {60, 40};
    for (const char* name : {"Cell A", "Cell B", "Cell C"}) add(name, grid.transform());
    RectTransform& bar = add("Slider", top.transform());
    slider = &bar.gameObject().AddComponent<Slider>();
    RectTransform& fill = add("Fill", bar.transform());
    slider->fillRect = &fill;
    add("FillEnd", fill.transform()).SetAnchors({1, 0.5f}, {1, 0.5f});
  });
  struct Seen {
    glm::vec2 origin, size, anchored;
    glm::vec3 local;
    bool operator==(const Seen&) const = default;
  };
  UiSystem& ui = UiSystem::Instance();
  auto snapshot = [&] {
    std::vector<Seen> out;
    for (RectTransform* rt : rects) {
      UiBox box = *ui.BoxOf(rt->gameObject());
      out.push_back(
          {box.origin, box.size, rt->anchoredPosition(), rt->transform().localPosition()});
    }
    return out;
  };
  std::mt19937 random(7);
  auto pick = [&](int n) { return int(random() % unsigned(n)); };
  auto some = [&](float lo, float hi) {
    return lo + (hi - lo) * float(random() % 1000u) / 1000.0f;
  };
  auto point = [&] { return glm::vec2(some(0, 1), some(0, 1)); };
  ui.UpdateLayout();
  for (int step = 0; step < 400; ++step) {
    // One to three changes between passes.
    for (int n = pick(3); n >= 0; --n) {
      RectTransform& rt = *rects[size_t(pick(int(rects.size())))];
      switch (pick(9)) {
        case 0:
          rt.SetSizeDelta({some(-50, 200), some(-50, 200)});
          break;
        case 1:
          rt.SetPivot(point());
          break;
        case 2: {
          glm::vec2 a = point();
          rt.SetAnchors(a, glm::max(a, point()));
          break;
        }
        case 3:
          rt.SetAnchoredPosition({some(-100, 100), some(-100, 100)});
          break;
        case 4:
          rt.transform().SetLocalPosition({some(-300, 300), some(-300, 300), 0});
          break;
        case 5:
          rt.gameObject().SetActive(!rt.gameObject().activeSelf());
          break;
        case 6:
          slider->SetValueWithoutNotify(some(0, 1));
          break;
        case 7:
          ui.SetScreenSize(pick(2) ? glm::vec2(1080, 1920) : glm::vec2(1920, 1080));
          break;
        case 8:
          break;  // nothing: a settled pass
      }
    }
    ui.UpdateLayout();
    const std::vector<Seen> incremental = snapshot();
    Transform::NoteStructureChange();
    ui.UpdateLayout();
    ASSERT_EQ(snapshot(), incremental) << "step " << step;
  }
  ui.SetScreenSize({1080, 1920});
}

// Whatever the window's shape, the whole reference width shows and a click where a button is
// drawn reaches it: the window's pixel-to-canvas mapping and the layout use one scale.
TEST_F(UiFixture, EveryWindowShapeShowsTheFullWidthAndTapsLandOnWhatIsDrawn) {
  Button* left = nullptr;
  Button* right = nullptr;
  Load([&](Scene& s, Transform& root) {
    left = &MakeButton(s, "Left", root, {120, 1800});
    right = &MakeButton(s, "Right", root, {960, 150});
    // The right one hangs from the canvas's bottom-right corner, as the HUD's coin counter does.
    auto* rt = right->gameObject().GetComponent<RectTransform>();
    rt->SetAnchors(glm::vec2(1, 0), glm::vec2(1, 0));
    rt->SetAnchoredPosition({-120, 150});
  });
  Listener l, r;
  Listen(*left, l);
  Listen(*right, r);
  for (glm::ivec2 window : {glm::ivec2(540, 960), glm::ivec2(800, 600), glm::ivec2(1280, 720),
                            glm::ivec2(1080, 2400), glm::ivec2(768, 1024)}) {
    SCOPED_TRACE(testing::Message() << window.x << "x" << window.y);
    UiSystem::Instance().SetScreenSize(glm::vec2(window));
    UiSystem::Instance().UpdateLayout();
    glm::vec2 size = UiSystem::Instance().screenCanvasSize();
    EXPECT_GE(size.x, 1080.0f - 1e-3f);
    EXPECT_GE(size.y, 1440.0f - 1e-3f);
    EXPECT_NEAR(size.x / size.y, float(window.x) / float(window.y), 1e-4f);
    for (auto [button, listener] : {std::pair{left, &l}, std::pair{right, &r}}) {
      // Where the renderer draws the centre, in window pixels (origin top-left) ...
      glm::vec2 centre = *UiSystem::Instance().FindCentre(button->gameObject().name());
      glm::vec2 pixel(centre.x / size.x * float(window.x),
                      (1.0f - centre.y / size.y) * float(window.y));
      // ... and a click there.
      int before = listener->clicks;
      Tap(app::WindowToCanvas(pixel, window));
      EXPECT_EQ(listener->clicks, before + 1) << button->gameObject().name();
    }
  }
  UiSystem::Instance().SetScreenSize({1080, 1920});
}

TEST_F(UiFixture, TapResolverFindsTheCentreOfANamedObject) {
  Load([&](Scene& s, Transform& root) {
    GameObject& start = s.CreateGameObject("StartButton", &root);
    auto& rt = start.AddComponent<RectTransform>();
    rt.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    rt.SetPivot({0.5f, 0.0f});
    rt.SetSizeDelta({400, 160});
    rt.SetAnchoredPosition({0, 200});
    Rect(s, "Hidden", root, {100, 100}, {10, 10}).SetActive(false);
  });
  EXPECT_EQ(UiSystem::Instance().FindCentre("StartButton"), glm::vec2(540, 280));
  EXPECT_EQ(UiSystem::Instance().FindCentre("Hidden"), std::nullopt);
  EXPECT_EQ(UiSystem::Instance().FindCentre("Nothing"), std::nullopt);
  EXPECT_EQ(UiSystem::Instance().FindCentre("Canvas"), glm::vec2(540, 960));
}

TEST_F(UiFixture, ScriptedTapClicksTheNamedButton) {
  Button* b = nullptr;
  Load([&](Scene& s, Transform& root) { b = &MakeButton(s, "StartButton", root, {700, 300}); });
  Listener l;
  Listen(*b, l);
  InputScriptParse parsed = InputScript::Parse(
      "{\"t\": 0.05, \"tap\": \"StartButton\"}\n{\"t\": 0.2, \"tap\": \"Missing\"}\n", "taps");
  ASSERT_TRUE(parsed.script) << parsed.error;
  InputScript script = std::move(*parsed.script);

  // The input source's hook must run before the UI's: put the UI back after it.
  UiSystem::Instance().Uninstall();
  ScopedInput use(input);
  engine.AddHook(FramePhase::Input, [&](double) {
    input.BeginFrame();
    script.ApplyFrame(input, Time::timeAsDouble());
  });
  UiSystem::Instance().Install(engine);

  LogCapture log;
  for (int i = 0; i < 20; ++i) engine.Frame(kFrame);
  EXPECT_EQ(l.downs, 1);
  EXPECT_EQ(l.ups, 1);
  EXPECT_EQ(l.clicks, 1);
  EXPECT_EQ(log.lines().size(), 1u);  // the unresolved tap
}

// Headless runs skip the draw list; the layout and the routing of presses must not notice.
TEST_F(UiFixture, WithoutADrawListEachFrameButtonsStillMoveAndTakeTaps) {
  Button* b = nullptr;
  Load([&](Scene& s, Transform& root) { b = &MakeButton(s, "StartButton", root, {700, 300}); });
  Listener l;
  Listen(*b, l);
  UiSystem& ui = UiSystem::Instance();
  ScopedInput use(input);
  // Whether the list drawn last holds the button at `centre`.
  auto drawnAt = [&](glm::vec2 centre) {
    for (const UiQuad& q : ui.drawList().quads) {
      if (q.box.Centre() == centre) return true;
    }
    return false;
  };
  engine.Frame(kFrame);
  ASSERT_TRUE(drawnAt({700, 300}));

  // Moved by code between frames: the next frame's layout and the tap both see the new place,
  // while the list keeps the last one built.
  ui.SetDrawListEachFrame(false);
  b->GetComponent<RectTransform>()->SetAnchoredPosition({300, 900});
  engine.Frame(kFrame);
  EXPECT_EQ(ui.FindCentre("StartButton"), glm::vec2(300, 900));
  Tap({300, 900});
  EXPECT_EQ(l.clicks, 1);
  EXPECT_TRUE(drawnAt({700, 300}));
  EXPECT_FALSE(drawnAt({300, 900}));

  // A renderer that installs the UI again gets its draw list every frame.
  ui.Uninstall();
  ui.Install(engine);
  EXPECT_TRUE(ui.drawListEachFrame());
  engine.Frame(kFrame);
  EXPECT_TRUE(drawnAt({300, 900}));
}

TEST(Sprites, BuiltinsArePaintedAndRegistrationChecksSizes) {
  for (const char* name : {"white", "circle", "coin", "hand", "icon_time", "icon_size",
                           "icon_speed", "joystick_background", "joystick_handle", "insect_ant",
                           "insect_ladybug_outline", "insect_snake_black"}) {
    const SpriteData* s = Sprites::Get(name);
    ASSERT_NE(s, nullptr) << name;
    ASSERT_EQ(s->rgba.size(), size_t(s->width) * size_t(s->height) * 4) << name;
    // Something is drawn and something is not the same colour (flat white is allowed to be).
    size_t opaque = 0;
    for (size_t i = 3; i < s->rgba.size(); i += 4) opaque += s->rgba[i] > 128;
    EXPECT_GT(opaque, 0u) << name;
  }
  // The outlined variant is larger than the plain one (its white border).
  auto cover = [](const char* name) {
    const SpriteData* s = Sprites::Get(name);
    size_t n = 0;
    for (size_t i = 3; i < s->rgba.size(); i += 4) n += s->rgba[i] > 0;
    return n;
  };
  EXPECT_GT(cover("insect_beetle_outline"), cover("insect_beetle"));

  LogCapture log;
  EXPECT_EQ(Sprites::Register("bad", 2, 2, std::vector<uint8_t>(15)), kNoSprite);
  EXPECT_EQ(log.lines().size(), 1u);
  SpriteId id = Sprites::Register("mine", 1, 1, {1, 2, 3, 4});
  SpriteId again = Sprites::Register("mine", 1, 1, {5, 6, 7, 8});
  EXPECT_EQ(id, again);
  EXPECT_EQ(Sprites::Get(id)->rgba[0], 5);
  EXPECT_EQ(Sprites::Get(id)->version, 2u);
}

TEST(Sprites, PaintedOnesArePaintedWhenFirstWantedAndAWrongSizeLeavesThemEmpty) {
  int painted = 0;
  SpriteId dot = Sprites::RegisterPainted("test_dot", 2, 1, [&painted] {
    ++painted;
    return std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8};
  });
  ASSERT_NE(dot, kNoSprite);
  EXPECT_EQ(Sprites::Find("test_dot"), dot);
  EXPECT_EQ(painted, 0);
  EXPECT_EQ(Sprites::Get(dot)->rgba[4], 5);
  Sprites::Get(dot);
  EXPECT_EQ(painted, 1);

  LogCapture log;
  SpriteId bad = Sprites::RegisterPainted("test_bad", 2, 2, [] { return std::vector<uint8_t>(3); });
  const SpriteData* data = Sprites::Get(bad);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->rgba, std::vector<uint8_t>(16, 0));
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{"Sprites: test_bad: pixels do not match 2 x 2"}));
}

}  // namespace
