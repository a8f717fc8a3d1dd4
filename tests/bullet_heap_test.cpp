// The heap under Bullet: freed blocks come back for the next allocation of their size class, so
// a steady simulation allocates nothing; blocks beyond the classes go to malloc and back.

#include "platform/physics/bullet_heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include <btBulletCollisionCommon.h>

namespace platform {
namespace {

TEST(BulletHeap, FreedBlocksComeBackForTheirSizeAndEveryBlockIsWholeAndAligned) {
  // One of each class edge and beyond the largest class.
  const std::vector<size_t> sizes{16, 17, 200, 1024, 1025, 5000, 65536, 65537, 1 << 20};
  std::vector<void*> first;
  for (size_t size : sizes) {
    void* p = BulletHeap::Allocate(size);
    ASSERT_NE(p, nullptr) << size;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << size;
    std::memset(p, 0xab, size);  // the whole block is the caller's
    first.push_back(p);
  }
  for (void* p : first) BulletHeap::Free(p);
  const size_t made = BulletHeap::blocksMade();
  for (size_t i = 0; i < sizes.size(); ++i) {
    void* p = BulletHeap::Allocate(sizes[i]);
    if (sizes[i] <= 65536) {
      EXPECT_EQ(p, first[i]) << sizes[i];
    }
    BulletHeap::Free(p);
  }
  EXPECT_EQ(BulletHeap::blocksMade(), made);
  // The smallest class takes empty blocks too.
  void* empty = BulletHeap::Allocate(0);
  EXPECT_EQ(empty, first[0]);
  BulletHeap::Free(empty);
  BulletHeap::Free(nullptr);
}

// Room made at a load: the blocks kept free serve the allocations that follow, and asking again
// while they are free (a level loaded after the last one went) makes none.
TEST(BulletHeap, BlocksKeptFreeServeTheNextAllocationsAndAreNotMadeTwice) {
  if (!BulletHeap::installed()) GTEST_SKIP() << "Bullet keeps malloc under a sanitizer";
  constexpr size_t kSize = 88;  // a class no other test here uses
  BulletHeap::KeepFree(kSize, 6);
  const size_t made = BulletHeap::blocksMade();
  BulletHeap::KeepFree(kSize, 6);
  EXPECT_EQ(BulletHeap::blocksMade(), made);
  std::vector<void*> taken;
  for (int i = 0; i < 6; ++i) taken.push_back(BulletHeap::Allocate(kSize));
  EXPECT_EQ(BulletHeap::blocksMade(), made);
  // Six taken, none free: keeping two free makes two.
  BulletHeap::KeepFree(kSize, 2);
  EXPECT_EQ(BulletHeap::blocksMade(), made + 2);
  for (void* p : taken) BulletHeap::Free(p);
  BulletHeap::KeepFree(kSize, 8);
  EXPECT_EQ(BulletHeap::blocksMade(), made + 2);
}

TEST(BulletHeap, BulletAllocatesFromItOutsideSanitizers) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  EXPECT_FALSE(BulletHeap::installed());
#else
  EXPECT_TRUE(BulletHeap::installed());
  // A shape and a world object's arrays, made and dropped twice: the second time from the heap.
  for (int round = 0; round < 2; ++round) {
    const size_t made = BulletHeap::blocksMade();
    auto* shape = new btSphereShape(1.0f);
    btCompoundShape compound(false, 4);
    for (int i = 0; i < 4; ++i) compound.addChildShape(btTransform::getIdentity(), shape);
    delete shape;
    if (round == 1) {
      EXPECT_EQ(BulletHeap::blocksMade(), made);
    }
  }
#endif
}

}  // namespace
}  // namespace platform
