/*
 * Plays a short effect at a world point: Play projects the point onto the canvas, then starts the
 * ring, the confetti and the camera shake without waiting for them to end. Ring and confetti need
 * a point in front of the main camera, while the shake needs only a camera and a positive
 * duration. NewlySwallowable is a separate lookup over the level's pickable objects.
 */
#include "ui/size_up_celebration.h"

#include "game_flow/level_display.h"
#include "insects/insect_display.h"
#include "insects/insect_so.h"
#include "platform/rendering.h"
#include "ui/confetti_burst.h"

namespace game {

void SizeUpCelebration::Fields(platform::FieldList<SizeUpCelebration>& f) {
  f.Add("ring", &SizeUpCelebration::ring);
  f.Add("ringSize", &SizeUpCelebration::ringSize);
  f.Add("ringFlatten", &SizeUpCelebration::ringFlatten);
  f.Add("confetti", &SizeUpCelebration::confetti);
  f.Add("shakeDuration", &SizeUpCelebration::shakeDuration).Min(0);
  f.Add("shakeDegrees", &SizeUpCelebration::shakeDegrees);
  f.Add("unlockBadge", &SizeUpCelebration::unlockBadge);
  f.Add("unlockIcon", &SizeUpCelebration::unlockIcon);
}

bool SizeUpCelebration::OnCanvas(glm::vec3 world, glm::vec2& out) {
  platform::Camera* camera = platform::Camera::main();
  if (!camera) return false;
  const glm::vec3 viewport = camera->WorldToViewportPoint(world);
  // Written as a negation so that a NaN depth is turned away as well.
  if (!(viewport.z > 0.0f)) return false;
  // Viewport coordinates run from 0 to 1, so x = 0.5 on a canvas 1000 units wide gives 500.
  out = glm::vec2(viewport) * platform::UiSystem::Instance().screenCanvasSize();
  return true;
}

InsectSO* SizeUpCelebration::NewlySwallowable(int level) {
  LevelDisplay* display = LevelDisplay::instance.Get();
  if (!display) return nullptr;
  for (const auto& pickable : display->pickableObjects()) {
    platform::GameObject* go = pickable.Get();
    InsectDisplay* insect = go ? go->GetComponent<InsectDisplay>() : nullptr;
    InsectSO* type = insect ? insect->insectSo.Get() : nullptr;
    // The level must match exactly, so a type unlocked at an earlier size is not returned again; a
    // type without a sprite is passed over.
    if (type && type->levelToUnlock == level && !type->sprite.empty()) return type;
  }
  return nullptr;
}

void SizeUpCelebration::Play(glm::vec3 holeWorld) {
  glm::vec2 at;
  const bool seen = OnCanvas(holeWorld, at);
  if (platform::Image* picture = ring.Get(); picture && seen) {
    platform::GameObject& go = picture->gameObject();
    platform::Transform& t = go.transform();
    // The scale runs on the transform and the fade on the image, so both are cleared. An old fade
    // left running would end by hiding the ring of the new cheer.
    platform::Tweens::KillTweensOf(t);
    platform::Tweens::KillTweensOf(*picture);
    go.SetActive(true);
    t.SetPosition(glm::vec3(at, 0.0f));
    if (auto* rt = go.GetComponent<platform::RectTransform>()) {
      rt->SetSizeDelta(glm::vec2(ringSize));
    }
    // Spreads over the ground: the screen sees the ground's circle as a flat ellipse.
    t.SetLocalScale(glm::vec3(0.2f, 0.2f * ringFlatten, 1.0f));
    picture->SetAlpha(1.0f);
    // Held weakly, since the ring may be destroyed before the fade completes.
    platform::Weak<platform::GameObject> target = &go;
    // With the default size and flattening the ring grows from 104 by 52 to 520 by 260 units.
    platform::Tweens::Scale(t, glm::vec3(1.0f, ringFlatten, 1.0f), 0.6f)
        .SetEase(platform::Ease::OutCubic);
    platform::Tweens::Fade(*picture, 0.0f, 0.6f)
        .SetEase(platform::Ease::InQuad)
        .OnComplete([target] {
          if (target) target->SetActive(false);
        });
  }
  if (ConfettiBurst* burst = confetti.Get(); burst && seen) burst->Burst(at);
  if (platform::Camera* camera = platform::Camera::main(); camera && shakeDuration > 0.0f) {
    // A shake still running is let go first: it would hand its offset to the new one as its rest.
    shake_.Kill(true);
    shake_ = platform::Tweens::ShakeRotation(camera->transform(), shakeDuration,
                                             glm::vec3(shakeDegrees, shakeDegrees, 0.0f), 18, 90.0f,
                                             true);
  }
}

}  // namespace game
