#pragma once
// The game's own pictures on the HUD and its buttons: "coin" (a gold coin, the money counter and
// the coin burst), "hand" (the tutorials' pointing hand) and the upgrade-button icons
// "icon_time", "icon_size" and "icon_speed" (white with a dark edge, so a button's colour can
// tint them).

namespace game {

// Names them for content (Image.sprite); each is painted when first drawn.
void RegisterHudSprites();

}  // namespace game
