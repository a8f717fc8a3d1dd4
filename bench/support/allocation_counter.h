#pragma once
// Counts heap allocations for benchmarks that check a path allocates nothing. Include it in
// exactly one file of a benchmark program.
//
// It counts at malloc level: the program's malloc family stands in for the C library's, so every
// allocation of the process is seen, the libraries' own (Bullet's btAlignedAlloc, Detour's
// dtAlloc, SQLite's) as well as operator new's, which calls malloc. The program's definitions
// win over the C library's for the shared libraries too (the dynamic linker finds the program's
// first), and forward to glibc's __libc_* entry points.
//
// Under a sanitizer the sanitizer owns malloc; the counter then counts nothing.

#include <atomic>
#include <cstddef>
#include <cstdlib>

// Allocations made while g_counting is set.
inline std::atomic<long> g_allocations{0};
inline std::atomic<bool> g_counting{false};
// Called at each counted allocation when set, for a tool that wants more than the count (where
// each one comes from).
inline void (*g_onCounted)() = nullptr;

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}

namespace allocation_counter {
// Where a counted allocation is made: a debugger's breakpoint here shows who allocates.
[[gnu::noinline]] inline void Counted() {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (g_onCounted) g_onCounted();
  asm volatile("");
}
inline void Count() {
  if (g_counting.load(std::memory_order_relaxed)) Counted();
}
}  // namespace allocation_counter

extern "C" {
void* malloc(size_t size) {
  allocation_counter::Count();
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  allocation_counter::Count();
  return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) {
  // realloc(p, 0) frees.
  if (size) allocation_counter::Count();
  return __libc_realloc(p, size);
}
void* memalign(size_t alignment, size_t size) {
  allocation_counter::Count();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
  allocation_counter::Count();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
  allocation_counter::Count();
  if (alignment < sizeof(void*) || (alignment & (alignment - 1))) return 22;  // EINVAL
  void* p = __libc_memalign(alignment, size);
  if (!p) return 12;  // ENOMEM
  *out = p;
  return 0;
}
void free(void* p) {
  __libc_free(p);
}
}

#endif
