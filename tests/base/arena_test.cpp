#include "base/arena.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

namespace keywren::base {
namespace {

struct Block {
  std::uintptr_t start;
  std::size_t size;
};

TEST(Arena, ConcurrentAllocationGivesDisjointAlignedBlocks) {
  Arena arena(64 << 10);  // small chunks so threads race on chunk changes too
  constexpr int kThreads = 8;
  constexpr int kPerThread = 4000;
  std::vector<std::vector<Block>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        std::size_t size = 1 + static_cast<std::size_t>((i * 7 + t * 13) % 200);
        std::size_t align = std::size_t{1} << ((i + t) % 7);  // 1..64
        if (i % 997 == 0) size = 40 << 10;                     // a block larger than a quarter chunk
        void* p = arena.allocate(size, align);
        ASSERT_NE(p, nullptr);
        auto at = reinterpret_cast<std::uintptr_t>(p);
        ASSERT_EQ(at % align, 0u);
        std::memset(p, t, size);  // ASan flags any block outside mapped memory
        seen[t].push_back({at, size});
      }
    });
  }
  for (auto& th : threads) th.join();

  std::vector<Block> all;
  for (auto& v : seen) all.insert(all.end(), v.begin(), v.end());
  std::sort(all.begin(), all.end(), [](const Block& a, const Block& b) { return a.start < b.start; });
  for (std::size_t i = 1; i < all.size(); ++i)
    ASSERT_LE(all[i - 1].start + all[i - 1].size, all[i].start) << "blocks " << i - 1 << " and " << i << " overlap";
}

TEST(Arena, LimitTurnsIntoOutOfMemory) {
  Arena arena(4096, 4096 * 4);
  EXPECT_NE(arena.allocate(1000), nullptr);
  EXPECT_EQ(arena.allocate(1 << 20), nullptr);
  EXPECT_EQ(arena.dup(std::string(1 << 20, 'x')).error(), Error::OutOfMemory);
  EXPECT_LE(arena.mapped_bytes(), 4096u * 4);
}

TEST(Arena, DupCopiesAndTerminates) {
  Arena arena;
  std::string source = "config.zon";
  auto copy = arena.dup(source);
  ASSERT_TRUE(copy);
  source[0] = 'X';
  EXPECT_EQ(*copy, "config.zon");
  EXPECT_EQ(copy->data()[copy->size()], '\0');
}

TEST(Arena, RefusesBadAlignmentAndHugeArrays) {
  Arena arena;
  EXPECT_EQ(arena.allocate(8, 3), nullptr);
  EXPECT_EQ(arena.alloc_array<std::uint64_t>(~std::size_t{0} / 4).error(), Error::OutOfMemory);
  auto empty = arena.alloc_array<int>(0);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
}

TEST(Arena, ReleasesEverythingWhenDropped) {
  auto arena = std::make_unique<Arena>(4096);
  for (int i = 0; i < 100; ++i) ASSERT_NE(arena->allocate(3000), nullptr);
  EXPECT_GE(arena->mapped_bytes(), 100u * 3000);
  arena.reset();  // LeakSanitizer and ASan would flag a chunk kept or freed twice
}

}  // namespace
}  // namespace keywren::base
