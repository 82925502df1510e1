// UCS tables and search. Goals: building the tables from the embedded list under 10 ms
// (BM_BuildTablesFreshMemory, as at start-up), one search keystroke over the English rows
// under 1 ms. Copying the list text once is
// the baseline the build is set against.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "ucs/search.hpp"
#include "ucs/tables.hpp"

namespace {

using namespace keywren::ucs;

void BM_CopyListBaseline(benchmark::State& state) {
  std::string_view list = embedded_category_list();
  std::unique_ptr<char[]> copy(new char[list.size()]);
  for (auto _ : state) {
    std::memcpy(copy.get(), list.data(), list.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(list.size()));
}
BENCHMARK(BM_CopyListBaseline)->Unit(benchmark::kMillisecond);

// Parse and all 20 row tables, into a fresh arena each time (start-up does it once, into
// the process arena: the same chunks).
void BM_BuildTables(benchmark::State& state) {
  std::string_view list = embedded_category_list();
  for (auto _ : state) {
    keywren::base::Arena arena(keywren::base::process_arena().chunk_bytes());
    auto parsed = parse_category_list(list, arena);
    auto tables = build_row_tables(parsed->records, arena);
    benchmark::DoNotOptimize(tables->at(19).rows);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(list.size()));
}
BENCHMARK(BM_BuildTables)->Unit(benchmark::kMillisecond);

// The same from memory the process has never used, as at start-up: the arenas' cache of
// released chunks is emptied before each build.
void BM_BuildTablesFreshMemory(benchmark::State& state) {
  std::string_view list = embedded_category_list();
  for (auto _ : state) {
    state.PauseTiming();
    keywren::base::release_cached_chunks();
    state.ResumeTiming();
    keywren::base::Arena arena(keywren::base::process_arena().chunk_bytes());
    auto parsed = parse_category_list(list, arena);
    auto tables = build_row_tables(parsed->records, arena);
    benchmark::DoNotOptimize(tables->at(19).rows);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(list.size()));
}
BENCHMARK(BM_BuildTablesFreshMemory)->Unit(benchmark::kMillisecond);

const SearchRows& english_rows() {
  static const SearchRows rows = [] {
    (void)build_tables();
    std::size_t count = 0;
    const UcsRow* english = ucs_rows_for_language(0, &count);
    return make_search_rows(rows_from_table(english, count));
  }();
  return rows;
}

// What the window does off the main thread before showing a language.
void BM_PrepareLanguageRows(benchmark::State& state) {
  std::size_t count = 0;
  (void)build_tables();
  const UcsRow* rows = ucs_rows_for_language(static_cast<std::uint32_t>(state.range(0)), &count);
  for (auto _ : state) benchmark::DoNotOptimize(make_search_rows(rows_from_table(rows, count)));
}
BENCHMARK(BM_PrepareLanguageRows)->Arg(0)->Arg(14)->Unit(benchmark::kMillisecond);

// One keystroke: the search text as typed so far, searched and ordered afresh.
// "door" matches in CatIDs; "metal clang" falls through to the synonyms (the longest path);
// "zzzq" matches nothing, so every field of every row is searched.
void keystroke(benchmark::State& state, const char* query, ColumnSort sort) {
  const SearchRows& rows = english_rows();
  for (auto _ : state) benchmark::DoNotOptimize(visible_rows(rows, query, sort));
}
BENCHMARK_CAPTURE(keystroke, catid_word, "door", ColumnSort{})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(keystroke, synonym_words, "metal clang", ColumnSort{})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(keystroke, no_result, "zzzq", ColumnSort{})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(keystroke, empty_sorted_by_synonyms, "", ColumnSort{3, false})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(keystroke, accented_word, "électrique", ColumnSort{})->Unit(benchmark::kMicrosecond);

}  // namespace
