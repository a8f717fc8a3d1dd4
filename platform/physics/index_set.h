#pragma once
// A list of records that each keep their place in it (the member `Place`, -1 while outside), so
// leaving it is one swap with the last entry: constant time, and the order of the others changes
// only by that one move. Two sets may share a place member when a record is in at most one of
// them (a collider is pending or standing alone, never both).

#include <cstddef>
#include <vector>

namespace platform {

template <class T, int T::*Place>
class IndexSet {
 public:
  void Add(T& item) {
    item.*Place = static_cast<int>(items_.size());
    items_.push_back(&item);
  }

  // Nothing happens when the item is not in this set.
  void Remove(T& item) {
    const int at = item.*Place;
    if (at < 0 || static_cast<size_t>(at) >= items_.size() ||
        items_[static_cast<size_t>(at)] != &item)
      return;
    T* last = items_.back();
    items_[static_cast<size_t>(at)] = last;
    last->*Place = at;
    items_.pop_back();
    item.*Place = -1;
  }

  bool Contains(const T& item) const {
    const int at = item.*Place;
    return at >= 0 && static_cast<size_t>(at) < items_.size() &&
           items_[static_cast<size_t>(at)] == &item;
  }

  // Empties the set into `out` (in set order), every member's place back at -1, so that working
  // through `out` may add to the set again. `out` lends its capacity to the set.
  void Drain(std::vector<T*>& out) {
    out.clear();
    out.swap(items_);
    for (T* item : out) item->*Place = -1;
  }

  void Reserve(size_t n) { items_.reserve(n); }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  T* operator[](size_t i) const { return items_[i]; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<T*> items_;
};

}  // namespace platform
