/*
 * Places active children in equal cells inside a given rectangle. Arrange refreshes its cached
 * child list if needed, counts the active ones, settles columns and rows, aligns the whole block
 * within the padding, then hands each child its anchors, size and position through its
 * RectTransform.
 */
#include "platform/ui/grid_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/text.h"

namespace platform {
namespace {

// Fractions of the free space left of / above the block.
glm::vec2 AlignmentFractions(TextAlignment a) {
  // The enum's value is read as an index into rows of three: 5 gives column 2 and row 1, so the
  // fractions are {1, 0.5}.
  int i = static_cast<int>(a);
  return {float(i % 3) * 0.5f, float(i / 3) * 0.5f};
}

}  // namespace

void GridLayout::Fields(FieldList<GridLayout>& f) {
  f.Add("cellSize", &GridLayout::cellSize);
  f.Add("spacing", &GridLayout::spacing);
  f.Add("constraint", &GridLayout::constraint,
        {{"Flexible", GridConstraint::Flexible},
         {"FixedColumnCount", GridConstraint::FixedColumnCount},
         {"FixedRowCount", GridConstraint::FixedRowCount}});
  f.Add("constraintCount", &GridLayout::constraintCount);
  f.Add("startAxis", &GridLayout::startAxis,
        {{"Horizontal", GridAxis::Horizontal}, {"Vertical", GridAxis::Vertical}});
  f.Add("childAlignment", &GridLayout::childAlignment, TextAlignmentNames());
  f.Add("padding", &GridLayout::padding);
}

void GridLayout::Arrange(const UiRect& rect) {
  // The cache keeps inactive children too, so activeSelf is asked again on every pass.
  if (cellsVersion_ != Transform::structureVersion()) {
    cells_.clear();
    for (Transform* child : transform().children()) {
      if (RectTransform* rt = child->gameObject().GetComponent<RectTransform>()) {
        cells_.push_back({&child->gameObject(), rt});
      }
    }
    cellsVersion_ = Transform::structureVersion();
  }
  int n = 0;
  for (const Cell& cell : cells_) {
    if (cell.object->activeSelf()) ++n;
  }
  // With no children the clamps below would get an upper bound under their lower one.
  if (n == 0) return;

  glm::vec2 inner = rect.size() - glm::vec2(padding.x + padding.y, padding.z + padding.w);
  glm::vec2 step = cellSize + spacing;
  int count = std::max(1, constraintCount);
  int columns = 1;
  int rows = 1;
  switch (constraint) {
    case GridConstraint::FixedColumnCount:
      columns = count;
      // Division rounded up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows.
      rows = (n + count - 1) / count;
      break;
    case GridConstraint::FixedRowCount:
      rows = count;
      columns = (n + count - 1) / count;
      break;
    case GridConstraint::Flexible:
      if (startAxis == GridAxis::Horizontal) {
        // The last column needs no spacing after it, so one spacing is added to the width: 320
        // wide with cells of 100 and spacing 10 gives 330 / 110 = 3. The 0.001 keeps rounding from
        // losing a column that fits exactly.
        columns = step.x > 0 ? int(std::floor((inner.x + spacing.x + 0.001f) / step.x)) : n;
        columns = std::max(1, columns);
        rows = (n + columns - 1) / columns;
      } else {
        rows = step.y > 0 ? int(std::floor((inner.y + spacing.y + 0.001f) / step.y)) : n;
        rows = std::max(1, rows);
        columns = (n + rows - 1) / rows;
      }
      break;
  }
  // A block never has more columns or rows than there are children to fill them.
  if (startAxis == GridAxis::Horizontal) {
    columns = std::clamp(columns, 1, n);
    rows = (n + columns - 1) / columns;
  } else {
    rows = std::clamp(rows, 1, n);
    columns = (n + rows - 1) / rows;
  }

  glm::vec2 block(columns * cellSize.x + (columns - 1) * spacing.x,
                  rows * cellSize.y + (rows - 1) * spacing.y);
  glm::vec2 align = AlignmentFractions(childAlignment);
  // Offsets from the rectangle's upper-left corner, measured right and down.
  float startX = padding.x + (inner.x - block.x) * align.x;
  float startY = padding.z + (inner.y - block.y) * align.y;

  int i = 0;
  for (const Cell& cell : cells_) {
    if (!cell.object->activeSelf()) continue;
    RectTransform* rt = cell.rect;
    int column = startAxis == GridAxis::Horizontal ? i % columns : i / rows;
    int row = startAxis == GridAxis::Horizontal ? i / columns : i % rows;
    float x = startX + column * step.x;
    float y = startY + row * step.y;
    rt->SetAnchors(glm::vec2(0.0f, 1.0f), glm::vec2(0.0f, 1.0f));
    rt->SetSizeDelta(cellSize);
    const glm::vec2 pivot = rt->pivot();
    // y is negated because offsets run down while the anchor is the top edge. With a centred pivot
    // and 100-unit cells, a cell at offset (0, 0) gets (50, -50).
    rt->DriveAnchoredPosition(
        glm::vec2(x + pivot.x * cellSize.x, -(y + (1.0f - pivot.y) * cellSize.y)));
    ++i;
  }
}

}  // namespace platform
