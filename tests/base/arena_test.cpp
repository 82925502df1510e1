#include "base/arena.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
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
        if (i % 997 == 0) size = 40 << 10;                    // a block larger than a quarter chunk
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

// Page faults of this thread: a chunk mapped afresh faults its pages in (or has them put
// in place by the mapping), a chunk from the cache does not.
long minor_faults() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return u.ru_minflt;
}

// What a command does: an arena of its own, a few small blocks, dropped at the end.
TEST(Arena, ArenasMadeAndDroppedAgainTouchNoFreshMemory) {
  {
    Arena warm;
    ASSERT_NE(warm.allocate(64), nullptr);
  }
  const long before = minor_faults();
  for (int i = 0; i < 1000; ++i) {
    Arena arena;
    for (int k = 0; k < 16; ++k) ASSERT_NE(arena.allocate(24 + k * 8), nullptr);
  }
  EXPECT_LT(minor_faults() - before, 100);
}

// Arenas of several chunk sizes made and dropped on many threads at once: no two live
// arenas share memory, and the cache stays within its bound.
TEST(Arena, ArenasOnManyThreadsShareOneBoundedCache) {
  constexpr int kThreads = 8;
  std::vector<std::thread> threads;
  std::vector<int> clashes(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const std::size_t chunk = std::size_t{16} << (10 + 2 * (t % 3));  // 16 KiB, 256 KiB, 4 MiB
      for (int i = 0; i < 300; ++i) {
        Arena arena(chunk);
        std::vector<unsigned char*> blocks;
        for (int k = 0; k < 20; ++k) {
          const std::size_t size = k == 7 ? chunk : 200;  // one block of a chunk of its own
          auto* p = static_cast<unsigned char*>(arena.allocate(size, 16));
          ASSERT_NE(p, nullptr);
          std::memset(p, t + 1, 200);
          blocks.push_back(p);
        }
        std::this_thread::yield();
        for (unsigned char* p : blocks)
          if (std::count(p, p + 200, static_cast<unsigned char>(t + 1)) != 200) ++clashes[t];
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(clashes[t], 0) << "thread " << t;
  EXPECT_LE(cached_chunk_bytes(), kChunkCacheBytes);
  EXPECT_GT(cached_chunk_bytes(), 0u);
  release_cached_chunks();
  EXPECT_EQ(cached_chunk_bytes(), 0u);
}

// A read into an arena of its own, kept on success: its blocks outlive it, and the
// adopter holds only the pages they use.
TEST(Arena, AdoptedBlocksLiveAsLongAsTheAdopter) {
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  Arena parent;
  ASSERT_NE(parent.allocate(100), nullptr);
  const std::size_t held = parent.mapped_bytes();
  std::string_view kept, large;
  {
    Arena read(parent.chunk_bytes(), parent.room());
    kept = *read.dup("kept");
    large = *read.dup(std::string(400 << 10, 'x'));
    parent.adopt(read);
    EXPECT_EQ(read.mapped_bytes(), 0u);
    EXPECT_NE(read.allocate(8), nullptr);  // still usable; its new chunk goes when it does
  }
  EXPECT_EQ(kept, "kept");
  EXPECT_EQ(large.size(), 400u << 10);
  EXPECT_EQ(std::count(large.begin(), large.end(), 'x'), 400 << 10);
  // Not the whole chunk of the read: the pages of the two texts.
  const std::size_t grown = parent.mapped_bytes() - held;
  EXPECT_GE(grown, 400u << 10);
  EXPECT_LE(grown, (400u << 10) + 2 * page);
  ASSERT_NE(parent.allocate(100), nullptr);  // from its own chunk, not an adopted one
  EXPECT_EQ(parent.mapped_bytes(), held + grown);
}

TEST(Arena, AReadUnderALimitGetsWhatIsLeft) {
  Arena parent(4096, 4096 * 4);
  ASSERT_NE(parent.allocate(100), nullptr);
  EXPECT_EQ(parent.room(), 4096u * 3);
  Arena read(parent.chunk_bytes(), parent.room());
  EXPECT_NE(read.allocate(6000), nullptr);
  EXPECT_EQ(read.allocate(4096), nullptr);
  parent.adopt(read);
  EXPECT_EQ(parent.room(), 4096u);
  EXPECT_EQ(Arena().room(), Arena::kUnlimited);
}

#ifdef __SANITIZE_ADDRESS__
// A chunk waiting in the cache is as unusable as one given back to the system.
TEST(ArenaDeathTest, ABlockUsedAfterItsArenaWasDroppedIsCaught) {
  EXPECT_DEATH(
      {
        char* p;
        {
          Arena arena;
          p = static_cast<char*>(arena.allocate(16));
        }
        p[0] = 'x';
      },
      "use-after-poison");
}
#endif

}  // namespace
}  // namespace keywren::base
