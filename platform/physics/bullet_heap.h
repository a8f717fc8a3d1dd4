#pragma once
// Internal to the physics .cpp files: the heap Bullet allocates from. All through a step Bullet
// makes and drops small blocks (the collision algorithms of pairs that come and go, the arrays a
// compound pair fills with its contacts every step, the solver's scratch), each of them a malloc
// and a free. Here a freed block goes onto a free list of its size class and the next block of
// that class comes from there, so a simulation in a steady state reuses what it freed and calls
// malloc only when it needs more than it ever held. Blocks above the largest class go straight to
// malloc. Memory is kept at its peak for the life of the process.
//
// Installed before main, so no Bullet block predates it (a block must go back to the heap it
// came from). Under a sanitizer Bullet keeps malloc, whose misuse the sanitizer then sees.

#include <cstddef>

namespace platform {

class BulletHeap {
 public:
  // Makes Bullet allocate here. Done before main; later calls change nothing.
  static void Install();
  static bool installed();

  static void* Allocate(size_t size);
  static void Free(void* block);

  // Makes blocks until at least `count` blocks of `size`'s class lie free, so that the next
  // `count` allocations of that size take no malloc. Blocks already free count, so a world made
  // again after one that went adds nothing.
  static void KeepFree(size_t size, size_t count);

  // Blocks of the size classes taken from malloc so far (for tests).
  static size_t blocksMade();
};

}  // namespace platform
