/*
 * Turns the registered canvases and world-space panels into laid-out rectangles, pointer hits and
 * a draw list. A layout pass rebuilds roots_ in draw order, then runs over entries_, a flat copy
 * of the object trees that is rebuilt only when the roots or the hierarchy change. Drawing, hit
 * tests and box queries read what that pass left behind, so a layout has to come before them.
 * Components are recognised by cached role bits, and the static_casts further down rely on those
 * bits. Install ties the passes to an engine's Input and EndOfFrame phases.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>
#include <typeinfo>

#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/grid_layout.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/slider.h"
#include "platform/ui/sprites.h"
#include "platform/ui/text.h"
#include "platform/ui/world_space_panel.h"

namespace platform {
namespace {

// Solves p - origin = a * axisX + b * axisY by Cramer's rule, so rotated and scaled boxes work
// too, then checks a and b against the size, edges included. With axes (2,0) and (0,2), origin
// (10,10) and size (50,20), the point (60,30) gives a = 25 and b = 10, which is inside.
bool BoxContains(const UiBox& box, glm::vec2 p) {
  float det = box.axisX.x * box.axisY.y - box.axisX.y * box.axisY.x;
  // Parallel or zero axes, as from an object scaled to zero, span no area: nothing can hit them,
  // and the divisions below would blow up.
  if (std::abs(det) < 1e-12f) return false;
  glm::vec2 d = p - box.origin;
  float a = (d.x * box.axisY.y - d.y * box.axisY.x) / det;
  float b = (box.axisX.x * d.y - box.axisX.y * d.x) / det;
  return a >= 0.0f && a <= box.size.x && b >= 0.0f && b <= box.size.y;
}

template <class T>
void Prune(std::vector<Weak<T>>& list) {
  std::erase_if(list, [](const Weak<T>& w) { return w.expired(); });
}

// Registering the same object twice must leave one entry, or CollectRoots would make two roots of
// it and draw it twice.
template <class T>
void AddOnce(std::vector<Weak<T>>& list, T& item) {
  for (const Weak<T>& w : list) {
    if (w.Get() == &item) return;
  }
  list.emplace_back(&item);
}

// Matches by id rather than through Get(), so the entry is found without having to resolve the
// weak reference.
template <class T>
void RemoveFrom(std::vector<Weak<T>>& list, T& item) {
  std::erase_if(list, [&](const Weak<T>& w) { return w.id() == item.id(); });
}

// What the UI passes need to know of a component's class. They ask it of every component of
// every UI object several times a frame, and a dynamic_cast that fails is slow (the runtime
// compares type names up the class tree); the answers depend only on the concrete class, so each
// class is asked once and the answer kept by its type_info.
enum UiRole : uint8_t {
  // The roles are bits because one class can have several: an Image is also a Graphic. All eight
  // bits of the uint8_t are taken, so another role needs a wider type here, in RolesOf and in
  // UiSystem::Widget.
  kRectRole = 1 << 0,
  kSliderRole = 1 << 1,
  kButtonRole = 1 << 2,
  kGridRole = 1 << 3,
  kGraphicRole = 1 << 4,
  kImageRole = 1 << 5,
  kTextRole = 1 << 6,
  kHandlerRole = 1 << 7,
};

uint8_t RolesOf(Component& c) {
  struct Known {
    const std::type_info* type = nullptr;
    uint8_t roles = 0;
  };
  // A direct-mapped cache by the type_info's address in front of the full list.
  static Known recent[64];
  static std::vector<Known> known;
  const std::type_info* type = &typeid(c);
  // Drops the low four address bits, which tell little apart, and keeps the next six: address
  // 0x1230 becomes 0x123 = 291, and 291 & 63 is slot 35. Two classes sharing a slot just evict
  // each other and fall back to the list; an unused slot holds null and matches no class.
  Known& slot = recent[(reinterpret_cast<uintptr_t>(type) >> 4) & 63];
  if (slot.type == type) return slot.roles;
  for (const Known& k : known) {
    if (k.type == type) {
      slot = k;
      return k.roles;
    }
  }
  uint8_t roles = 0;
  if (dynamic_cast<RectTransform*>(&c)) roles |= kRectRole;
  if (dynamic_cast<Slider*>(&c)) roles |= kSliderRole;
  if (dynamic_cast<Button*>(&c)) roles |= kButtonRole;
  if (dynamic_cast<GridLayout*>(&c)) roles |= kGridRole;
  if (dynamic_cast<Graphic*>(&c)) roles |= kGraphicRole;
  if (dynamic_cast<Image*>(&c)) roles |= kImageRole;
  if (dynamic_cast<Text*>(&c)) roles |= kTextRole;
  if (dynamic_cast<PointerHandler*>(&c)) roles |= kHandlerRole;
  known.push_back({type, roles});
  slot = known.back();
  return roles;
}

// The object's RectTransform, as GetComponent finds it, asked only of objects that have one.
RectTransform* RectOf(const GameObject& go) {
  for (const auto& c : go.components()) {
    if (RolesOf(*c) & kRectRole) return go.GetComponent<RectTransform>();
  }
  return nullptr;
}

// Exactly one of the two is set in a Root; with a null canvas the panel is dereferenced unchecked.
Transform& RootTransform(Canvas* canvas, WorldSpacePanel* panel) {
  return canvas ? canvas->transform() : panel->transform();
}

}  // namespace

UiSystem& UiSystem::Instance() {
  static UiSystem system;
  return system;
}

// Starts with Uninstall so hooks and resolver are never added twice. It also switches the
// per-frame draw list back on, so a headless run must call SetDrawListEachFrame(false) after this,
// not before.
void UiSystem::Install(Engine& engine) {
  Uninstall();
  engine_ = &engine;
  installed_ = true;
  drawListEachFrame_ = true;
  inputHook_ =
      engine.AddHook(FramePhase::Input, [this](double) { ProcessInput(Input::Current()); });
  drawHook_ = engine.AddHook(FramePhase::EndOfFrame, [this](double) {
    if (drawListEachFrame_) {
      BuildDrawList();
    } else {
      UpdateLayout();
    }
  });
  // SetTapResolver hands back the resolver it replaces; it is kept so that Uninstall can restore
  // it.
  previousResolver_ =
      InputScript::SetTapResolver([this](std::string_view name) { return FindCentre(name); });
}

void UiSystem::Uninstall() {
  if (!installed_) return;
  // engine_ may point to an engine that is already gone, so it is only compared here and
  // dereferenced just when it is the current one.
  if (Engine::Current() == engine_) {
    engine_->RemoveHook(inputHook_);
    engine_->RemoveHook(drawHook_);
  }
  InputScript::SetTapResolver(std::move(previousResolver_));
  previousResolver_ = nullptr;
  events_.Reset();
  engine_ = nullptr;
  installed_ = false;
}

void UiSystem::SetScreenSize(glm::vec2 pixels) {
  // Written as a negated test so that NaN is refused along with zero and negative sizes. An
  // unchanged size returns early and does not force a new layout.
  if (!(pixels.x > 0 && pixels.y > 0) || pixels == screenPixels_) return;
  screenPixels_ = pixels;
  layoutStale_ = true;
}

glm::vec2 UiSystem::FitCanvas(glm::vec2 reference, glm::vec2 pixels) {
  if (!(pixels.x > 0 && pixels.y > 0)) return reference;
  if (!(reference.x > 0)) reference.x = kReferenceWidth;
  if (!(reference.y > 0)) reference.y = kReferenceHeight;
  // Takes the larger of the scale that fits the full width and the one that fits three quarters of
  // the height. For a 1080 x 1920 reference, a 1080 x 2400 phone gets max(1, 0.6) = 1 and sees
  // 1080 x 2400 units; a 1920 x 1080 window gets max(0.5625, 1.333) = 1.333 and sees 2560 x 1440.
  float unitsPerPixel = std::max(reference.x / pixels.x, 0.75f * reference.y / pixels.y);
  return pixels * unitsPerPixel;
}

glm::vec2 UiSystem::screenCanvasSize() const {
  return FitCanvas({kReferenceWidth, kReferenceHeight}, screenPixels_);
}

void UiSystem::Register(Canvas& canvas) {
  AddOnce(canvases_, canvas);
  // Makes the next ProcessInput lay out even when the pointer needs no hit test.
  layoutStale_ = true;
}
void UiSystem::Unregister(Canvas& canvas) {
  RemoveFrom(canvases_, canvas);
  layoutStale_ = true;
}
void UiSystem::Register(WorldSpacePanel& panel) {
  AddOnce(panels_, panel);
  layoutStale_ = true;
}
void UiSystem::Unregister(WorldSpacePanel& panel) {
  RemoveFrom(panels_, panel);
  layoutStale_ = true;
}

// Rebuilds roots_ from the live, enabled panels and canvases. Pruning comes first because the
// loops below use Get() without a null check.
void UiSystem::CollectRoots() {
  Prune(canvases_);
  Prune(panels_);
  roots_.clear();

  for (const Weak<WorldSpacePanel>& w : panels_) {
    WorldSpacePanel* panel = w.Get();
    if (!panel->isActiveAndEnabled()) continue;
    // Has to come before the matrices are read below, so that they include the turn towards the
    // camera.
    panel->FaceCamera();
    Root root;
    root.panel = panel;
    root.sortOrder = panel->sortOrder;
    if (RectTransform* rt = panel->gameObject().GetComponent<RectTransform>()) {
      rt->LayoutAsRoot();
      root.rect = rt->rect();
    }
    root.size = root.rect.size();
    // Canvas units start at the rectangle's lower corner, while the panel's local origin may lie
    // anywhere in it. With rect.min at (-200,-100), canvas point (0,0) maps to local (-200,-100).
    root.canvasToWorld = panel->transform().localToWorldMatrix() *
                         glm::translate(glm::mat4(1.0f), glm::vec3(root.rect.min, 0.0f));
    root.worldToCanvas = glm::inverse(root.canvasToWorld);
    roots_.push_back(root);
  }
  for (const Weak<Canvas>& w : canvases_) {
    Canvas* canvas = w.Get();
    if (!canvas->isActiveAndEnabled()) continue;
    canvas->size_ = FitCanvas(canvas->referenceResolution, screenPixels_);
    // Canvas space is world space for screen UI: a pointer position is a world position.
    Transform& t = canvas->transform();
    // A canvas's own transform is held at identity: whatever else moves, turns or scales it is
    // undone at the next pass. The setters are called only on a difference, so a canvas already in
    // place is not touched.
    if (t.position() != glm::vec3(0.0f)) t.SetPosition(glm::vec3(0.0f));
    if (t.rotation() != glm::quat(1, 0, 0, 0)) t.SetRotation(glm::quat(1, 0, 0, 0));
    if (t.localScale() != glm::vec3(1.0f)) t.SetLocalScale(glm::vec3(1.0f));
    Root root;
    root.canvas = canvas;
    root.sortOrder = canvas->sortOrder;
    root.rect = {glm::vec2(0.0f), canvas->size_};
    root.size = canvas->size_;
    root.canvasToWorld = t.localToWorldMatrix();
    root.worldToCanvas = glm::inverse(root.canvasToWorld);
    roots_.push_back(root);
  }
  // Stable insertion sort (no allocation): world panels first, then screen canvases, each by
  // sortOrder.
  auto key = [](const Root& r) { return std::pair(r.canvas != nullptr, r.sortOrder); };
  for (size_t i = 1; i < roots_.size(); ++i) {
    Root r = roots_[i];
    size_t j = i;
    // The strict comparison leaves roots with equal keys in registration order, so of two canvases
    // with the same sortOrder the later registered one draws on top.
    while (j > 0 && key(r) < key(roots_[j - 1])) {
      roots_[j] = roots_[j - 1];
      --j;
    }
    roots_[j] = r;
  }
}

// Runs over entries_ in order, parents first, so a child finds its parent's rectangle and changed
// flag already settled for this pass.
void UiSystem::UpdateLayout() {
  layoutStale_ = false;
  CollectRoots();
  // Entries refer to roots by index, so the same roots in another order, as after a sortOrder
  // change, also need a rebuild.
  bool sameRoots = order_.size() == roots_.size();
  for (size_t i = 0; sameRoots && i < roots_.size(); ++i) {
    sameRoots = order_[i] == &RootTransform(roots_[i].canvas, roots_[i].panel);
  }
  if (!sameRoots || orderVersion_ != Transform::structureVersion()) BuildOrder();
  // The walk of the trees is kept while they keep their shape.
  const uint64_t version = orderVersion_;
  for (LayoutEntry& e : entries_) {
    if (e.root >= 0) {
      const UiRect& own = roots_[static_cast<size_t>(e.root)].rect;
      e.changed = e.dirty || own.min != e.own.min || own.max != e.own.max;
      e.dirty = false;
      e.own = own;
    } else if (e.rect) {
      const LayoutEntry& parent = entries_[static_cast<size_t>(e.parent)];
      // The position is compared with the one the last layout left, which catches a Transform
      // moved directly, without going through RectTransform's setters.
      if (e.dirty || parent.changed || e.transform->localPosition() != e.placed) {
        // Cleared before ApplyLayout, so that a change reported during the call marks the entry
        // again for the next pass.
        e.dirty = false;
        e.rect->ApplyLayout(parent.own);
        const UiRect own = e.rect->rect();
        // Only a different rectangle passes the visit on to the children; an object that merely
        // moved keeps them as they are.
        e.changed = own.min != e.own.min || own.max != e.own.max;
        e.own = own;
        e.placed = e.rect->placedAt();
      } else {
        e.changed = false;
      }
    }
    if (e.widgetCount > 0) LayoutWidgets(e);
    // A widget that reshaped the tree (none does today) leaves the rest to the full walk.
    if (Transform::structureVersion() != version) {
      // BuildOrder refills entries_, which invalidates e and the loop's iterators, so the pass
      // finishes by recursion and must return. The new entries start dirty and get a full visit
      // next time.
      BuildOrder();
      for (const Root& root : roots_) {
        LayoutNode(RootTransform(root.canvas, root.panel), UiRect{}, &root.rect);
      }
      return;
    }
  }
}

void UiSystem::BuildOrder() {
  order_.clear();
  entries_.clear();
  widgets_.clear();
  for (size_t i = 0; i < roots_.size(); ++i) {
    Transform& t = RootTransform(roots_[i].canvas, roots_[i].panel);
    order_.push_back(&t);
    AddEntries(t, -1, static_cast<int>(i));
  }
  orderVersion_ = Transform::structureVersion();
}

// Appends an object and then its subtree in depth-first order. Children get the parent's index,
// not a pointer, since entries_ may reallocate while it grows.
void UiSystem::AddEntries(Transform& t, int parent, int root) {
  GameObject& go = t.gameObject();
  uint8_t present = 0;
  for (const auto& c : go.components()) present |= RolesOf(*c);
  LayoutEntry e;
  e.object = &go;
  e.transform = &t;
  e.parent = parent;
  e.root = root;
  const int index = static_cast<int>(entries_.size());
  // Roots are left out because CollectRoots has already settled their rectangle.
  if (root < 0 && (present & kRectRole)) {
    e.rect = go.GetComponent<RectTransform>();
    if (e.rect) {
      // Lets NoteChanged find this entry directly. It also checks that the entry points back to
      // the same RectTransform, so a slot left from an older order marks nothing.
      e.rect->layoutSlot_ = static_cast<std::uint32_t>(index);
      e.placed = e.rect->placedAt();
    }
  }
  constexpr uint8_t kWidgetRoles = kSliderRole | kButtonRole | kGridRole;
  // The object's widgets are pushed before the recursion, which keeps them contiguous, so a start
  // and a count describe them.
  e.firstWidget = static_cast<std::uint32_t>(widgets_.size());
  if (present & kWidgetRoles) {
    for (const auto& c : go.components()) {
      const uint8_t roles = RolesOf(*c);
      if (roles & kWidgetRoles) widgets_.push_back({c.get(), roles});
    }
  }
  e.widgetCount = static_cast<std::uint32_t>(widgets_.size()) - e.firstWidget;
  entries_.push_back(e);
  for (Transform* child : t.children()) AddEntries(*child, index, -1);
}

// The uncached counterpart of the loop in UpdateLayout: applies every rectangle below t whether or
// not it changed. An object without a RectTransform passes a default rectangle to its children.
void UiSystem::LayoutNode(Transform& t, const UiRect& parentRect, const UiRect* rootRect) {
  GameObject& go = t.gameObject();
  // Most UI objects carry none of the widgets handled below, so one look at the component roles
  // decides both the rectangle and whether the widget pass is needed.
  uint8_t present = 0;
  for (const auto& c : go.components()) present |= RolesOf(*c);
  UiRect own;
  if (rootRect) {
    own = *rootRect;
  } else if (present & kRectRole) {
    if (RectTransform* rt = go.GetComponent<RectTransform>()) {
      rt->ApplyLayout(parentRect);
      own = rt->rect();
    }
  }
  if (present & (kSliderRole | kButtonRole | kGridRole)) LayoutWidgets(go, own);
  for (Transform* child : t.children()) LayoutNode(*child, own, nullptr);
}

namespace {

// One role is served per component, slider before button before grid. The casts are unchecked and
// hold only because the bits came from dynamic_cast on the same class.
void LayoutWidget(Component* component, uint8_t roles, const UiRect& own) {
  if (roles & kSliderRole) {
    static_cast<Slider*>(component)->UpdateVisuals();
  } else if (roles & kButtonRole) {
    static_cast<Button*>(component)->RefreshTint();
  } else if (roles & kGridRole) {
    auto* grid = static_cast<GridLayout*>(component);
    if (grid->enabled()) grid->Arrange(own);
  }
}

}  // namespace

void UiSystem::LayoutWidgets(GameObject& go, const UiRect& own) {
  for (const auto& c : go.components()) LayoutWidget(c.get(), RolesOf(*c), own);
}

void UiSystem::LayoutWidgets(const LayoutEntry& e) {
  for (std::uint32_t i = e.firstWidget; i < e.firstWidget + e.widgetCount; ++i) {
    LayoutWidget(widgets_[i].component, widgets_[i].roles, e.own);
  }
}

// Expresses a rectangle in the root's canvas units. The size stays in local units and the axes
// carry scale and rotation: an object at (540,960) with scale 2 and a 100 x 40 rectangle from
// (-50,-20) gets origin (440,920), axes (2,0) and (0,2), and size (100,40).
UiBox UiSystem::BoxIn(const Root& root, Transform& t, bool isRoot) const {
  UiRect rect;
  if (isRoot) {
    rect = root.rect;
  } else if (RectTransform* rt = RectOf(t.gameObject())) {
    rect = rt->rect();
  }
  glm::mat4 m = root.worldToCanvas * t.localToWorldMatrix();
  UiBox box;
  box.origin = glm::vec2(m * glm::vec4(rect.min, 0.0f, 1.0f));
  box.axisX = glm::vec2(m[0]);
  box.axisY = glm::vec2(m[1]);
  box.size = rect.size();
  return box;
}

// Returns the same list_ each time, so the next build overwrites what an earlier caller still
// refers to.
const UiDrawList& UiSystem::BuildDrawList() {
  UpdateLayout();
  list_.Clear();
  list_.screenCanvasSize = screenCanvasSize();
  for (const Root& root : roots_) {
    UiCanvasDraw draw;
    draw.worldSpace = root.panel != nullptr;
    draw.sortOrder = root.sortOrder;
    draw.size = root.size;
    draw.unitToWorld = root.canvasToWorld;
    draw.firstCommand = static_cast<uint32_t>(list_.commands.size());
    DrawNode(root, RootTransform(root.canvas, root.panel), true);
    // DrawNode only appends, so a canvas's commands form one run: 12 before and 20 after means
    // first 12, count 8.
    draw.commandCount = static_cast<uint32_t>(list_.commands.size()) - draw.firstCommand;
    list_.canvases.push_back(draw);
  }
  return list_;
}

// Emits an object's graphics before its children's, so children draw over their parent; an
// inactive object hides its whole subtree.
void UiSystem::DrawNode(const Root& root, Transform& t, bool isRoot) {
  GameObject& go = t.gameObject();
  if (!go.activeInHierarchy()) return;
  bool haveBox = false;
  UiBox box;
  for (const auto& c : go.components()) {
    const uint8_t roles = RolesOf(*c);
    if (!(roles & kGraphicRole)) continue;
    auto* graphic = static_cast<Graphic*>(c.get());
    if (!graphic->isActiveAndEnabled()) continue;
    Colour colour = graphic->drawColour();
    if (colour.a <= 0.0f) continue;
    // The box is worked out at the first visible graphic and shared by the others on the object,
    // sparing the matrix product where nothing is drawn.
    if (!haveBox) {
      box = BoxIn(root, t, isRoot);
      haveBox = true;
    }
    if (roles & kImageRole) {
      auto* image = static_cast<Image*>(graphic);
      UiQuad q;
      q.box = box;
      q.colour = colour;
      q.sprite = image->spriteId();
      const SpriteData* data = Sprites::Get(q.sprite);
      if (data) q.spriteName = data->name;
      q.filled = image->imageType == ImageType::Filled;
      // Fills other than radial keep their sliced borders as well.
      const bool sliced = image->imageType == ImageType::Sliced ||
                          (q.filled && image->fillMethod != FillMethod::Radial360);
      if (sliced && data && data->border > 0 && data->width > 0) {
        const float multiplier =
            image->pixelsPerUnitMultiplier > 0 ? image->pixelsPerUnitMultiplier : 1.0f;
        const float half = 0.5f * std::min(box.size.x, box.size.y);
        // The border is capped at half the shorter side so that opposite borders cannot overlap.
        // Border 24 with multiplier 2 gives 12, but a 100 x 16 box cuts it to 8. sliceUv ignores
        // the multiplier, since the same part of the sprite is used at any drawn size: 24 of 96
        // texels is 0.25.
        q.sliceBorder = std::min(float(data->border) / multiplier, std::max(half, 0.0f));
        q.sliceUv = float(data->border) / float(data->width);
      }
      q.fillMethod = image->fillMethod;
      q.fillOrigin = image->fillOrigin;
      q.fillClockwise = image->fillClockwise;
      q.fillAmount = q.filled ? image->clampedFillAmount() : 1.0f;
      // The command takes the quad's index from the current size, so it must be pushed before the
      // quad.
      list_.commands.push_back({UiDrawKind::Quad, static_cast<uint32_t>(list_.quads.size())});
      list_.quads.push_back(q);
    } else if (roles & kTextRole) {
      auto* text = static_cast<Text*>(graphic);
      if (text->text.empty()) continue;
      // Runs from earlier builds are reused, and textCount, not texts.size(), says how many are in
      // use. Every field set below must therefore be written each time, or an old label's value
      // would show through.
      if (list_.textCount == list_.texts.size()) list_.texts.emplace_back();
      UiTextRun& run = list_.texts[list_.textCount];
      run.box = box;
      run.text.assign(text->text);
      run.fontSize = text->fontSize;
      run.colour = colour;
      run.alignment = text->alignment;
      run.shadow = text->shadowColor;
      // Shadow and outline fade with the letters: a shadow alpha of 0.8 on text at 0.5 becomes
      // 0.4.
      run.shadow.a *= colour.a;
      run.shadowOffset = text->shadowOffset;
      run.outline = text->outlineColor;
      run.outline.a *= colour.a;
      run.outlineWidth = std::max(0.0f, text->outlineWidth);
      list_.commands.push_back({UiDrawKind::Text, list_.textCount});
      ++list_.textCount;
    }
  }
  for (Transform* child : t.children()) DrawNode(root, *child, false);
}

void UiSystem::ProcessInput(const InputState& input) {
  // The end of the last frame laid everything out, and nothing of the game has run since; only a
  // hit test, or a canvas or screen that changed in between (a scene loaded outside the loop, a
  // resized window), needs a fresh pass.
  if (layoutStale_ || events_.WillHitTest(input)) UpdateLayout();
  events_.Process(input);
}

// Walks in the order DrawNode draws and lets each later match overwrite hit, so the topmost
// graphic wins. Colour is not looked at: a fully transparent raycast target is not drawn but still
// takes the pointer.
void UiSystem::RaycastNode(const Root& root, Transform& t, bool isRoot, glm::vec2 point,
                           Graphic*& hit) {
  GameObject& go = t.gameObject();
  if (!go.activeInHierarchy()) return;
  for (const auto& c : go.components()) {
    if (!(RolesOf(*c) & kGraphicRole)) continue;
    auto* graphic = static_cast<Graphic*>(c.get());
    if (!graphic->raycastTarget || !graphic->isActiveAndEnabled()) continue;
    if (BoxContains(BoxIn(root, t, isRoot), point)) hit = graphic;
  }
  for (Transform* child : t.children()) RaycastNode(root, *child, false, point, hit);
}

Graphic* UiSystem::RaycastGraphic(glm::vec2 point) {
  Graphic* hit = nullptr;
  for (const Root& root : roots_) {
    // Panels are skipped, and a canvas disabled since the last layout is still in roots_, hence
    // the second check.
    if (!root.canvas || !root.canvas->isActiveAndEnabled()) continue;
    RaycastNode(root, root.canvas->transform(), true, point, hit);
  }
  return hit;
}

PointerHandler* UiSystem::HandlerAt(glm::vec2 point) {
  Graphic* graphic = RaycastGraphic(point);
  if (!graphic) return nullptr;
  // Only the topmost graphic's ancestors are searched, so a plain graphic covering a button blocks
  // it unless it sits below that button in the hierarchy.
  for (Transform* t = &graphic->transform(); t; t = t->parent()) {
    for (const auto& c : t->gameObject().components()) {
      if (!(RolesOf(*c) & kHandlerRole)) continue;
      auto* handler = static_cast<PointerHandler*>(c.get());
      if (handler->isActiveAndEnabled()) return handler;
    }
  }
  return nullptr;
}

// Climbs from the object upwards, so under nested roots the nearest one is found. Roots that were
// disabled at the last layout are not in roots_ and give no result.
const UiSystem::Root* UiSystem::RootOf(const GameObject& object) const {
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    for (const Root& root : roots_) {
      const Component* owner = root.canvas ? static_cast<const Component*>(root.canvas)
                                           : static_cast<const Component*>(root.panel);
      if (&owner->transform() == t) return &root;
    }
  }
  return nullptr;
}

std::optional<UiBox> UiSystem::BoxOf(const GameObject& object) {
  const Root* root = RootOf(object);
  if (!root) return std::nullopt;
  Transform& t = const_cast<GameObject&>(object).transform();
  return BoxIn(*root, t, &RootTransform(root->canvas, root->panel) == &t);
}

// Depth-first, parent before children, so the first match in hierarchy order wins; an inactive
// object hides its descendants from the search.
GameObject* UiSystem::FindNode(Transform& t, std::string_view name) {
  GameObject& go = t.gameObject();
  if (!go.activeInHierarchy()) return nullptr;
  if (go.name() == name) return &go;
  for (Transform* child : t.children()) {
    if (GameObject* found = FindNode(*child, name)) return found;
  }
  return nullptr;
}

std::optional<glm::vec2> UiSystem::FindCentre(std::string_view name) {
  UpdateLayout();
  // Canvases are searched from the lowest sortOrder up, so when two hold the same name the one
  // drawn further back is taken, the reverse of a hit test.
  for (const Root& root : roots_) {
    if (!root.canvas) continue;
    if (GameObject* found = FindNode(root.canvas->transform(), name)) {
      bool isRoot = found == &root.canvas->gameObject();
      return BoxIn(root, found->transform(), isRoot).Centre();
    }
  }
  return std::nullopt;
}

}  // namespace platform
