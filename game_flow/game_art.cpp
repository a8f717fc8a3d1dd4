/*
 * Runs the game's mesh and sprite registrations once per process.
 */
#include "game_flow/game_art.h"

#include <mutex>

#include "game_flow/prop_meshes.h"
#include "hole/hole_meshes.h"
#include "insects/insect_meshes.h"
#include "insects/insect_sprites.h"
#include "ui/hud_sprites.h"
#include "ui/speaker_sprites.h"

namespace game {

void RegisterGameArt() {
  static std::once_flag once;
  // A thread arriving during the first call waits for it to finish, so no caller returns with the
  // art half registered.
  std::call_once(once, [] {
    RegisterInsectMeshes();
    RegisterPropMeshes();
    RegisterInsectSprites();
    RegisterHudSprites();
    RegisterHoleMeshes();
    RegisterSpeakerSprites();
  });
}

}  // namespace game
