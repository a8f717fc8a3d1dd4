#pragma once
// The cheer when the hole grows a size: a ring that spreads over the ground round the hole,
// confetti out of it and a short shake of the camera. The SIZE UP! headline and the icon of the
// insect type the hole can now swallow come after it, in the HUD's headline turn
// (CanvasManager::ShowSizeUpScale).

#include <glm/glm.hpp>

#include "platform/content.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "platform/ui.h"

namespace game {

class ConfettiBurst;
class InsectSO;

class SizeUpCelebration : public platform::Component {
  SINKHOLE_COMPONENT(SizeUpCelebration)
 public:
  // A ring image on the screen canvas, inactive between cheers; squashed to lie on the ground.
  platform::Weak<platform::Image> ring;
  float ringSize = 520.0f;
  float ringFlatten = 0.5f;
  platform::Weak<ConfettiBurst> confetti;
  float shakeDuration = 0.15f;
  float shakeDegrees = 1.2f;
  // The badge with the newly swallowable type's icon, inactive between cheers.
  platform::Weak<platform::GameObject> unlockBadge;
  platform::Weak<platform::Image> unlockIcon;

  static void Fields(platform::FieldList<SizeUpCelebration>& f);

  // The ring, the confetti and the shake, over a hole at `holeWorld`.
  void Play(glm::vec3 holeWorld);

  // The first insect type of the level that a hole of size level `level` is the first to take.
  static InsectSO* NewlySwallowable(int level);
  // A world point on the screen canvas (canvas units); false without a camera or behind it.
  static bool OnCanvas(glm::vec3 world, glm::vec2& out);

 private:
  platform::Tween shake_;
};

}  // namespace game
