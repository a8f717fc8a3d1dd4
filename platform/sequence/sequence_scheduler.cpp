#include "platform/sequence/sequence_scheduler.h"

#include "platform/scene/game_object.h"

namespace platform {
namespace {
// Game time is a sum of frame times; without a little slack, a one-second wait at 60 frames a
// second would sometimes end a frame late because sixty sixtieths add up to just under one.
constexpr double kTimeSlack = 1e-9;
}  // namespace

SequenceScheduler& SequenceScheduler::Instance() {
  static SequenceScheduler scheduler;
  return scheduler;
}

SequenceId SequenceScheduler::Start(Component& owner, Routine routine) {
  if (!routine) return {};
  // Like the engine this game was designed on: nothing starts on an inactive object.
  if (!owner.gameObject().activeInHierarchy() || owner.gameObject().destroyed()) return {};
  const SequenceId id = slots_.Acquire();
  const uint32_t index = id.index;
  Slot& slot = slots_[index];
  slot.owner = &owner;
  slot.root = routine.Release();
  slot.root.promise().slot = index;
  slot.leaf = slot.root;
  slot.kind = WaitKind::None;
  ++owner.sequenceCount_;
  ++running_;
  Step(index);
  return id;
}

void SequenceScheduler::Step(uint32_t index) {
  slots_[index].running = true;
  Routine::Handle leaf = slots_[index].leaf;
  slots_[index].kind = WaitKind::None;
  leaf.resume();
  // The step may have started sequences and grown slots_: index again.
  Slot& slot = slots_[index];
  slot.running = false;
  if (slot.finished || slot.stopped) Release(index);
}

bool SequenceScheduler::Ready(const Slot& slot) const {
  switch (slot.kind) {
    case WaitKind::Seconds:
      return frame_ > slot.waitFrame && now_ + kTimeSlack >= slot.resumeAt;
    case WaitKind::Frame:
      return frame_ > slot.waitFrame;
    case WaitKind::Poll:
      return frame_ > slot.waitFrame && slot.poll(slot.pollArg);
    case WaitKind::Condition:
      return frame_ > slot.waitFrame && slot.condition();
    case WaitKind::None:
      return false;
  }
  return false;
}

bool SequenceScheduler::TargetsAlive(const Slot& slot) const {
  if (!slot.owner) return false;
  for (auto* p = &slot.leaf.promise(); p; p = p->parent) {
    if (p->self.id().valid() && !p->self) return false;
  }
  return true;
}

void SequenceScheduler::Resume() {
  for (uint32_t i = 0, n = slots_.slotCount(); i < n; ++i) {
    Slot& slot = slots_[i];
    if (!slots_.used(i) || slot.running || !Ready(slot)) continue;
    if (!TargetsAlive(slot)) {
      Release(i);
      continue;
    }
    Step(i);
  }
}

void SequenceScheduler::Clear() {
  for (uint32_t i = 0; i < slots_.slotCount(); ++i) {
    if (slots_.used(i) && !slots_[i].running) Release(i);
  }
  // A sequence stopping itself mid-step keeps its slot until that step suspends.
  if (running_ == 0) slots_.Clear();
}

void SequenceScheduler::Release(uint32_t index) {
  Slot& slot = slots_[index];
  Routine::Handle root = slot.root;
  if (Component* owner = slot.owner.Get()) --owner->sequenceCount_;
  slots_.Release(index);
  --running_;
  // Destroying the root frame destroys the nested routines it holds, which may own other
  // resources; by now the slot is free so nothing reaches it again.
  if (root) root.destroy();
}

void SequenceScheduler::StopSlot(uint32_t index) {
  if (!slots_.used(index)) return;
  Slot& slot = slots_[index];
  if (slot.running) {
    slot.stopped = true;  // released when its current step suspends
  } else {
    Release(index);
  }
}

void SequenceScheduler::Stop(SequenceId id) {
  if (slots_.Get(id)) StopSlot(id.index);
}

bool SequenceScheduler::IsRunning(SequenceId id) const {
  const Slot* slot = slots_.Get(id);
  return slot && !slot->stopped;
}

void SequenceScheduler::StopOwnedBy(Component& owner) {
  if (owner.sequenceCount_ == 0) return;
  SequenceScheduler& s = Instance();
  for (uint32_t i = 0; i < s.slots_.slotCount(); ++i) {
    Slot& slot = s.slots_[i];
    if (s.slots_.used(i) && !slot.stopped && slot.owner.id() == owner.id()) s.StopSlot(i);
  }
}

// --- Frame pool ---------------------------------------------------------------------------

namespace {
constexpr std::size_t kFrameGrain = 64;
constexpr std::size_t kPooledFrameLimit = 4096;

std::vector<void*>& FreeFrames(std::size_t size) {
  // Never freed: frames may be returned during static destruction.
  static auto* lists = new std::vector<void*>[kPooledFrameLimit / kFrameGrain];
  return lists[(size - 1) / kFrameGrain];
}

// Under AddressSanitizer frames go straight to the heap, so a use of a finished sequence's frame
// is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolFrames = false;
#else
constexpr bool kPoolFrames = true;
#endif
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  if (!kPoolFrames || size == 0 || size > kPooledFrameLimit) return ::operator new(size);
  std::vector<void*>& free = FreeFrames(size);
  if (free.empty()) return ::operator new(((size - 1) / kFrameGrain + 1) * kFrameGrain);
  void* frame = free.back();
  free.pop_back();
  return frame;
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  if (!kPoolFrames || size == 0 || size > kPooledFrameLimit) {
    ::operator delete(frame);
    return;
  }
  FreeFrames(size).push_back(frame);
}

// --- Awaiters -------------------------------------------------------------------------------

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  promise_type& p = h.promise();
  auto& s = SequenceScheduler::Instance();
  if (p.continuation) {
    s.slots_[p.slot].leaf = Routine::Handle::from_address(p.continuation.address());
    return p.continuation;
  }
  s.slots_[p.slot].finished = true;
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  promise_type& child = handle_.promise();
  child.slot = parent.promise().slot;
  child.parent = &parent.promise();
  child.continuation = parent;
  SequenceScheduler::Instance().slots_[child.slot].leaf = handle_;
  return handle_;
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
  auto& s = SequenceScheduler::Instance();
  auto& slot = s.SlotFor(h);
  slot.leaf = h;
  slot.kind = SequenceScheduler::WaitKind::Seconds;
  slot.resumeAt = s.now_ + seconds;
  slot.waitFrame = s.frame_;
}

void WaitNextFrame::await_suspend(Routine::Handle h) const noexcept {
  auto& s = SequenceScheduler::Instance();
  auto& slot = s.SlotFor(h);
  slot.leaf = h;
  slot.kind = SequenceScheduler::WaitKind::Frame;
  slot.waitFrame = s.frame_;
}

void WaitPoll::await_suspend(Routine::Handle h) const noexcept {
  auto& s = SequenceScheduler::Instance();
  auto& slot = s.SlotFor(h);
  slot.leaf = h;
  slot.kind = SequenceScheduler::WaitKind::Poll;
  slot.poll = done;
  slot.pollArg = arg;
  slot.waitFrame = s.frame_;
}

void WaitCondition::await_suspend(Routine::Handle h) noexcept {
  auto& s = SequenceScheduler::Instance();
  auto& slot = s.SlotFor(h);
  slot.leaf = h;
  slot.kind = SequenceScheduler::WaitKind::Condition;
  slot.condition = std::move(condition);
  slot.waitFrame = s.frame_;
}

// --- Component's side -----------------------------------------------------------------------

SequenceId Component::StartSequence(Routine routine) {
  return SequenceScheduler::Instance().Start(*this, std::move(routine));
}

void Component::StopSequence(SequenceId id) {
  SequenceScheduler::Instance().Stop(id);
}

void Component::StopAllSequences() {
  SequenceScheduler::StopOwnedBy(*this);
}

}  // namespace platform
