#pragma once
// What the game's things look like: the insect bodies and icons, the coin, the tutorial hand and
// the upgrade icons. The engine draws meshes and sprites by name; this names the game's own.
// Content refers to these names, so they are registered before content is checked or loaded.

namespace game {

// Registers every mesh and sprite of the game's; a second call does nothing.
void RegisterGameArt();

}  // namespace game
