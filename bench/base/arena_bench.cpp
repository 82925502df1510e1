// Arena allocation against malloc, in the same run: the ratio is what counts.
// BM_FreshArenaOverMalloc: what a short read or a command does with its own arena (make it,
// a few small blocks, drop it) against the same blocks from malloc; the goal is a ratio
// (`arena_over_malloc`) of at most 3.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "base/arena.hpp"

namespace {

constexpr int kBlocks = 4096;

std::size_t block_size(int i) { return 16 + static_cast<std::size_t>(i % 7) * 24; }

void BM_ArenaAllocate(benchmark::State& state) {
  for (auto _ : state) {
    keywren::base::Arena arena;
    for (int i = 0; i < kBlocks; ++i) benchmark::DoNotOptimize(arena.allocate(block_size(i), 8));
  }
  state.SetItemsProcessed(state.iterations() * kBlocks);
}
BENCHMARK(BM_ArenaAllocate);

void BM_MallocFree(benchmark::State& state) {
  std::vector<void*> blocks(kBlocks);
  for (auto _ : state) {
    for (int i = 0; i < kBlocks; ++i) benchmark::DoNotOptimize(blocks[i] = std::malloc(block_size(i)));
    for (void* p : blocks) std::free(p);
  }
  state.SetItemsProcessed(state.iterations() * kBlocks);
}
BENCHMARK(BM_MallocFree);

void BM_ArenaAllocateThreads(benchmark::State& state) {
  static keywren::base::Arena* shared = nullptr;
  if (state.thread_index() == 0) shared = new keywren::base::Arena;
  for (auto _ : state)
    for (int i = 0; i < kBlocks; ++i) benchmark::DoNotOptimize(shared->allocate(block_size(i), 8));
  state.SetItemsProcessed(state.iterations() * kBlocks);
  if (state.thread_index() == 0) {
    delete shared;
    shared = nullptr;
  }
}
BENCHMARK(BM_ArenaAllocateThreads)->Threads(4)->Iterations(50);

constexpr int kSmallBlocks = 16;

void fresh_arena_small() {
  keywren::base::Arena arena;
  for (int i = 0; i < kSmallBlocks; ++i) benchmark::DoNotOptimize(arena.allocate(block_size(i), 8));
}

void malloc_free_small() {
  void* blocks[kSmallBlocks];
  for (int i = 0; i < kSmallBlocks; ++i) benchmark::DoNotOptimize(blocks[i] = std::malloc(block_size(i)));
  for (void* p : blocks) std::free(p);
}

void BM_FreshArenaSmall(benchmark::State& state) {
  for (auto _ : state) fresh_arena_small();
}
BENCHMARK(BM_FreshArenaSmall);

void BM_MallocFreeSmall(benchmark::State& state) {
  for (auto _ : state) malloc_free_small();
}
BENCHMARK(BM_MallocFreeSmall);

// Both timed apart over batches within each iteration (one pair is too short for the clock).
void BM_FreshArenaOverMalloc(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  constexpr int kBatch = 256;
  Clock::duration arena{}, heap{};
  for (auto _ : state) {
    const auto a = Clock::now();
    for (int i = 0; i < kBatch; ++i) fresh_arena_small();
    const auto b = Clock::now();
    for (int i = 0; i < kBatch; ++i) malloc_free_small();
    const auto c = Clock::now();
    arena += b - a;
    heap += c - b;
  }
  state.counters["arena_over_malloc"] = static_cast<double>(arena.count()) / static_cast<double>(heap.count());
}
BENCHMARK(BM_FreshArenaOverMalloc);

}  // namespace
