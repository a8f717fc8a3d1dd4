/*
 * Deals the fire buttons out to the insect types that have something to fire. LoadButtons walks
 * the game manager's types in order, with shown counting the buttons handed out and so also naming
 * the next free one, then hides what is left over.
 */
#include "phase_two/interact_buttons_group_display.h"

#include "game_flow/game_manager.h"
#include "game_flow/number_text.h"
#include "insects/insect_so.h"

namespace game {

namespace {

int ConstraintCountFor(int buttons) {
  // Tested from the largest down, because 8 also passes the test for 6.
  if (buttons >= 8) return 3;
  if (buttons >= 6) return 2;
  return 1;
}

}  // namespace

void InteractButtonsGroupDisplay::Fields(platform::FieldList<InteractButtonsGroupDisplay>& f) {
  f.Add("fireButtons", &InteractButtonsGroupDisplay::fireButtons);
  f.Add("gridLayoutGroup", &InteractButtonsGroupDisplay::gridLayoutGroup);
  f.Add("useOutlinedSprite", &InteractButtonsGroupDisplay::useOutlinedSprite);
  f.Add("cellSizeByButtonCount", &InteractButtonsGroupDisplay::cellSizeByButtonCount);
}

void InteractButtonsGroupDisplay::LoadButtons() {
  gameObject().SetActive(true);
  size_t shown = 0;
  GameManager* manager = GameManager::instance.Get();
  // The loop compares i + 1 with this unsigned count, so an empty list gives no pass, where
  // typeCount - 1 would wrap round.
  const size_t typeCount = manager ? manager->insectTypes.size() : 0;
  // The last type of the list never gets a button: its insects stay in the hole.
  for (size_t i = 0; i + 1 < typeCount; ++i) {
    InsectSO* type = manager->insectTypes[i].Get();
    // More types with insects than buttons: the designer's grid is full, the rest cannot fire.
    InteractButtonDisplay* button = shown < fireButtons.size() ? fireButtons[shown].Get() : nullptr;
    if (!type || type->collectedCount <= 0) {
      // The button stays next in line, as shown does not move, and a later type may switch it on
      // again. Collected counts of 4, 0, 7 and 2 put the first type on button 0 and the third on
      // button 1; the last is left out.
      if (button) button->gameObject().SetActive(false);
    } else if (button) {
      button->gameObject().SetActive(true);
      button->insectSo = type;
      if (platform::Text* label = button->countText.Get()) {
        label->SetText(PlainNumber(type->collectedCount));
      }
      if (platform::Image* icon = button->image.Get()) {
        icon->SetSprite(useOutlinedSprite ? type->outlineSprite : type->sprite);
      }
      shown += 1;
    }
    if (platform::GridLayout* grid = gridLayoutGroup.Get()) {
      grid->constraintCount = ConstraintCountFor(static_cast<int>(shown));
      // With more buttons than the table has entries, the cell size set for the previous count
      // stays.
      if (shown < cellSizeByButtonCount.size()) grid->cellSize = cellSizeByButtonCount[shown];
    }
  }
  for (size_t i = shown; i < fireButtons.size(); ++i) {
    if (InteractButtonDisplay* button = fireButtons[i].Get()) button->gameObject().SetActive(false);
  }
}

}  // namespace game
