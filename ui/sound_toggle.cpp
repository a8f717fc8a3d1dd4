#include "ui/sound_toggle.h"

#include "game_flow/save_keys.h"
#include "game_flow/sound_names.h"
#include "platform/audio.h"
#include "platform/prefs.h"

namespace game {

void SoundToggle::Fields(platform::FieldList<SoundToggle>& f) {
  f.Add("icon", &SoundToggle::icon);
  f.Add("onSprite", &SoundToggle::onSprite);
  f.Add("offSprite", &SoundToggle::offSprite);
}

void SoundToggle::Awake() {
  // Only an exact 1 mutes: a damaged or foreign value leaves the game audible.
  platform::Audio::SetMuted(platform::Prefs::GetInt(save_keys::kSoundMuted) == 1);
}

void SoundToggle::OnEnable() {
  if (auto* button = GetComponent<platform::Button>()) {
    button->onClick.Add(this, &SoundToggle::Toggle);
  }
  ShowState();
}

void SoundToggle::OnDisable() {
  if (auto* button = GetComponent<platform::Button>()) {
    button->onClick.Remove(this, &SoundToggle::Toggle);
  }
}

void SoundToggle::Toggle() {
  const bool muted = !platform::Audio::muted();
  platform::Audio::SetMuted(muted);
  platform::Prefs::SetInt(save_keys::kSoundMuted, muted ? 1 : 0);
  ShowState();
  // Turning the sound on answers with a sound, so the player hears that it worked.
  if (!muted) platform::Audio::Play(sounds::kTick);
}

void SoundToggle::ShowState() {
  if (platform::Image* image = icon.Get()) {
    image->SetSprite(platform::Audio::muted() ? offSprite : onSprite);
  }
}

}  // namespace game
