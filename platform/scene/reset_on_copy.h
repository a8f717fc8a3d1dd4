#pragma once
// A member that a copy of its component does not take: run-time state (scratch buffers, what a
// live component built for itself) that a template copy must start without. The copy begins
// from a fresh T, so the component keeps its default copy constructor and every designer field
// added later is copied without anyone having to list it.

#include <utility>

namespace platform {

template <class T>
class ResetOnCopy {
 public:
  ResetOnCopy() = default;
  ResetOnCopy(const ResetOnCopy&) : value_() {}
  ResetOnCopy& operator=(const ResetOnCopy&) {
    value_ = T();
    return *this;
  }

  T& operator*() { return value_; }
  const T& operator*() const { return value_; }
  T* operator->() { return &value_; }
  const T* operator->() const { return &value_; }

 private:
  T value_{};
};

}  // namespace platform
