#pragma once
// Counts heap allocations for benchmarks that check a path allocates nothing. Include it in
// exactly one file of a benchmark program: it replaces the global operator new.

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// Allocations made while g_counting is set.
inline std::atomic<long> g_allocations{0};
inline std::atomic<bool> g_counting{false};

// The replaced operators pair malloc with free; GCC cannot see that they replace the library's
// and warns of a mismatch where they are inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  if (g_counting.load(std::memory_order_relaxed)) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
  }
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
