#pragma once
// The HUD's speaker button: a tap turns every sound and the music off or back on, and the choice
// is saved, so the next run (and every level scene) starts the way the player left it. Put it on
// a Button; `icon` shows `onSprite` or `offSprite`.

#include <string>

#include "platform/content.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace game {

class SoundToggle : public platform::Component {
  SINKHOLE_COMPONENT(SoundToggle)
 public:
  platform::Weak<platform::Image> icon;
  std::string onSprite = "icon_sound_on";
  std::string offSprite = "icon_sound_off";

  static void Fields(platform::FieldList<SoundToggle>& f);

  // The saved choice applies as the scene wakes, before any sound of the level can play.
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void Toggle();

 private:
  void ShowState();
};

}  // namespace game
