#include "platform/physics/bullet_heap.h"

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace platform {
namespace {

// 16-byte steps up to 1 KB, then powers of two up to 64 KB.
constexpr size_t kStep = 16;
constexpr size_t kSmallLimit = 1024;
constexpr size_t kSmallClasses = kSmallLimit / kStep;
constexpr size_t kLargeLimit = 64 * 1024;
constexpr size_t kClasses = kSmallClasses + 6;  // 2, 4, 8, 16, 32 and 64 KB
constexpr uint32_t kUnpooled = 0xffffffffu;

// Before every block: its class, keeping the block 16-byte aligned as malloc's are.
struct alignas(16) Header {
  uint32_t sizeClass;
};

struct FreeBlock {
  FreeBlock* next;
};

size_t ClassOf(size_t size) {
  if (size <= kSmallLimit) return size == 0 ? 0 : (size - 1) / kStep;
  size_t cls = kSmallClasses;
  for (size_t cap = 2 * kSmallLimit; cap < size; cap *= 2) ++cls;
  return cls;
}

size_t ClassSize(size_t cls) {
  if (cls < kSmallClasses) return (cls + 1) * kStep;
  return kSmallLimit << (cls - kSmallClasses + 1);
}

struct Heap {
  std::mutex mutex;
  std::array<FreeBlock*, kClasses> free{};
  std::array<size_t, kClasses> freeCount{};
  size_t made = 0;
  bool installed = false;
};

// Never destroyed: Bullet objects that live until the process ends (a scene still loaded at exit)
// free their blocks after every static of this file would have gone.
Heap& TheHeap() {
  static Heap* heap = new Heap;
  return *heap;
}

// Unused under a sanitizer, which keeps Bullet on malloc.
[[maybe_unused]] void* BulletAllocate(size_t size);
[[maybe_unused]] void BulletFree(void* block);

}  // namespace

void BulletHeap::Install() {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  Heap& heap = TheHeap();
  std::lock_guard<std::mutex> lock(heap.mutex);
  if (heap.installed) return;
  heap.installed = true;
  btAlignedAllocSetCustom(BulletAllocate, BulletFree);
#endif
}

namespace {

// Before main, in every program that links the heap (every one that makes a physics world).
[[maybe_unused]] const bool kInstalledBeforeMain = (BulletHeap::Install(), true);

void* BulletAllocate(size_t size) {
  return BulletHeap::Allocate(size);
}

void BulletFree(void* block) {
  BulletHeap::Free(block);
}

}  // namespace

bool BulletHeap::installed() {
  return TheHeap().installed;
}

void* BulletHeap::Allocate(size_t size) {
  if (size > kLargeLimit) {
    auto* header = static_cast<Header*>(std::malloc(sizeof(Header) + size));
    if (!header) return nullptr;
    header->sizeClass = kUnpooled;
    return header + 1;
  }
  const size_t cls = ClassOf(size);
  Heap& heap = TheHeap();
  {
    std::lock_guard<std::mutex> lock(heap.mutex);
    if (FreeBlock* block = heap.free[cls]) {
      heap.free[cls] = block->next;
      --heap.freeCount[cls];
      return block;
    }
    ++heap.made;
  }
  auto* header = static_cast<Header*>(std::malloc(sizeof(Header) + ClassSize(cls)));
  if (!header) return nullptr;
  header->sizeClass = static_cast<uint32_t>(cls);
  return header + 1;
}

void BulletHeap::Free(void* block) {
  if (!block) return;
  Header* header = static_cast<Header*>(block) - 1;
  if (header->sizeClass == kUnpooled) {
    std::free(header);
    return;
  }
  Heap& heap = TheHeap();
  std::lock_guard<std::mutex> lock(heap.mutex);
  auto* freed = static_cast<FreeBlock*>(block);
  freed->next = heap.free[header->sizeClass];
  heap.free[header->sizeClass] = freed;
  ++heap.freeCount[header->sizeClass];
}

void BulletHeap::KeepFree(size_t size, size_t count) {
  if (size > kLargeLimit || !installed()) return;
  const size_t cls = ClassOf(size);
  Heap& heap = TheHeap();
  std::lock_guard<std::mutex> lock(heap.mutex);
  while (heap.freeCount[cls] < count) {
    auto* header = static_cast<Header*>(std::malloc(sizeof(Header) + ClassSize(cls)));
    if (!header) return;
    header->sizeClass = static_cast<uint32_t>(cls);
    auto* block = reinterpret_cast<FreeBlock*>(header + 1);
    block->next = heap.free[cls];
    heap.free[cls] = block;
    ++heap.freeCount[cls];
    ++heap.made;
  }
}

size_t BulletHeap::blocksMade() {
  Heap& heap = TheHeap();
  std::lock_guard<std::mutex> lock(heap.mutex);
  return heap.made;
}

}  // namespace platform
