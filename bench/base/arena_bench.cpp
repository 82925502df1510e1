// Arena allocation against malloc, in the same run: the ratio is what counts.
#include <benchmark/benchmark.h>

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

}  // namespace
