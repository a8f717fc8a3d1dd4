/*
 * Hands the platform's type registry the game's component and data asset classes, so that content
 * can create and fill them by type. RegisterGameTypes is one flat run of Add calls, grouped by
 * area of the game, with the header of each class included above. It keeps no state of its own and
 * builds no game objects. A new class that content should be able to name needs both its include
 * here and an Add line in the group it belongs to.
 */
#include "game_flow/game_types.h"

#include "economy/inventory_manager.h"
#include "economy/purchasable_so.h"
#include "economy/upgrade_button_display.h"
#include "economy/upgrade_manager.h"
#include "game_flow/game_manager.h"
#include "game_flow/level_display.h"
#include "game_flow/level_scenes_data_so.h"
#include "game_flow/lighting_environment_so.h"
#include "game_flow/scene_loader.h"
#include "game_flow/timer.h"
#include "hole/bonus.h"
#include "hole/character_canvas.h"
#include "hole/fixed_joystick.h"
#include "hole/gap_pull.h"
#include "hole/input_handler.h"
#include "hole/joystick_controller.h"
#include "hole/mask_object.h"
#include "hole/on_change_position.h"
#include "hole/pickup_trigger.h"
#include "hole/player.h"
#include "hole/player_controller.h"
#include "hole/player_input.h"
#include "hole/swallow_effect.h"
#include "hole/swarm_focus.h"
#include "hole/upgrade_so.h"
#include "insects/insect_display.h"
#include "insects/insect_so.h"
#include "insects/mesh_baker.h"
#include "insects/skinned_mesh_baker.h"
#include "insects/snake.h"
#include "insects/snake_point.h"
#include "phase_two/end_area.h"
#include "phase_two/food_piece.h"
#include "phase_two/interact_button_display.h"
#include "phase_two/interact_buttons_group_display.h"
#include "phase_two/target_food.h"
#include "physics_effects/interactable_item.h"
#include "physics_effects/magnet.h"
#include "platform/event.h"
#include "ui/bullet_slider.h"
#include "ui/canvas_button_binding.h"
#include "ui/canvas_manager.h"
#include "ui/coin_explotion.h"
#include "ui/confetti_burst.h"
#include "ui/countdown_cue.h"
#include "ui/hide_on_level_start.h"
#include "ui/interact_button_binding.h"
#include "ui/pointer_bob.h"
#include "ui/pool_object.h"
#include "ui/power_increase_ui.h"
#include "ui/score_panel_display.h"
#include "ui/size_up_celebration.h"
#include "ui/sound_toggle.h"
#include "ui/tutorial.h"
#include "ui/upgrade_button_tutorial.h"

namespace game {

// Fills the registry the caller passes in. The designer method binding further down is the
// exception: it goes through a static call that takes no registry, so it is not tied to `types`.
void RegisterGameTypes(platform::TypeRegistry& types) {
  // Game flow.
  types.Add<SceneLoader>();
  types.Add<GameManager>();
  types.Add<LevelDisplay>();
  types.Add<LightingEnvironmentSO>();
  // A scene component in spite of its suffix, unlike LightingEnvironmentSO above, which is a data
  // asset. Both kinds go through the same Add call.
  types.Add<LevelScenesDataSO>();
  types.Add<Timer>();
  // The hole.
  types.Add<Player>();
  types.Add<PickupTrigger>();
  types.Add<GapPull>();
  types.Add<UpgradeSO>();
  types.Add<OnChangePosition>();
  types.Add<MaskObject>();
  // Magnet and InteractableItem come from the physics_effects headers but are listed with the
  // hole.
  types.Add<Magnet>();
  types.Add<InteractableItem>();
  types.Add<PlayerInput>();
  types.Add<JoystickController>();
  types.Add<InputHandler>();
  types.Add<FixedJoystick>();
  types.Add<PlayerController>();
  types.Add<Bonus>();
  types.Add<CharacterCanvas>();
  types.Add<SwallowEffect>();
  types.Add<SwarmFocus>();
  // Insects.
  types.Add<InsectSO>();
  types.Add<InsectDisplay>();
  // Snake is made known in two ways: here as a type, and below through one of its methods under a
  // fixed string. Content binds to that string, so it has to stay the same even if the C++ method
  // is renamed.
  types.Add<Snake>();
  types.Add<SnakePoint>();
  types.Add<SkinnedMeshBaker>();
  types.Add<MeshBaker>();
  // The level designer binds the end of the snake's spawn path to this.
  platform::DesignerMethods::Add<Snake>("AfterSpawnMoveToTarget", &Snake::AfterSpawnMoveToTarget);
  // Phase two.
  types.Add<TargetFood>();
  types.Add<FoodPiece>();
  types.Add<EndArea>();
  types.Add<InteractButtonsGroupDisplay>();
  types.Add<InteractButtonDisplay>();
  // Economy.
  types.Add<PurchasableSO>();
  types.Add<InventoryManager>();
  types.Add<UpgradeManager>();
  types.Add<UpgradeButtonDisplay>();
  // Screens and HUD.
  types.Add<CanvasManager>();
  types.Add<CanvasButtonBinding>();
  types.Add<InteractButtonBinding>();
  types.Add<CoinExplotion>();
  types.Add<HideOnLevelStart>();
  types.Add<Tutorial>();
  types.Add<PointerBob>();
  types.Add<UpgradeButtonTutorial>();
  types.Add<BulletSlider>();
  types.Add<PoolObject>();
  types.Add<PowerIncreaseUi>();
  types.Add<ScorePanelDisplay>();
  types.Add<SoundToggle>();
  types.Add<CountdownCue>();
  types.Add<SizeUpCelebration>();
  types.Add<ConfettiBurst>();
}

}  // namespace game
