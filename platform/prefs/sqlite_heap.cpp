#include "platform/prefs/sqlite_heap.h"

#include <sqlite3.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform {
namespace {

// Every block starts with a header naming its size class; the payload after it keeps malloc's
// alignment.
struct alignas(std::max_align_t) Header {
  std::size_t size;  // payload bytes the block can hold
  int sizeClass;     // -1 for a block too large to keep
};

// Classes of 16 bytes to 64 KiB, powers of two; larger blocks (big records, none of ours) go
// straight back to malloc.
constexpr int kClasses = 13;
constexpr std::size_t kSmallest = 16;

struct FreeBlock {
  FreeBlock* next;
};

std::mutex gLock;
std::array<FreeBlock*, kClasses> gFree{};

int ClassOf(std::size_t size) {
  if (size <= kSmallest) return 0;
  const int c = std::bit_width(size - 1) - std::bit_width(kSmallest - 1);
  return c < kClasses ? c : -1;
}

std::size_t ClassSize(int c) {
  return kSmallest << c;
}

Header* HeaderOf(void* p) {
  return static_cast<Header*>(p) - 1;
}

void* Allocate(int size) {
  if (size <= 0) return nullptr;
  const int c = ClassOf(static_cast<std::size_t>(size));
  const std::size_t bytes = c >= 0 ? ClassSize(c) : static_cast<std::size_t>(size);
  if (c >= 0) {
    std::lock_guard<std::mutex> hold(gLock);
    if (FreeBlock* b = gFree[static_cast<std::size_t>(c)]) {
      gFree[static_cast<std::size_t>(c)] = b->next;
      return b;
    }
  }
  auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + bytes));
  if (!h) return nullptr;
  h->size = bytes;
  h->sizeClass = c;
  return h + 1;
}

void Release(void* p) {
  if (!p) return;
  Header* h = HeaderOf(p);
  if (h->sizeClass < 0) {
    std::free(h);
    return;
  }
  std::lock_guard<std::mutex> hold(gLock);
  auto* b = static_cast<FreeBlock*>(p);
  b->next = gFree[static_cast<std::size_t>(h->sizeClass)];
  gFree[static_cast<std::size_t>(h->sizeClass)] = b;
}

int SizeOf(void* p) {
  return p ? static_cast<int>(HeaderOf(p)->size) : 0;
}

void* Resize(void* p, int size) {
  if (!p) return Allocate(size);
  if (size <= 0) {
    Release(p);
    return nullptr;
  }
  if (static_cast<std::size_t>(size) <= HeaderOf(p)->size) return p;
  void* grown = Allocate(size);
  if (!grown) return nullptr;
  std::memcpy(grown, p, HeaderOf(p)->size);
  Release(p);
  return grown;
}

int RoundUp(int size) {
  const int c = ClassOf(static_cast<std::size_t>(size > 0 ? size : 1));
  return c >= 0 ? static_cast<int>(ClassSize(c)) : size;
}

int Init(void*) {
  return SQLITE_OK;
}
void Shutdown(void*) {}

}  // namespace

void InstallSqliteHeap() {
  static std::once_flag once;
  std::call_once(once, [] {
    static const sqlite3_mem_methods methods{Allocate, Release, Resize,   SizeOf,
                                             RoundUp,  Init,    Shutdown, nullptr};
    // Refused (SQLITE_MISUSE) once SQLite has started: it then keeps the system's heap.
    sqlite3_config(SQLITE_CONFIG_MALLOC, &methods);
  });
}

}  // namespace platform
