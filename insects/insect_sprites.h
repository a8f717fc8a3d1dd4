#pragma once
// The insect icons of the HUD, the fire buttons and the end screen, seen from above, head up, in
// three variants: insect_<kind> (plain), insect_<kind>_outline (a white sticker border) and
// insect_<kind>_black (a silhouette), for kind = ant, ladybug, beetle, spider, bee, caterpillar,
// cockroach, snake.

namespace game {

// Names the icons for content (Image.sprite); each is painted when first drawn.
void RegisterInsectSprites();

}  // namespace game
