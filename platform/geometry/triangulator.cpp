#include "platform/geometry/triangulator.h"

#include <algorithm>

namespace platform {

namespace {

// Coordinates are bounded by kMaxCoordinate (1e9), so differences stay within 2e9 and each
// product within 4e18: a cross product of differences fits in int64 exactly.
int64_t Cross(int64_t ux, int64_t uy, int64_t vx, int64_t vy) {
  return ux * vy - uy * vx;
}

template <typename N>
int64_t Turn(const N& a, const N& b, const N& c) {
  return Cross(b.x - a.x, b.y - a.y, c.x - a.x, c.y - a.y);
}

template <typename N>
bool Same(const N& a, const N& b) {
  return a.x == b.x && a.y == b.y;
}

int Sign(int64_t v) {
  return (v > 0) - (v < 0);
}

template <typename N>
bool OnSegment(const N& p, const N& q, const N& r) {
  // r is known to be collinear with p and q.
  return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
         r.y <= std::max(p.y, q.y);
}

// Closed segments p-q and a-b share at least one point.
template <typename N>
bool SegmentsMeet(const N& p, const N& q, const N& a, const N& b) {
  int o1 = Sign(Turn(p, q, a));
  int o2 = Sign(Turn(p, q, b));
  int o3 = Sign(Turn(a, b, p));
  int o4 = Sign(Turn(a, b, q));
  if (o1 != o2 && o3 != o4) return true;
  if (o1 == 0 && OnSegment(p, q, a)) return true;
  if (o2 == 0 && OnSegment(p, q, b)) return true;
  if (o3 == 0 && OnSegment(a, b, p)) return true;
  if (o4 == 0 && OnSegment(a, b, q)) return true;
  return false;
}

// r lies on segment p-q but is neither end.
template <typename N>
bool OnSegmentInterior(const N& p, const N& q, const N& r) {
  if (r.y < std::min(p.y, q.y) || r.y > std::max(p.y, q.y)) return false;
  if (r.x < std::min(p.x, q.x) || r.x > std::max(p.x, q.x)) return false;
  return Turn(p, q, r) == 0 && !Same(p, r) && !Same(q, r);
}

bool SlotBefore(double x, double y, double ox, double oy) {
  return x < ox || (x == ox && y < oy);
}

// A ring that cannot be clipped into ears is split along a diagonal; the depth bound only guards
// against rings that cross.
constexpr int kMaxSplitDepth = 64;

// The y of a removed vertex in slots_: outside every box.
constexpr double kGone = 1e300;

}  // namespace

void Triangulator::Begin() {
  nodes_.clear();
  holes_.clear();
  slots_.clear();
  liveSlots_ = 0;
  outer_ = -1;
  outerSeen_ = false;
  untangled_ = false;
  convexRing_ = false;
  holeCount_ = 0;
  expectedArea_ = 0;
  emittedArea_ = 0;
}

int32_t Triangulator::NewNode(int64_t x, int64_t y, uint32_t index) {
  int32_t n = static_cast<int32_t>(nodes_.size());
  nodes_.push_back(Node{x, y, index, n, n, -1, -1, -1, false});
  return n;
}

int32_t Triangulator::InsertAfter(int32_t p, int64_t x, int64_t y, uint32_t index) {
  const int32_t n = NewNode(x, y, index);
  const int32_t next = nodes_[p].next;
  nodes_[n].prev = p;
  nodes_[n].next = next;
  nodes_[p].next = n;
  nodes_[next].prev = n;
  nodes_[n].piece = nodes_[p].piece;
  return n;
}

void Triangulator::Remove(int32_t n) {
  Node& node = nodes_[n];
  nodes_[node.prev].next = node.next;
  nodes_[node.next].prev = node.prev;
  node.removed = true;
  if (node.slot >= 0) {
    slots_[node.slot].y = kGone;
    --liveSlots_;
  }
}

void Triangulator::AddRing(std::span<const Point> points, uint32_t firstIndex) {
  const bool isOuter = !outerSeen_;
  outerSeen_ = true;
  if (!isOuter && outer_ < 0) return;
  const size_t count = points.size();
  if (count < 3) return;

  // The sum of 64-bit cross products can exceed 64 bits.
  __int128 area = 0;
  const Point& o = points[0];
  for (size_t i = 1; i + 1 < count; ++i) {
    area +=
        Cross(points[i].x - o.x, points[i].y - o.y, points[i + 1].x - o.x, points[i + 1].y - o.y);
  }
  if (area == 0) return;
  // Outer ring counter-clockwise, holes clockwise: the polygon's inside is always on the left.
  const bool forward = isOuter ? area > 0 : area < 0;
  expectedArea_ += (isOuter ? 1 : -1) * (area < 0 ? -area : area);

  int32_t first = -1;
  int32_t last = -1;
  for (size_t k = 0; k < count; ++k) {
    size_t i = forward ? k : count - 1 - k;
    const Point& p = points[i];
    if (last >= 0 && nodes_[last].x == p.x && nodes_[last].y == p.y) continue;
    int32_t n = NewNode(p.x, p.y, firstIndex + static_cast<uint32_t>(i));
    if (last < 0) {
      first = n;
    } else {
      nodes_[last].next = n;
      nodes_[n].prev = last;
    }
    last = n;
  }
  nodes_[last].next = first;
  nodes_[first].prev = last;

  int32_t start = Filter(first, first);
  if (start < 0) return;
  if (isOuter) {
    outer_ = start;
    return;
  }
  holeFirst_ = firstIndex;
  holeCount_ = static_cast<uint32_t>(count);
  holeCounterClockwise_ = area > 0;
  int32_t best = start;
  for (int32_t p = nodes_[start].next; p != start; p = nodes_[p].next) {
    const Node& n = nodes_[p];
    const Node& b = nodes_[best];
    if (n.x > b.x || (n.x == b.x && n.y < b.y)) best = p;
  }
  holes_.push_back(Hole{best, nodes_[best].x, nodes_[best].y});
}

// Drops repeated points, vertices where the ring turns back on itself (spikes of zero width), and,
// once the passages are untangled, vertices where it runs straight on; none of them changes the
// covered area. A straight vertex that shares its position with another vertex of its piece stays:
// removing it would leave that other vertex on the middle of an edge. Looks at the nodes from
// start up to end (the whole ring when end == start) and keeps looking where a removal changed
// the neighbourhood. Returns a node of the remaining ring, or -1 if nothing with area is left.
int32_t Triangulator::Filter(int32_t start, int32_t end) {
  int32_t p = start;
  bool again;
  do {
    again = false;
    const Node& node = nodes_[p];
    if (node.next == p) return -1;
    const Node& prev = nodes_[node.prev];
    const Node& next = nodes_[node.next];
    bool redundant = Same(node, next);
    if (!redundant && Turn(prev, node, next) == 0) {
      const bool straight =
          (node.x - prev.x) * (next.x - node.x) + (node.y - prev.y) * (next.y - node.y) > 0;
      redundant = !straight || (untangled_ && !Shared(p));
    }
    if (redundant) {
      int32_t before = node.prev;
      Remove(p);
      p = end = before;
      if (nodes_[p].next == p) return -1;
      again = true;
    } else {
      p = node.next;
    }
  } while (again || p != end);
  return end;
}

// Does another live vertex of the same piece sit at n's position?
bool Triangulator::Shared(int32_t n) const {
  for (int32_t q = nodes_[n].twin; q >= 0 && q != n; q = nodes_[q].twin) {
    if (!nodes_[q].removed && nodes_[q].piece == nodes_[n].piece) return true;
  }
  return false;
}

// Joins a->b by a bridge and returns b's copy. If a and b lie on different rings the result is
// one ring a, b, ..., b', a', ...; if they lie on the same ring it is split into a, b, ... and
// b', a', ... .
int32_t Triangulator::Split(int32_t a, int32_t b) {
  int32_t a2 = NewNode(nodes_[a].x, nodes_[a].y, nodes_[a].index);
  int32_t b2 = NewNode(nodes_[b].x, nodes_[b].y, nodes_[b].index);
  nodes_[a2].piece = nodes_[a].piece;
  nodes_[b2].piece = nodes_[b].piece;
  int32_t an = nodes_[a].next;
  int32_t bp = nodes_[b].prev;
  nodes_[a].next = b;
  nodes_[b].prev = a;
  nodes_[a2].next = an;
  nodes_[an].prev = a2;
  nodes_[b2].next = a2;
  nodes_[a2].prev = b2;
  nodes_[bp].next = b2;
  nodes_[b2].prev = bp;
  return b2;
}

// True if the segment a->b starts into the polygon's inside at a (inclusive of a's own edges).
bool Triangulator::LocallyInside(int32_t a, int32_t b) const {
  const Node& A = nodes_[a];
  const Node& prev = nodes_[A.prev];
  const Node& next = nodes_[A.next];
  const Node& B = nodes_[b];
  int64_t ux = next.x - A.x, uy = next.y - A.y;
  int64_t wx = prev.x - A.x, wy = prev.y - A.y;
  int64_t dx = B.x - A.x, dy = B.y - A.y;
  // The inside at a is the wedge turning counter-clockwise from the outgoing edge u to the
  // incoming edge w.
  if (Turn(prev, A, next) >= 0) return Cross(ux, uy, dx, dy) >= 0 && Cross(dx, dy, wx, wy) >= 0;
  return !(Cross(wx, wy, dx, dy) > 0 && Cross(dx, dy, ux, uy) > 0);
}

// The hole's rightmost vertex m looks along +X; the first outer edge hit (an upward edge, since
// the outer ring is counter-clockwise) bounds a triangle m, hit point, far end of that edge. The
// vertex of the ring in that triangle seen at the smallest angle from the ray is visible from m,
// because any edge crossing the sight line would need an end point inside the triangle at a
// smaller angle.
int32_t Triangulator::FindBridge(int32_t hole, int32_t outer) {
  const Node& m = nodes_[hole];
  int32_t edge = -1;
  int64_t bestNum = 0;
  int64_t bestDen = 1;
  int32_t p = outer;
  do {
    const Node& a = nodes_[p];
    const Node& b = nodes_[a.next];
    if (OnSegmentInterior(a, b, m)) {
      // The hole touches the middle of an outer edge: give the edge a vertex there and bridge to
      // it with zero length, so that no bridge runs along the edge.
      return InsertAfter(p, m.x, m.y, m.index);
    }
    if (a.y <= m.y && m.y <= b.y && a.y < b.y) {
      int64_t den = b.y - a.y;
      // (hit x - m.x) * den; at most 2e9 * 2e9 twice, which fits.
      int64_t num = (a.x - m.x) * den + (m.y - a.y) * (b.x - a.x);
      if (num >= 0 && (edge < 0 || static_cast<__int128>(num) * bestDen <
                                       static_cast<__int128>(bestNum) * den)) {
        edge = p;
        bestNum = num;
        bestDen = den;
      }
    }
    p = a.next;
  } while (p != outer);
  if (edge < 0) return -1;

  const Node& ea = nodes_[edge];
  const Node& eb = nodes_[ea.next];
  const Node& far = eb.x >= ea.x ? eb : ea;
  const int64_t fx = far.x - m.x, fy = far.y - m.y;

  int32_t best = -1;
  int64_t bdx = 0, bdy = 0;
  p = outer;
  do {
    const Node& r = nodes_[p];
    int64_t rx = r.x - m.x, ry = r.y - m.y;
    bool inside;
    if (fy > 0) {
      inside = ry >= 0 && r.y <= far.y && Cross(fx, fy, rx, ry) <= 0;
    } else if (fy < 0) {
      inside = ry <= 0 && r.y >= far.y && Cross(fx, fy, rx, ry) >= 0;
    } else {
      inside = ry == 0 && rx >= 0 && rx <= fx;
    }
    inside = inside && Turn(ea, eb, r) >= 0;
    if (inside) {
      int64_t dx = rx, dy = ry < 0 ? -ry : ry;
      bool better;
      if (best < 0) {
        better = true;
      } else {
        int64_t lhs = dy * bdx, rhs = bdy * dx;  // compares dy/dx with bdy/bdx
        // Where the ring passes the same point twice it does not matter which pass takes the
        // bridge: untangling re-pairs the passages there afterwards.
        better = lhs != rhs ? lhs < rhs : dx + dy < bdx + bdy;
      }
      if (better) {
        best = p;
        bdx = dx;
        bdy = dy;
      }
    }
    p = r.next;
  } while (p != outer);
  return best;
}

// Copies the ring's vertices, sorted by position, into slots_.
void Triangulator::FillSlots(int32_t start) {
  for (const Slot& slot : slots_) nodes_[slot.node].slot = -1;
  slots_.clear();
  int32_t p = start;
  do {
    const Node& n = nodes_[p];
    slots_.push_back(Slot{static_cast<double>(n.x), static_cast<double>(n.y), p, n.piece});
    p = n.next;
  } while (p != start);
  std::sort(slots_.begin(), slots_.end(),
            [](const Slot& l, const Slot& r) { return SlotBefore(l.x, l.y, r.x, r.y); });
  for (size_t i = 0; i < slots_.size(); ++i) nodes_[slots_[i].node].slot = static_cast<int32_t>(i);
  liveSlots_ = slots_.size();
}

// Adds a node made by a split after FillSlots in its place by x, the order the ear test needs.
void Triangulator::InsertSlot(int32_t n) {
  const Node& node = nodes_[n];
  const double x = static_cast<double>(node.x);
  auto it = std::lower_bound(slots_.begin(), slots_.end(), x,
                             [](const Slot& slot, double value) { return slot.x < value; });
  const size_t at = static_cast<size_t>(it - slots_.begin());
  slots_.insert(it, Slot{x, static_cast<double>(node.y), n, node.piece});
  for (size_t i = at; i < slots_.size(); ++i) nodes_[slots_[i].node].slot = static_cast<int32_t>(i);
  ++liveSlots_;
}

// Removed vertices stay in slots_ with a y no box contains; once they are the majority they are
// squeezed out, keeping the order.
void Triangulator::CompactSlots() {
  size_t kept = 0;
  for (const Slot& slot : slots_) {
    if (slot.y == kGone) continue;
    nodes_[slot.node].slot = static_cast<int32_t>(kept);
    slots_[kept++] = slot;
  }
  slots_.resize(kept);
  liveSlots_ = kept;
}

// Re-pairs the passages at every position the ring passes more than once; equal positions are
// neighbours in the sorted slots. Returns false if some position could not be untangled.
bool Triangulator::Untangle() {
  bool ok = true;
  const size_t count = slots_.size();
  size_t i = 0;
  while (i < count) {
    size_t j = i + 1;
    while (j < count && slots_[j].x == slots_[i].x && slots_[j].y == slots_[i].y) ++j;
    if (j - i > 1) {
      // The nodes at one position form a circular list.
      for (size_t k = i; k + 1 < j; ++k) nodes_[slots_[k].node].twin = slots_[k + 1].node;
      nodes_[slots_[j - 1].node].twin = slots_[i].node;
      if (!UntangleAt(slots_[i].node)) ok = false;
    }
    i = j;
  }
  return ok;
}

// Around a shared point the inside lies counter-clockwise from each outgoing edge up to the next
// incoming edge. Sorting all edge directions by angle and pairing every outgoing edge with the
// incoming one that follows it gives passages whose wedges do not overlap. An incoming and an
// outgoing edge in the same direction are either the two sides of a bridge (inside on both sides:
// the incoming one must come first, or a passage would turn back on itself) or an edge of one ring
// lying on an edge of another (inside on neither side: the outgoing one must come first, and the
// spike this leaves is filtered out later). The first order that pairs up is taken; returns false
// if neither does (rings that cross here).
bool Triangulator::UntangleAt(int32_t first) {
  const Node& at = nodes_[first];
  directions_.clear();
  int32_t g = first;
  do {
    const Node& n = nodes_[g];
    directions_.push_back(
        Direction{nodes_[n.next].x - at.x, nodes_[n.next].y - at.y, g, n.next, true});
    directions_.push_back(
        Direction{nodes_[n.prev].x - at.x, nodes_[n.prev].y - at.y, g, n.prev, false});
    g = n.twin;
  } while (g != first);
  const size_t count = directions_.size();
  for (const bool incomingFirst : {true, false}) {
    std::sort(directions_.begin(), directions_.end(),
              [incomingFirst](const Direction& l, const Direction& r) {
                const bool hl = l.dy < 0 || (l.dy == 0 && l.dx < 0);
                const bool hr = r.dy < 0 || (r.dy == 0 && r.dx < 0);
                if (hl != hr) return hr;
                int64_t c = Cross(l.dx, l.dy, r.dx, r.dy);
                if (c != 0) return c > 0;
                return l.outgoing != r.outgoing && l.outgoing != incomingFirst;
              });
    size_t s = 0;
    while (!directions_[s].outgoing) ++s;
    bool alternates = true;
    for (size_t i = 0; i < count && alternates; ++i) {
      alternates = directions_[(s + i) % count].outgoing == (i % 2 == 0);
    }
    if (!alternates) continue;
    for (size_t i = 0; i < count; i += 2) {
      const Direction& out = directions_[(s + i) % count];
      const Direction& in = directions_[(s + i + 1) % count];
      nodes_[in.node].next = out.neighbor;
      nodes_[out.neighbor].prev = in.node;
    }
    return true;
  }
  return false;
}

// In a convex ring, a triangle of hole points p, p + 1 and an outer point o beyond the line of
// that hole edge holds no other point of the polygon: every hole point lies on the hole's side of
// the line (or beyond the edge's ends, on it), and the triangle away from o lies strictly inside
// the convex outer ring, where no outer point is. Points at the corners' own places do not count
// in the search either.
bool Triangulator::IsRingFan(const Node& a, const Node& b, const Node& c) const {
  // Hole point numbers in the order the hole was given; the outer point's is out of range.
  const uint32_t ia = a.index - holeFirst_, ib = b.index - holeFirst_, ic = c.index - holeFirst_;
  const bool ha = ia < holeCount_, hb = ib < holeCount_, hc = ic < holeCount_;
  if (ha + hb + hc != 2) return false;
  const Node& outer = !ha ? a : !hb ? b : c;
  const Node& p = ha ? a : b;
  const Node& q = hc ? c : b;
  const uint32_t ip = ha ? ia : ib;
  const uint32_t iq = hc ? ic : ib;
  // The edge from point k to point k + 1 of the hole.
  int64_t side;
  if (iq == (ip + 1 == holeCount_ ? 0 : ip + 1)) {
    side = Turn(p, q, outer);
  } else if (ip == (iq + 1 == holeCount_ ? 0 : iq + 1)) {
    side = Turn(q, p, outer);
  } else {
    return false;
  }
  return holeCounterClockwise_ ? side < 0 : side > 0;
}

bool Triangulator::IsEar(int32_t ear) const {
  const int32_t ia = nodes_[ear].prev;
  const int32_t ic = nodes_[ear].next;
  const Node& a = nodes_[ia];
  const Node& b = nodes_[ear];
  const Node& c = nodes_[ic];
  if (Turn(a, b, c) <= 0) return false;
  if (convexRing_ && IsRingFan(a, b, c)) return true;

  // A quick pass in doubles finds the vertices that may lie in the closed triangle; only those get
  // the exact test. Coordinate differences are exact in doubles and the two products of a cross
  // product (each below 4e18) are off by at most 2^9 each, so an exact value >= 0 never comes out
  // below -kSlack.
  constexpr double kSlack = 2048.0;
  const double ax = static_cast<double>(a.x), ay = static_cast<double>(a.y);
  const double bx = static_cast<double>(b.x), by = static_cast<double>(b.y);
  const double cx = static_cast<double>(c.x), cy = static_cast<double>(c.y);
  const double abx = bx - ax, aby = by - ay;
  const double bcx = cx - bx, bcy = cy - by;
  const double cax = ax - cx, cay = ay - cy;
  const double minX = std::min({ax, bx, cx}), maxX = std::max({ax, bx, cx});
  const double minY = std::min({ay, by, cy}), maxY = std::max({ay, by, cy});

  // First slot with x >= minX, without branches that depend on the data.
  const Slot* it = slots_.data();
  size_t n = slots_.size();
  while (n > 1) {
    const size_t half = n / 2;
    it = it[half - 1].x < minX ? it + half : it;
    n -= half;
  }
  if (n == 1 && it->x < minX) ++it;
  const Slot* const end = slots_.data() + slots_.size();

  for (; it != end && it->x <= maxX; ++it) {
    const double px = it->x, py = it->y;
    if ((py < minY) | (py > maxY) | (it->piece != b.piece)) continue;
    if ((abx * (py - ay) - aby * (px - ax) <= -kSlack) |
        (bcx * (py - by) - bcy * (px - bx) <= -kSlack) |
        (cax * (py - cy) - cay * (px - cx) <= -kSlack)) {
      continue;
    }
    const Node& p = nodes_[it->node];
    // Another pass through a corner cannot reach into the ear: untangled passages through one
    // point keep to their own, non-overlapping wedges there.
    if (Same(p, a) || Same(p, b) || Same(p, c)) continue;
    if (Turn(a, b, p) >= 0 && Turn(b, c, p) >= 0 && Turn(c, a, p) >= 0) return false;
  }
  return true;
}

bool Triangulator::ClipRing(int32_t start, std::vector<uint32_t>& indices, int depth) {
  int32_t live = Filter(start, start);
  if (live < 0) return true;
  // Candidates are kept on a stack: clipping an ear changes only its two neighbours, so those are
  // the ones to look at next. A vertex whose blocker disappeared without a neighbour change is
  // found by the full re-scan once the stack runs dry.
  ears_.clear();
  int32_t p = live;
  do {
    ears_.push_back(p);
    p = nodes_[p].next;
  } while (p != live);
  bool rescanned = true;
  for (;;) {
    while (!ears_.empty()) {
      const int32_t ear = ears_.back();
      ears_.pop_back();
      const Node& node = nodes_[ear];
      if (node.removed) continue;
      if (node.prev == node.next) return true;
      if (!IsEar(ear)) continue;
      const int32_t prev = node.prev;
      const int32_t next = node.next;
      indices.push_back(nodes_[prev].index);
      indices.push_back(node.index);
      indices.push_back(nodes_[next].index);
      emittedArea_ += Turn(nodes_[prev], node, nodes_[next]);
      Remove(ear);
      ears_.push_back(next);
      ears_.push_back(prev);
      live = prev;
      rescanned = false;
      if (liveSlots_ * 2 < slots_.size()) CompactSlots();
    }
    if (nodes_[live].prev == nodes_[live].next) return true;
    // No ear left: drop points clipping made redundant and look at every vertex again; if that
    // finds nothing either, cut the ring along some inner diagonal.
    if (rescanned) return SplitAndClip(live, indices, depth);
    live = Filter(live, live);
    if (live < 0) return true;
    p = live;
    do {
      ears_.push_back(p);
      p = nodes_[p].next;
    } while (p != live);
    rescanned = true;
  }
}

bool Triangulator::CrossesRing(int32_t a, int32_t b) const {
  const Node& A = nodes_[a];
  const Node& B = nodes_[b];
  int32_t p = a;
  do {
    const Node& P = nodes_[p];
    const Node& Q = nodes_[P.next];
    if (!Same(P, A) && !Same(P, B) && !Same(Q, A) && !Same(Q, B) && SegmentsMeet(P, Q, A, B)) {
      return true;
    }
    p = P.next;
  } while (p != a);
  return false;
}

bool Triangulator::MiddleInside(int32_t a, int32_t b) const {
  const double mx = 0.5 * static_cast<double>(nodes_[a].x + nodes_[b].x);
  const double my = 0.5 * static_cast<double>(nodes_[a].y + nodes_[b].y);
  bool inside = false;
  int32_t p = a;
  do {
    const Node& P = nodes_[p];
    const Node& Q = nodes_[P.next];
    if ((static_cast<double>(P.y) > my) != (static_cast<double>(Q.y) > my)) {
      double x = static_cast<double>(P.x) + (my - static_cast<double>(P.y)) *
                                                static_cast<double>(Q.x - P.x) /
                                                static_cast<double>(Q.y - P.y);
      if (mx < x) inside = !inside;
    }
    p = P.next;
  } while (p != a);
  return inside;
}

bool Triangulator::SplitAndClip(int32_t start, std::vector<uint32_t>& indices, int depth) {
  if (depth >= kMaxSplitDepth) return false;
  int32_t a = start;
  do {
    for (int32_t b = nodes_[nodes_[a].next].next; b != nodes_[a].prev; b = nodes_[b].next) {
      if (Same(nodes_[a], nodes_[b])) continue;
      if (!LocallyInside(a, b) || !LocallyInside(b, a) || CrossesRing(a, b) ||
          !MiddleInside(a, b)) {
        continue;
      }
      const int32_t second = Split(a, b);
      InsertSlot(second);
      InsertSlot(nodes_[second].next);
      bool ok = ClipRing(a, indices, depth + 1);
      return ClipRing(second, indices, depth + 1) && ok;
    }
    a = nodes_[a].next;
  } while (a != start);
  return false;
}

bool Triangulator::Triangulate(std::vector<uint32_t>& indices) {
  if (outer_ < 0) return true;
  if (holes_.size() != 1) convexRing_ = false;
  bool ok = true;
  std::sort(holes_.begin(), holes_.end(),
            [](const Hole& l, const Hole& r) { return l.x != r.x ? l.x > r.x : l.y < r.y; });
  int32_t outer = outer_;
  for (const Hole& hole : holes_) {
    int32_t bridge = FindBridge(hole.rightmost, outer);
    if (bridge < 0) {
      ok = false;
      continue;
    }
    // A bridge of zero length or along an edge leaves redundant points at its two ends only.
    const int32_t back = Split(bridge, hole.rightmost);
    outer = Filter(bridge, nodes_[bridge].next);
    if (outer < 0) return ok;
    if (!nodes_[back].removed) {
      outer = Filter(back, nodes_[back].next);
      if (outer < 0) return ok;
    }
  }

  FillSlots(outer);
  if (!Untangle()) ok = false;
  untangled_ = true;
  pieces_.clear();
  for (const Slot& slot : slots_) {
    if (nodes_[slot.node].piece >= 0) continue;
    const int32_t piece = static_cast<int32_t>(pieces_.size());
    pieces_.push_back(slot.node);
    int32_t p = slot.node;
    do {
      nodes_[p].piece = piece;
      p = nodes_[p].next;
    } while (p != slot.node);
  }
  for (Slot& slot : slots_) slot.piece = nodes_[slot.node].piece;
  for (int32_t start : pieces_) {
    if (!ClipRing(start, indices, 0)) ok = false;
  }
  // Whatever could not be clipped shows up as a difference in the total area.
  return ok && emittedArea_ == expectedArea_;
}

}  // namespace platform
