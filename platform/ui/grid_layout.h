#pragma once
// Arranges the active children of its object in a grid of equal cells, row by row (or column by
// column), starting at the upper-left corner, the block aligned in the object's rectangle by
// `childAlignment`. The layout pass sets each arranged child's anchors, size and position.
//
// The number of columns (rows for the vertical start axis) comes from the constraint: a fixed
// column count, a fixed row count, or as many as fit the width (Flexible).

#include <cstdint>
#include <vector>

#include "platform/content/field_list.h"
#include "platform/scene/component.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_draw_list.h"

namespace platform {

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };
enum class GridAxis { Horizontal, Vertical };

class GridLayout : public Component {
  SINKHOLE_COMPONENT(GridLayout)
 public:
  glm::vec2 cellSize{100.0f, 100.0f};
  glm::vec2 spacing{0.0f, 0.0f};
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;
  GridAxis startAxis = GridAxis::Horizontal;
  TextAlignment childAlignment = TextAlignment::UpperLeft;
  // left, right, top, bottom
  glm::vec4 padding{0.0f};

  static void Fields(FieldList<GridLayout>& f);

  // Places the active children inside `rect` (the object's own rectangle).
  void Arrange(const UiRect& rect);

 private:
  // The children that have a RectTransform, found again when the scenes change shape: the
  // layout pass arranges every frame.
  struct Cell {
    GameObject* object = nullptr;
    RectTransform* rect = nullptr;
  };
  std::vector<Cell> cells_;
  std::uint64_t cellsVersion_ = 0;
};

}  // namespace platform
