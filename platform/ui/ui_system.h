#pragma once
// The UI's frame work: lays out the canvases, routes the pointer, builds the draw list, and
// finds named UI objects for scripted taps.
//
// Install(engine) hooks it into the loop: in the Input phase (after the input source's hook, so
// install it after the source) it lays out and routes the pointer; at the end of the frame it
// lays out and rebuilds the draw list, with or without a window. A renderer reads drawList()
// from an EndOfFrame hook added after Install, or calls BuildDrawList() itself. A run with no
// renderer (headless, benchmarks) turns SetDrawListEachFrame off: the end of the frame then only
// lays out, and drawList() keeps whatever the last BuildDrawList() made.
//
// Layout covers every object under a canvas (inactive ones too, so a hidden object is in place
// the moment it shows), parents before children: RectTransforms, then sliders' fills and grids'
// cells, then the children. A pass visits only what needs it: an object whose layout data was
// set (RectTransform's setters report to it), whose Transform was moved since the last pass, or
// whose parent's rectangle changed in this pass; after the trees change shape (an object made,
// gone or moved in the hierarchy, a component added or removed) or the canvases change, it
// visits every object once. Sliders, buttons and grids are updated at every pass.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/input/input_script.h"
#include "platform/input/input_state.h"
#include "platform/scene/weak.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_draw_list.h"

namespace platform {

class Canvas;
class Engine;
class GameObject;
class Graphic;
class PointerHandler;
class Transform;
class WorldSpacePanel;

class UiSystem {
 public:
  static UiSystem& Instance();

  // Adds the Input and EndOfFrame hooks and the tap resolver of input scripts; a second Install
  // replaces the first.
  void Install(Engine& engine);
  // Removes what Install added (hooks only while that engine still runs).
  void Uninstall();

  // Whether the end-of-frame hook rebuilds the draw list (on by default and again at each
  // Install). Layout and pointer routing run either way; BuildDrawList() always builds.
  void SetDrawListEachFrame(bool on) { drawListEachFrame_ = on; }
  bool drawListEachFrame() const { return drawListEachFrame_; }

  // The window's size in pixels; the screen canvases follow its aspect. 1080 x 1920 until told.
  void SetScreenSize(glm::vec2 pixels);
  glm::vec2 screenPixels() const { return screenPixels_; }
  // Canvas units of a canvas with the default reference resolution (1080 x 1920).
  glm::vec2 screenCanvasSize() const;
  // Window pixels per canvas unit.
  float pixelsPerUnit() const { return screenPixels_.y / screenCanvasSize().y; }
  // The canvas units a window of `pixels` shows of a portrait layout authored at `reference`:
  // one scale for both axes, as large as keeps the whole reference width on screen and at
  // least three quarters of its height. A phone of the reference's shape sees exactly the
  // reference, a taller phone more height, a landscape window more width, and a portrait
  // layout stays readable at any shape: its top and bottom bars do not shrink to a strip.
  static glm::vec2 FitCanvas(glm::vec2 reference, glm::vec2 pixels);

  void UpdateLayout();
  const UiDrawList& BuildDrawList();
  const UiDrawList& drawList() const { return list_; }

  void ProcessInput(const InputState& input);
  EventSystem& events() { return events_; }

  // Hit tests over the screen-space canvases, canvas units, as of the last layout.
  Graphic* RaycastGraphic(glm::vec2 point);
  // The pointer handler that a press at `point` goes to: the nearest live handler on the hit
  // graphic's object or its ancestors; null when nothing or a plain graphic is hit.
  PointerHandler* HandlerAt(glm::vec2 point);

  // The box of an object's rectangle on its canvas (as of the last layout); nothing for an object
  // under no registered canvas.
  std::optional<UiBox> BoxOf(const GameObject& object);
  // Centre, in canvas units, of the first active object with this name on a screen-space canvas
  // (laid out first); what a scripted tap presses.
  std::optional<glm::vec2> FindCentre(std::string_view name);

  // Called by the canvases and panels as they are enabled and disabled.
  void Register(Canvas& canvas);
  void Unregister(Canvas& canvas);
  void Register(WorldSpacePanel& panel);
  void Unregister(WorldSpacePanel& panel);

  static constexpr float kReferenceHeight = 1920.0f;
  static constexpr float kReferenceWidth = 1080.0f;

 private:
  UiSystem() = default;

  // One canvas or panel in draw order.
  struct Root {
    Canvas* canvas = nullptr;
    WorldSpacePanel* panel = nullptr;
    int sortOrder = 0;
    UiRect rect;                    // the root's own rectangle, in its own local units
    glm::mat4 worldToCanvas{1.0f};  // world -> canvas units
    glm::mat4 canvasToWorld{1.0f};
    glm::vec2 size{0.0f};
  };

  // One object of the layout walk, parents before children, as the last BuildOrder found it.
  struct LayoutEntry {
    GameObject* object = nullptr;
    Transform* transform = nullptr;
    RectTransform* rect = nullptr;
    int parent = -1;                // entry index; -1 for a root
    int root = -1;                  // index in roots_ for a root's own entry
    std::uint32_t firstWidget = 0;  // its sliders, buttons and grids in widgets_
    std::uint32_t widgetCount = 0;
    bool dirty = true;       // its layout data was set since its last visit (or the order is new)
    bool changed = false;    // its rectangle changed in this pass, so its children need a visit
    glm::vec3 placed{0.0f};  // rect->placedAt() as of its last visit
    UiRect own;              // its rectangle as of its last visit
  };

  friend class RectTransform;
  // A RectTransform's layout data changed: its entry gets a visit at the next pass (or later in
  // this one).
  void NoteChanged(RectTransform& rect) {
    const std::uint32_t slot = rect.layoutSlot_;
    if (slot < entries_.size() && entries_[slot].rect == &rect) entries_[slot].dirty = true;
  }
  void CollectRoots();
  void BuildOrder();
  void AddEntries(Transform& t, int parent, int root);
  void LayoutNode(Transform& t, const UiRect& parentRect, const UiRect* rootRect);
  // Sliders' fills, buttons' tints and grids' cells of one object, in component order.
  void LayoutWidgets(GameObject& go, const UiRect& own);
  // The same for an entry, from the components BuildOrder found.
  void LayoutWidgets(const LayoutEntry& e);
  void DrawNode(const Root& root, Transform& t, bool isRoot);
  void RaycastNode(const Root& root, Transform& t, bool isRoot, glm::vec2 point, Graphic*& hit);
  GameObject* FindNode(Transform& t, std::string_view name);
  const Root* RootOf(const GameObject& object) const;
  UiBox BoxIn(const Root& root, Transform& t, bool isRoot) const;

  std::vector<Weak<Canvas>> canvases_;
  std::vector<Weak<WorldSpacePanel>> panels_;
  std::vector<Root> roots_;  // draw order, rebuilt by each layout pass
  std::vector<LayoutEntry> entries_;
  // The widgets of the entries, each with its role bits, in entry and component order: the
  // component lists stay as they are while the trees keep their shape.
  struct Widget {
    Component* component = nullptr;
    std::uint8_t roles = 0;
  };
  std::vector<Widget> widgets_;
  std::vector<Transform*> order_;  // the roots entries_ was built for
  uint64_t orderVersion_ = 0;      // Transform::structureVersion() then
  UiDrawList list_;
  EventSystem events_;
  glm::vec2 screenPixels_{1080.0f, 1920.0f};

  Engine* engine_ = nullptr;
  int inputHook_ = 0;
  int drawHook_ = 0;
  bool installed_ = false;
  bool drawListEachFrame_ = true;
  bool layoutStale_ = true;  // canvases or the screen changed since the last layout pass
  InputScript::TapResolver previousResolver_;
};

}  // namespace platform
