#pragma once
// Ear-clipping triangulation of one polygon with holes on an integer grid.
//
// Holes are joined to the outer ring by bridges (a pair of coincident edges from a hole's
// rightmost vertex to a visible outer vertex), which turns the polygon into a single weakly
// simple ring. Where the ring passes through one point several times (bridge ends, a hole touching
// the outline or another hole, an outline pinched to a point) the passages are re-paired so that
// they do not cross; that may split the ring into separate pieces. Each piece is then clipped ear
// by ear. The geometry is exact: every orientation test is an integer cross product, so no
// triangle of zero area is ever emitted and coincident vertices are recognised exactly.
//
// Coordinates must stay within +-kMaxCoordinate so that the cross products fit in 64 bits.
// Ring orientation does not matter: the outer ring is walked counter-clockwise and holes
// clockwise whatever order their points come in. Rings must not cross each other or themselves
// (touching is fine). Emitted triangles are counter-clockwise (positive area with Y up).
//
// The object keeps its storage between polygons, so once warmed up it does not allocate.

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

class Triangulator {
 public:
  struct Point {
    int64_t x = 0;
    int64_t y = 0;
  };

  static constexpr int64_t kMaxCoordinate = 1'000'000'000;

  // Starts a new polygon, forgetting the rings of the previous one.
  void Begin();
  // The first ring added after Begin() is the outer boundary, every later one a hole. Point k of
  // the ring is referred to as vertex index firstIndex + k in the emitted triangles. Rings with
  // fewer than three distinct points or no area are ignored (an ignored outer ring leaves the
  // polygon empty).
  void AddRing(std::span<const Point> points, uint32_t firstIndex);
  // The caller vouches that the polygon is a convex ring: the outer ring convex, one hole, convex
  // too and lying strictly inside it (no point on the outer ring). Then a candidate ear made of
  // two neighbouring hole points and an outer point needs no search for points inside it, which
  // is most of them: the answer is the same as the search would give, so the triangles are too.
  // Holds until the next Begin().
  void AssumeConvexRing() { convexRing_ = true; }
  // Appends three indices per triangle to `indices`. Returns false if part of the polygon could
  // not be triangulated, which only rings that cross or overlap along edges cause; the triangles
  // that were found are still appended.
  bool Triangulate(std::vector<uint32_t>& indices);

 private:
  struct Node {
    int64_t x;
    int64_t y;
    uint32_t index;
    int32_t prev;
    int32_t next;
    int32_t twin;   // next node at the same position (a circular list), or -1
    int32_t piece;  // which separate ring of the untangled polygon, -1 before that
    int32_t slot;   // place in slots_, or -1
    bool removed;
  };
  struct Hole {
    int32_t rightmost;
    int64_t x;
    int64_t y;
  };
  // The polygon's vertices sorted by position, which the ear test scans by x range.
  struct Slot {
    double x;
    double y;
    int32_t node;
    int32_t piece;
  };
  struct Direction {
    int64_t dx;
    int64_t dy;
    int32_t node;      // the node at the shared position
    int32_t neighbor;  // the node the edge leads to (outgoing) or comes from (incoming)
    bool outgoing;
  };

  int32_t NewNode(int64_t x, int64_t y, uint32_t index);
  void Remove(int32_t n);
  int32_t Filter(int32_t start, int32_t end);
  bool Shared(int32_t n) const;
  int32_t InsertAfter(int32_t p, int64_t x, int64_t y, uint32_t index);
  int32_t FindBridge(int32_t hole, int32_t outer);
  int32_t Split(int32_t a, int32_t b);
  void FillSlots(int32_t start);
  void InsertSlot(int32_t n);
  void CompactSlots();
  bool Untangle();
  bool UntangleAt(int32_t first);
  bool ClipRing(int32_t start, std::vector<uint32_t>& indices, int depth);
  bool IsEar(int32_t ear) const;
  bool IsRingFan(const Node& a, const Node& b, const Node& c) const;
  bool SplitAndClip(int32_t start, std::vector<uint32_t>& indices, int depth);
  bool LocallyInside(int32_t a, int32_t b) const;
  bool CrossesRing(int32_t a, int32_t b) const;
  bool MiddleInside(int32_t a, int32_t b) const;

  std::vector<Node> nodes_;
  std::vector<Hole> holes_;
  std::vector<Slot> slots_;
  size_t liveSlots_ = 0;
  std::vector<Direction> directions_;
  std::vector<int32_t> pieces_;
  std::vector<int32_t> ears_;
  int32_t outer_ = -1;
  bool outerSeen_ = false;
  bool untangled_ = false;
  bool convexRing_ = false;
  // The last hole added: its vertex indices and whether its points run counter-clockwise.
  uint32_t holeFirst_ = 0;
  uint32_t holeCount_ = 0;
  bool holeCounterClockwise_ = false;
  // Twice the area of the rings added and of the triangles emitted.
  __int128 expectedArea_ = 0;
  __int128 emittedArea_ = 0;
};

}  // namespace platform
