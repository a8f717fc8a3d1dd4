#pragma once
// Ways round a level's obstacles for the autoplay bot, on the ground plane (world X and Z).
//
// Each obstacle is its footprint box grown by a clearance (about the hole's radius), so the
// hole's centre keeps that far from it. A way is the shortest chain of straight legs from the
// start through the corners of the grown boxes to the goal (a visibility graph): it bends round
// a box close to its corners, as a person steering round a rock does. Where the start or the goal
// lies within a grown box (the hole beside a rock, an insect beside one) that box blocks only
// with its bare footprint, so the hole can leave it and reach the insect, but still not cross
// the rock itself.

#include <limits>
#include <vector>

#include <glm/vec2.hpp>

namespace app {

struct GroundBox {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
};

class ObstacleMap {
 public:
  static constexpr float kNoWay = std::numeric_limits<float>::infinity();

  // Footprints as they are; the clearance is added here.
  void Reset(const std::vector<GroundBox>& footprints, float clearance);
  bool empty() const { return boxes_.empty(); }
  float clearance() const { return clearance_; }

  // True when the straight leg from a to b runs through no grown box (no bare footprint, for a
  // box whose grown form holds a or b). Running along a box's edge or touching its corner does
  // not block.
  bool ClearLeg(glm::vec2 a, glm::vec2 b) const;

  // The start of the queries below. The search round the boxes from it runs when a query first
  // needs it (a leg to the goal that is not clear) and serves every later query from the same
  // start.
  void SetStart(glm::vec2 from);
  // Length of the shortest way from the start to `to`; kNoWay when the corners do not connect
  // (a goal walled in by boxes).
  float WayLength(glm::vec2 to) const;
  // Where to head now on the shortest way to `to`: `to` itself when the leg is clear, else the
  // first corner of the way; `to` again when there is no way.
  glm::vec2 NextPoint(glm::vec2 to) const;

 private:
  // A corner's place on the shortest way from the start.
  struct Way {
    float cost = kNoWay;  // from the start
    int previous = -1;    // corner before this one on the way, -1 when the start
  };
  // The corner through which the way to `to` leaves the corner graph, -1 when the leg is clear
  // or no way exists; `length` gets the way's length.
  int LastCorner(glm::vec2 to, float& length) const;
  bool BlockedBy(const GroundBox& box, glm::vec2 a, glm::vec2 b) const;
  bool Inside(const GroundBox& box, glm::vec2 p) const;
  // The shortest ways from the start to every corner, unless they are known already.
  void Search() const;

  std::vector<GroundBox> boxes_;  // grown
  std::vector<GroundBox> cores_;  // the footprints, with the same slack
  std::vector<glm::vec2> corners_;
  std::vector<char> sees_;  // corner to corner visibility, corners_ squared
  float clearance_ = 0.0f;
  glm::vec2 start_{0.0f};
  // The search's outcome for start_, filled in by the first query that goes round a box.
  mutable std::vector<Way> ways_;
  mutable std::vector<char> done_;  // the search's scratch, kept so a search allocates nothing
  mutable bool searched_ = false;
};

}  // namespace app
