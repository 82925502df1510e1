// Importing the exported built-in list from config.zon and from config.json, against reading
// the same file's bytes alone (open, size, read, close), in one run.
// BM_ImportOverRead times the four apart within each iteration and reports the medians (µs)
// and the two ratios import / read.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/arena.hpp"
#include "config/config_files.hpp"
#include "config/hotkey_json.hpp"
#include "config/hotkey_zon.hpp"

namespace {

using namespace keywren;
namespace fs = std::filesystem;

// Two configuration folders under one temporary HOME-like root: one holding only the
// exported config.zon, one only the exported config.json.
struct Setup {
  // The arena is passed to make_config_paths for both path sets and lives as long as the Setup. It
  // is declared before `zon` and `json`, so it is constructed first.
  fs::path root;
  base::Arena arena;
  config::ConfigPaths zon, json;

  Setup() {
    // mkdtemp rewrites the trailing XXXXXX in place, which is why it gets the string's writable
    // buffer; a failure aborts.
    std::string tmpl = (fs::temp_directory_path() / "keywren-config-bench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    root = tmpl;
    // Each set gets its own home under the root: the first is exported as ZON, the second as JSON.
    zon = make((root / "zon").string(), false);
    json = make((root / "json").string(), true);
  }
  ~Setup() {
    // The error_code overload is used so cleanup in the destructor cannot throw.
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  config::ConfigPaths make(const std::string& home, bool as_json) {
    auto p = config::make_config_paths(arena, home);
    if (!p) std::abort();
    // The parent of the configuration folder is created here, before the export writes into that
    // folder; any failure aborts.
    fs::create_directories(fs::path(std::string(p->dir)).parent_path());
    if (config::export_config(as_json, *p) != Error::None) std::abort();
    return *p;
  }
};

// One Setup is made per process, on first use, and its folder is removed when statics are
// destroyed at exit.
Setup& setup() {
  static Setup s;
  return s;
}

std::size_t import_once(const config::ConfigPaths& paths) {
  base::Arena arena(base::process_arena().chunk_bytes());  // chunks as the daemon's
  auto list = config::import_config(arena, paths);
  // Any failure, or a list whose size differs from the built-in list's 82 entries, aborts the
  // process.
  if (!list || list->size() != 82) std::abort();
  benchmark::DoNotOptimize(list->data());
  return list->size();
}

// The baseline: the bytes of the file, nothing more.
std::size_t read_once(std::string_view path) {
  const std::string p(path);
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) std::abort();
  struct stat st;
  if (::fstat(fd, &st) != 0) std::abort();
  // The buffer is one byte larger than the file, so the loop ends on a read returning 0 rather
  // than on a full buffer. For a 1000-byte file, reads return 1000 and then 0.
  std::vector<char> buf(static_cast<std::size_t>(st.st_size) + 1);
  std::size_t done = 0;
  // The loop stops on end-of-file (0) or on an error (-1); `done` is the byte count read.
  for (ssize_t n; (n = ::read(fd, buf.data() + done, buf.size() - done)) > 0;) done += static_cast<std::size_t>(n);
  ::close(fd);
  benchmark::DoNotOptimize(buf.data());
  return done;
}

void BM_ImportZon(benchmark::State& state) {
  for (auto _ : state) import_once(setup().zon);
}
void BM_ImportJson(benchmark::State& state) {
  for (auto _ : state) import_once(setup().json);
}
void BM_ReadZonBytes(benchmark::State& state) {
  // The ZON file of the ZON set; the JSON benchmark below reads the JSON file of the JSON set.
  for (auto _ : state) read_once(setup().zon.zon);
}
void BM_ReadJsonBytes(benchmark::State& state) {
  for (auto _ : state) read_once(setup().json.json);
}

// The readers alone on the same text in memory, to show what the import adds around them.
std::string file_text(std::string_view path) {
  std::FILE* f = std::fopen(std::string(path).c_str(), "rb");
  if (!f) std::abort();
  std::string text;
  char buf[4096];
  // The file is read in 4 KiB pieces until fread returns 0.
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
  std::fclose(f);
  return text;
}
void BM_ReadersAloneZon(benchmark::State& state) {
  // The text is read once, before the loop, so only the reader is timed.
  const std::string text = file_text(setup().zon.zon);
  for (auto _ : state) {
    base::Arena arena;
    auto list = config::read_hotkeys_zon(text, arena);
    if (!list) std::abort();
    benchmark::DoNotOptimize(list->data());
  }
}
void BM_ReadersAloneJson(benchmark::State& state) {
  const std::string text = file_text(setup().json.json);
  for (auto _ : state) {
    base::Arena arena;
    auto list = config::read_hotkeys_json(text, arena);
    if (!list) std::abort();
    benchmark::DoNotOptimize(list->data());
  }
}

// This sorts in place and takes the upper middle for even counts: with 4 samples it returns index
// 2, the third smallest. An empty vector gives 0.
double median_us(std::vector<double>& v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void BM_ImportOverRead(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  auto us = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
  std::vector<double> zon_import, zon_read, json_import, json_read;
  // Each iteration times the four steps back to back in a fixed order and keeps every sample, so
  // the medians taken afterwards are not moved by a few slow iterations.
  for (auto _ : state) {
    const auto a = Clock::now();
    import_once(setup().zon);
    const auto b = Clock::now();
    read_once(setup().zon.zon);
    const auto c = Clock::now();
    import_once(setup().json);
    const auto d = Clock::now();
    read_once(setup().json.json);
    const auto e = Clock::now();
    zon_import.push_back(us(b - a));
    zon_read.push_back(us(c - b));
    json_import.push_back(us(d - c));
    json_read.push_back(us(e - d));
  }
  const double zi = median_us(zon_import), zr = median_us(zon_read);
  const double ji = median_us(json_import), jr = median_us(json_read);
  state.counters["zon_import_us"] = zi;
  state.counters["zon_read_us"] = zr;
  // For example, a 300 µs import against a 20 µs read of the same file gives 15.
  state.counters["zon_import_over_read"] = zi / zr;
  state.counters["json_import_us"] = ji;
  state.counters["json_read_us"] = jr;
  state.counters["json_import_over_read"] = ji / jr;
}

BENCHMARK(BM_ImportZon);
BENCHMARK(BM_ImportJson);
BENCHMARK(BM_ReadZonBytes);
BENCHMARK(BM_ReadJsonBytes);
BENCHMARK(BM_ReadersAloneZon);
BENCHMARK(BM_ReadersAloneJson);
BENCHMARK(BM_ImportOverRead);

}  // namespace
