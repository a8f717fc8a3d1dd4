#pragma once
// The sound button's pictures: "icon_sound_on" (a speaker with two sound waves) and
// "icon_sound_off" (the speaker struck out). White with a dark edge, like the upgrade icons, so
// a tint colours them and they read on any background.

namespace game {

// Names them for content (Image.sprite); each is painted when first drawn.
void RegisterSpeakerSprites();

}  // namespace game
