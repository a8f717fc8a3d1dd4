#include "platform/ui/rect_transform.h"

#include "platform/scene/transform.h"

namespace platform {

void RectTransform::Fields(FieldList<RectTransform>& f) {
  f.Add("anchorMin", &RectTransform::anchorMin);
  f.Add("anchorMax", &RectTransform::anchorMax);
  f.Add("pivot", &RectTransform::pivot);
  f.Add("sizeDelta", &RectTransform::sizeDelta);
  f.Add("anchoredPosition", &RectTransform::anchoredPosition);
}

void RectTransform::SetAnchoredPosition(glm::vec2 position) {
  anchoredPosition = position;
  settled_ = false;
  if (!placed_) return;
  glm::vec3 local = transform().localPosition();
  lastLocal_ = glm::vec3(reference_ + position, local.z);
  transform().SetLocalPosition(lastLocal_);
}

void RectTransform::SetSizeDelta(glm::vec2 size) {
  glm::vec2 grow = size - sizeDelta;
  sizeDelta = size;
  settled_ = false;
  rect_.min -= pivot * grow;
  rect_.max += (glm::vec2(1.0f) - pivot) * grow;
}

void RectTransform::ApplyLayout(const UiRect& parentRect) {
  Transform& t = transform();
  glm::vec3 local = t.localPosition();
  if (settled_ && !driven_ && local == lastLocal_ && anchoredPosition == lastAnchored_ &&
      sizeDelta == lastSizeDelta_ && pivot == lastPivot_ && anchorMin == lastAnchorMin_ &&
      anchorMax == lastAnchorMax_ && parentRect.min == lastParent_.min &&
      parentRect.max == lastParent_.max) {
    return;
  }
  glm::vec2 parentSize = parentRect.size();
  glm::vec2 boxMin = parentRect.min + anchorMin * parentSize;
  glm::vec2 boxMax = parentRect.min + anchorMax * parentSize;
  glm::vec2 size = sizeDelta + (boxMax - boxMin);
  glm::vec2 reference = boxMin + (boxMax - boxMin) * pivot;

  if (driven_) {
    driven_ = false;
  } else if (!placed_) {
    // Placed by its Transform (a file's position, or code before the first pass) rather than by
    // anchoredPosition: it stays where the Transform put it.
    if (anchoredPosition == glm::vec2(0.0f) && glm::vec2(local) != glm::vec2(0.0f)) {
      anchoredPosition = glm::vec2(local) - reference;
    }
  } else if (local != lastLocal_) {
    // Moved since the last pass: the move is the new placement.
    anchoredPosition = glm::vec2(local) - reference_;
  }
  glm::vec3 wanted(reference + anchoredPosition, local.z);
  if (wanted != local) t.SetLocalPosition(wanted);
  lastLocal_ = wanted;
  reference_ = reference;
  placed_ = true;
  rect_.min = -pivot * size;
  rect_.max = (glm::vec2(1.0f) - pivot) * size;
  lastParent_ = parentRect;
  lastAnchorMin_ = anchorMin;
  lastAnchorMax_ = anchorMax;
  lastPivot_ = pivot;
  lastSizeDelta_ = sizeDelta;
  lastAnchored_ = anchoredPosition;
  settled_ = true;
}

void RectTransform::LayoutAsRoot() {
  settled_ = false;
  rect_.min = -pivot * sizeDelta;
  rect_.max = (glm::vec2(1.0f) - pivot) * sizeDelta;
}

}  // namespace platform
