#include "ui/power_increase_ui.h"

#include <algorithm>

#include "platform/rendering.h"
#include "platform/tween.h"
#include "ui/fixed_number.h"

namespace game {

namespace {

// Where a world point shows on the screen canvas (canvas units, origin bottom-left); nothing
// without a main camera or for a point behind it.
std::optional<glm::vec2> OnCanvas(glm::vec3 world) {
  platform::Camera* camera = platform::Camera::main();
  if (!camera) return std::nullopt;
  const glm::vec3 viewport = camera->WorldToViewportPoint(world);
  if (!(viewport.z > 0.0f)) return std::nullopt;
  return glm::vec2(viewport) * platform::UiSystem::Instance().screenCanvasSize();
}

}  // namespace

void PowerIncreaseUi::SetPowerText(glm::vec3 position, float power,
                                   std::optional<platform::Colour> colour) {
  platform::Transform& t = transform();
  // A newer text takes over from those still showing: at the hole they would print over it.
  if (platform::Transform* parent = t.parent()) {
    for (int i = 0; i < parent->childCount(); ++i) {
      platform::GameObject& other = parent->GetChild(i)->gameObject();
      if (&other == &gameObject() || !other.activeSelf()) continue;
      if (!other.GetComponent<PowerIncreaseUi>()) continue;
      platform::Tweens::KillTweensOf(other.transform());
      other.SetActive(false);
    }
  }
  // A copy taken back early (after ResetAll) may still have its last show's tweens running.
  platform::Tweens::KillTweensOf(t);
  if (std::optional<glm::vec2> at = OnCanvas(position)) {
    glm::vec2 p = *at + glm::vec2(0.0f, kLift);
    // Whole on the screen, also over a hole at the edge, and low enough to rise.
    const glm::vec2 canvas = platform::UiSystem::Instance().screenCanvasSize();
    glm::vec2 half(0.0f);
    if (auto* rt = gameObject().GetComponent<platform::RectTransform>())
      half = rt->sizeDelta() * 0.5f;
    const glm::vec2 lo = half + glm::vec2(kMargin);
    const glm::vec2 hi = canvas - half - glm::vec2(kMargin) - glm::vec2(0.0f, kRise);
    if (lo.x <= hi.x) p.x = std::clamp(p.x, lo.x, hi.x);
    if (lo.y <= hi.y) p.y = std::clamp(p.y, lo.y, hi.y);
    t.SetPosition(glm::vec3(p, 0.0f));
  } else {
    t.SetLocalPosition(glm::vec3(0.0f));
  }
  if (platform::Text* label = powerText.Get()) {
    // Written in place: a pickup reuses the label's storage.
    label->text.assign(1, '+');
    AppendTwoDecimals(label->text, power);
    if (!templateColour_) templateColour_ = label->color;
    label->SetColour(colour ? *colour : *templateColour_);
  }
  StartSequence(Scale());
}

platform::Routine PowerIncreaseUi::Scale() {
  platform::Transform& t = transform();
  platform::Tweens::MoveY(t, t.position().y + kRise, 0.5f);
  // Zero first, so that a reused copy pops in from nothing.
  t.SetLocalScale(glm::vec3(0.0f));
  co_await platform::Tweens::Scale(t, glm::vec3(1.0f), 0.5f).SetEase(platform::Ease::OutElastic);
  co_await platform::Tweens::Scale(t, glm::vec3(0.0f), 0.2f);
  gameObject().SetActive(false);
}

}  // namespace game
