#pragma once
// A timed sequence is a C++20 coroutine returning Routine, started on an owner component:
//
//   Routine Timer::Countdown() {
//     for (int i = 0; i < 30; ++i) co_await Wait(1.0);
//   }
//   ...
//   StartSequence(Countdown());
//
// The first step runs at once, up to the first co_await. `co_await Wait(s)` resumes on the first
// frame at which at least s game seconds have passed since the wait began (so each wait
// overshoots by up to a frame; 0 resumes on the next frame), `co_await NextFrame()` on the next
// frame, `co_await WaitUntil(f)` on the first later frame where f() holds, and `co_await
// OtherRoutine()` runs another routine as a nested step of the same sequence. A routine is lazy:
// it runs only when started or awaited.
//
// When the routine is a member of a component (or takes one as its first parameter), that
// component is remembered too: the sequence ends, rather than touch freed memory, once that
// component is destroyed, even when another component owns the sequence.

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/scene/component.h"
#include "platform/scene/weak.h"

namespace platform {

// The first parameter of a coroutine (for a member, the object itself) when it is a component.
// GCC hands the object over as a reference type, and a lambda's closure is still incomplete
// here, hence remove_cvref and the sizeof guard.
template <class T>
concept RoutineSelf = requires { sizeof(std::remove_cvref_t<T>); } &&
                      std::derived_from<std::remove_cvref_t<T>, Component>;

class Routine {
 public:
  struct promise_type {
    promise_type() = default;
    template <class Self, class... Args>
      requires RoutineSelf<Self>
    explicit promise_type(Self& self, Args&...) : self(&self) {}

    // Frames come from a pool of size classes, so starting a sequence during play allocates
    // nothing once the pool has warmed up.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    // The game throws nothing of its own; an exception escaping a sequence is a defect.
    void unhandled_exception() { std::terminate(); }

    uint32_t slot = UINT32_MAX;          // the sequence this routine runs in
    promise_type* parent = nullptr;      // the routine awaiting this one
    std::coroutine_handle<> continuation;
    Weak<Component> self;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle Release() { return std::exchange(handle_, {}); }
  explicit operator bool() const { return static_cast<bool>(handle_); }

  // Awaiting a routine runs it inside the awaiting sequence.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

 private:
  Handle handle_;
};

struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitNextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Resumes on the first later frame at which `done(arg)` holds; how tweens are awaited without an
// allocation.
struct WaitPoll {
  bool (*done)(uint64_t arg);
  uint64_t arg;
  bool await_ready() const noexcept { return done(arg); }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitCondition {
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};

inline WaitSeconds Wait(double seconds) { return {seconds}; }
inline WaitNextFrame NextFrame() { return {}; }
inline WaitCondition WaitUntil(std::function<bool()> condition) { return {std::move(condition)}; }
inline WaitCondition WaitWhile(std::function<bool()> condition) {
  return {[c = std::move(condition)] { return !c(); }};
}

}  // namespace platform
