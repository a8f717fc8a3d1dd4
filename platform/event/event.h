#pragma once
// An ordered multicast event. Each registration is a callback identified by (target, method):
// adding the same pair twice makes it run twice, removing takes away one matching registration
// (the latest, as a multicast delegate does), and raising calls every registration
// synchronously in the order they were added.
//
// Changes during a raise: a registration added while the event is being raised is not called by
// that raise (it runs from the next one on); a registration removed during a raise is not called
// later in that raise. Nothing else is skipped, and nested raises of the same event are allowed.
// A registration whose target component or object was destroyed is skipped and dropped, so a
// registration can never call into freed memory.

#include <array>
#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/scene/object.h"

namespace platform {

template <class... Args>
class Event {
 public:
  template <class T>
  using Method = void (T::*)(Args...);
  using Function = void (*)(Args...);

  template <class T>
  void Add(T* target, Method<T> method) {
    Entry e = MakeEntry(target, method);
    entries_.push_back(e);
  }
  void Add(Function function) { entries_.push_back(MakeEntry(function)); }

  template <class T>
  bool Remove(T* target, Method<T> method) {
    return RemoveMatching(MakeEntry(target, method));
  }
  bool Remove(Function function) { return RemoveMatching(MakeEntry(function)); }

  void Raise(Args... args) {
    ++raising_;
    // Only what was registered when the raise began.
    for (size_t i = 0, n = entries_.size(); i < n; ++i) {
      Entry& e = entries_[i];
      if (e.removed) continue;
      if (e.targetId.valid() && !Object::Find(e.targetId)) {
        e.removed = true;
        holes_ = true;
        continue;
      }
      Entry copy = e;  // the call may grow entries_
      copy.thunk(copy.target, copy.method, args...);
    }
    if (--raising_ == 0 && holes_) Compact();
  }

  // Live registrations.
  size_t count() const {
    size_t n = 0;
    for (const Entry& e : entries_) {
      n += !e.removed && (!e.targetId.valid() || Object::Find(e.targetId));
    }
    return n;
  }
  void Clear() {
    if (raising_ > 0) {
      for (Entry& e : entries_) e.removed = true;
      holes_ = true;
    } else {
      entries_.clear();
    }
  }

 private:
  // Wide enough for a member function pointer under any common ABI.
  using MethodBytes = std::array<unsigned char, 2 * sizeof(void*) + sizeof(void*)>;

  struct Entry {
    void* target = nullptr;
    ObjectId targetId;  // set when the target is an engine object
    MethodBytes method{};
    void (*thunk)(void*, const MethodBytes&, Args...) = nullptr;
    bool removed = false;
  };

  template <class T>
  static Entry MakeEntry(T* target, Method<T> method) {
    static_assert(sizeof(Method<T>) <= sizeof(MethodBytes));
    Entry e;
    e.target = target;
    if constexpr (std::is_base_of_v<Object, T>) {
      if (target) e.targetId = target->id();
    }
    std::memcpy(e.method.data(), &method, sizeof(method));
    e.thunk = [](void* t, const MethodBytes& bytes, Args... a) {
      Method<T> m;
      std::memcpy(&m, bytes.data(), sizeof(m));
      (static_cast<T*>(t)->*m)(a...);
    };
    return e;
  }

  static Entry MakeEntry(Function function) {
    Entry e;
    std::memcpy(e.method.data(), &function, sizeof(function));
    e.thunk = [](void*, const MethodBytes& bytes, Args... a) {
      Function f;
      std::memcpy(&f, bytes.data(), sizeof(f));
      f(a...);
    };
    return e;
  }

  bool RemoveMatching(const Entry& key) {
    for (size_t i = entries_.size(); i-- > 0;) {
      Entry& e = entries_[i];
      // The id tells a live target from a dead one that happened to live at the same address.
      if (!e.removed && e.target == key.target && e.targetId == key.targetId &&
          e.method == key.method) {
        if (raising_ > 0) {
          e.removed = true;
          holes_ = true;
        } else {
          entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return true;
      }
    }
    return false;
  }

  void Compact() {
    std::erase_if(entries_, [](const Entry& e) { return e.removed; });
    holes_ = false;
  }

  std::vector<Entry> entries_;
  int raising_ = 0;
  bool holes_ = false;
};

}  // namespace platform
