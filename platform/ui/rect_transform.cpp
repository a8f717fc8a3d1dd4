#include "platform/ui/rect_transform.h"

#include "platform/scene/transform.h"
#include "platform/ui/ui_system.h"

namespace platform {

void RectTransform::Fields(FieldList<RectTransform>& f) {
  f.Add("anchorMin", &RectTransform::anchorMin_);
  f.Add("anchorMax", &RectTransform::anchorMax_);
  f.Add("pivot", &RectTransform::pivot_);
  f.Add("sizeDelta", &RectTransform::sizeDelta_);
  f.Add("anchoredPosition", &RectTransform::anchoredPosition_);
}

void RectTransform::Changed() {
  settled_ = false;
  UiSystem::Instance().NoteChanged(*this);
}

void RectTransform::SetAnchorMin(glm::vec2 anchor) {
  if (anchor == anchorMin_) return;
  anchorMin_ = anchor;
  Changed();
}

void RectTransform::SetAnchorMax(glm::vec2 anchor) {
  if (anchor == anchorMax_) return;
  anchorMax_ = anchor;
  Changed();
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
  if (min == anchorMin_ && max == anchorMax_) return;
  anchorMin_ = min;
  anchorMax_ = max;
  Changed();
}

void RectTransform::SetPivot(glm::vec2 pivot) {
  if (pivot == pivot_) return;
  pivot_ = pivot;
  Changed();
}

void RectTransform::SetAnchoredPosition(glm::vec2 position) {
  if (!placed_) {
    if (position == anchoredPosition_) return;
    anchoredPosition_ = position;
    Changed();
    return;
  }
  glm::vec3 local = transform().localPosition();
  // Already there, and not moved since: the joystick's knob at rest asks this every frame.
  if (position == anchoredPosition_ && local == lastLocal_) return;
  anchoredPosition_ = position;
  lastLocal_ = glm::vec3(reference_ + position, local.z);
  transform().SetLocalPosition(lastLocal_);
  Changed();
}

void RectTransform::DriveAnchoredPosition(glm::vec2 position) {
  // A grid drives its cells at every pass, just before the pass reaches them; a cell already at
  // that position and not moved since would come out of the pass as it is.
  if (!driven_ && placed_ && position == anchoredPosition_ &&
      transform().localPosition() == lastLocal_) {
    return;
  }
  anchoredPosition_ = position;
  driven_ = true;
  Changed();
}

void RectTransform::SetSizeDelta(glm::vec2 size) {
  if (size == sizeDelta_) return;
  glm::vec2 grow = size - sizeDelta_;
  sizeDelta_ = size;
  if (placed_) {
    rect_.min -= pivot_ * grow;
    rect_.max += (glm::vec2(1.0f) - pivot_) * grow;
  }
  Changed();
}

void RectTransform::ApplyLayout(const UiRect& parentRect) {
  Transform& t = transform();
  glm::vec3 local = t.localPosition();
  if (settled_ && !driven_ && local == lastLocal_ && anchoredPosition_ == lastAnchored_ &&
      sizeDelta_ == lastSizeDelta_ && pivot_ == lastPivot_ && anchorMin_ == lastAnchorMin_ &&
      anchorMax_ == lastAnchorMax_ && parentRect.min == lastParent_.min &&
      parentRect.max == lastParent_.max) {
    return;
  }
  glm::vec2 parentSize = parentRect.size();
  glm::vec2 boxMin = parentRect.min + anchorMin_ * parentSize;
  glm::vec2 boxMax = parentRect.min + anchorMax_ * parentSize;
  glm::vec2 size = sizeDelta_ + (boxMax - boxMin);
  glm::vec2 reference = boxMin + (boxMax - boxMin) * pivot_;

  if (driven_) {
    driven_ = false;
  } else if (!placed_) {
    // Placed by its Transform (a file's position, or code before the first pass) rather than by
    // anchoredPosition: it stays where the Transform put it.
    if (anchoredPosition_ == glm::vec2(0.0f) && glm::vec2(local) != glm::vec2(0.0f)) {
      anchoredPosition_ = glm::vec2(local) - reference;
    }
  } else if (local != lastLocal_) {
    // Moved since the last pass: the move is the new placement.
    anchoredPosition_ = glm::vec2(local) - reference_;
  }
  glm::vec3 wanted(reference + anchoredPosition_, local.z);
  if (wanted != local) t.SetLocalPosition(wanted);
  lastLocal_ = wanted;
  reference_ = reference;
  placed_ = true;
  rect_.min = -pivot_ * size;
  rect_.max = (glm::vec2(1.0f) - pivot_) * size;
  lastParent_ = parentRect;
  lastAnchorMin_ = anchorMin_;
  lastAnchorMax_ = anchorMax_;
  lastPivot_ = pivot_;
  lastSizeDelta_ = sizeDelta_;
  lastAnchored_ = anchoredPosition_;
  settled_ = true;
}

void RectTransform::LayoutAsRoot() {
  rect_.min = -pivot_ * sizeDelta_;
  rect_.max = (glm::vec2(1.0f) - pivot_) * sizeDelta_;
  Changed();
}

}  // namespace platform
