#pragma once
// A map keyed by data asset, in the order the designer wrote it: the level's insect type ->
// power vector table, for instance. In content files it is an object keyed by asset reference:
//   "scales": {"asset:insects/ant": [1, 1, 1, 2], "asset:insects/beetle": [2, 2, 2, 5]}

#include <utility>
#include <vector>

#include "platform/scene/weak.h"

namespace platform {

template <class K, class V>
class AssetMap {
 public:
  using Entry = std::pair<Weak<K>, V>;

  // The value stored for `key`, or null.
  const V* Find(const K* key) const {
    if (!key) return nullptr;
    for (const Entry& e : entries_) {
      if (e.first.id() == key->id()) return &e.second;
    }
    return nullptr;
  }
  V* Find(const K* key) { return const_cast<V*>(static_cast<const AssetMap*>(this)->Find(key)); }
  V Get(const K* key, V fallback = V{}) const {
    const V* v = Find(key);
    return v ? *v : fallback;
  }
  bool Contains(const K* key) const { return Find(key) != nullptr; }
  void Set(K* key, V value) {
    if (V* v = Find(key)) {
      *v = std::move(value);
    } else {
      entries_.emplace_back(Weak<K>(key), std::move(value));
    }
  }
  void Clear() { entries_.clear(); }

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const std::vector<Entry>& entries() const { return entries_; }
  std::vector<Entry>& entries() { return entries_; }

  friend bool operator==(const AssetMap&, const AssetMap&) = default;

 private:
  std::vector<Entry> entries_;
};

}  // namespace platform
