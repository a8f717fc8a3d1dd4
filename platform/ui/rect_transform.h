#pragma once
// Layout data of a UI object: where its rectangle sits in its parent's rectangle. The object's
// Transform stays the truth for position, rotation and scale (tweens and game code move the
// Transform as with any object); the layout pass of the UI (UiSystem::UpdateLayout) keeps the
// Transform's local position at "anchor reference point + anchoredPosition" and derives the size.
//
// - anchorMin / anchorMax: corners of the anchor box as fractions of the parent's rectangle
//   (equal for a fixed-size object, apart for one that stretches with its parent).
// - pivot: the point of the own rectangle, as a fraction of it, that the local position names,
//   and about which the object rotates and scales.
// - sizeDelta: the size, added to the anchor box's size (the size itself when the anchors meet).
// - anchoredPosition: the pivot's offset from the anchor reference point, the point of the anchor
//   box at the pivot's fractions.
//
// When something else moves the Transform (a tween, SetPosition), the next layout pass takes the
// new local position as the new anchoredPosition, so moves stick and survive a resized window.
// An object whose anchoredPosition is zero at its first layout pass while its Transform sits
// elsewhere (a position in its file, or a move by code before that pass) stays where its
// Transform is. Layout passes cover inactive objects too, so an object shown later is in place.
//
// A UI object without a RectTransform is a zero-size rectangle at its Transform's origin.

#include <cstdint>
#include <glm/glm.hpp>

#include "platform/content/field_list.h"
#include "platform/scene/component.h"

namespace platform {

// An axis-aligned rectangle in some object's local units.
struct UiRect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  glm::vec2 size() const { return max - min; }
  glm::vec2 centre() const { return (min + max) * 0.5f; }
  bool Contains(glm::vec2 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
};

class RectTransform : public Component {
  SINKHOLE_COMPONENT(RectTransform)
 public:
  static void Fields(FieldList<RectTransform>& f);

  glm::vec2 anchorMin() const { return anchorMin_; }
  glm::vec2 anchorMax() const { return anchorMax_; }
  glm::vec2 pivot() const { return pivot_; }
  glm::vec2 sizeDelta() const { return sizeDelta_; }
  glm::vec2 anchoredPosition() const { return anchoredPosition_; }

  // The layout data goes through these so that the layout pass hears of each change and visits
  // only the objects something happened to; they take effect at the next pass.
  void SetAnchorMin(glm::vec2 anchor);
  void SetAnchorMax(glm::vec2 anchor);
  void SetAnchors(glm::vec2 min, glm::vec2 max);
  void SetPivot(glm::vec2 pivot);
  // Moves the object now (when it has been laid out before) and for every later layout pass.
  void SetAnchoredPosition(glm::vec2 position);
  // Set by a layout group that owns the placement: the next pass takes this position and ignores
  // any move made since.
  void DriveAnchoredPosition(glm::vec2 position);
  // Changes the size now (when it has been laid out before) and for later passes; the anchors
  // stay.
  void SetSizeDelta(glm::vec2 size);

  // The own rectangle in local units, relative to the pivot (as of the last layout pass).
  UiRect rect() const { return rect_; }
  glm::vec2 size() const { return rect_.size(); }

  // Lays this object out in its parent's rectangle (local units of the parent, relative to the
  // parent's pivot). Called by the layout pass, parents first.
  void ApplyLayout(const UiRect& parentRect);
  // The rectangle of an object with no parent rectangle (a world-space panel): sizeDelta about
  // the pivot; the position stays the Transform's.
  void LayoutAsRoot();
  // The local position the last pass (or SetAnchoredPosition) gave the Transform: a Transform
  // found elsewhere has been moved since.
  glm::vec3 placedAt() const { return lastLocal_; }

 private:
  friend class UiSystem;
  // Tells the layout pass that this object needs a visit.
  void Changed();

  glm::vec2 anchorMin_{0.5f, 0.5f};
  glm::vec2 anchorMax_{0.5f, 0.5f};
  glm::vec2 pivot_{0.5f, 0.5f};
  glm::vec2 sizeDelta_{100.0f, 100.0f};
  glm::vec2 anchoredPosition_{0.0f, 0.0f};

  UiRect rect_;
  glm::vec2 reference_{0.0f};  // anchor reference point in the parent, last pass
  glm::vec3 lastLocal_{0.0f};  // the local position the last pass wrote
  bool placed_ = false;        // laid out at least once
  bool driven_ = false;
  // What the last pass was given, so a pass over an unchanged rectangle can stop at the
  // comparison: its result would be the one already in place. A pass right after the UI's trees
  // changed shape visits every object and relies on it. The setters above change the rectangle
  // or the Transform outside a pass and clear `settled_`.
  bool settled_ = false;
  UiRect lastParent_;
  glm::vec2 lastAnchorMin_{0.0f};
  glm::vec2 lastAnchorMax_{0.0f};
  glm::vec2 lastPivot_{0.0f};
  glm::vec2 lastSizeDelta_{0.0f};
  glm::vec2 lastAnchored_{0.0f};
  // This object's place in the layout pass's list, as the pass last numbered it; the pass checks
  // that the place is still this object's before it trusts it.
  std::uint32_t layoutSlot_ = UINT32_MAX;
};

}  // namespace platform
