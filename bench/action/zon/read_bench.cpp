// Reading one hotkey list written as config.zon and as config.json, in one run.
// The goal: the ZON read within 1.5 times the JSON read of the same list
// (BM_ZonOverJson reports the ratio as `zon_over_json`).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "action/zon/zon.hpp"
#include "config/hotkey_json.hpp"
#include "config/hotkey_zon.hpp"

namespace {

using namespace keywren;

// The same entries in both notations: menu, edit, marker, macos, multitap and MIDI
// entries, cycled, each with a name of its own.
struct Texts {
  // Both strings hold the same entries in the same order; make_list fills them.
  std::string zon, json;
};

// Entry i takes kind i modulo the number of kinds and the name "Hotkey number i". For example,
// entry 7 uses the second kind (7 % 6 = 1) and is named "Hotkey number 7".
Texts make_list(int entries) {
  struct Kind {
    const char* zon;
    const char* json;
  };
  // Each kind holds only the fields after the name, and its ZON and JSON halves describe the same
  // fields.
  static const Kind kinds[] = {
      {R"(.key = .f5, .modifiers = .{ .cmd, .shift }, .apps = .{ .Protools },
        .command = .{ .protools = .{ .menu = .{ .menu_bar = .{ .edit = .{ .item = .Cut, .state = .on } } } } })",
       R"("key": "f5", "modifiers": ["cmd", "shift"], "apps": ["Protools"],
        "command": {"protools": {"menu": {"menu_bar": {"edit": {"item": "Cut", "state": "on"}}}}})"},
      {R"(.key = .@"1", .modifiers = .{ .hyper },
        .command = .{ .protools = .{ .edit = .{ .between_markers = .{ .command = .Trim, .lane = "Dialog" } } } })",
       R"("key": "1", "modifiers": ["hyper"],
        "command": {"protools": {"edit": {"between_markers": {"command": "Trim", "lane": "Dialog"}}}})"},
      {R"(.key = .m, .modifiers = .{ .ctrl, .opt }, .window = "Edit: ",
        .command = .{ .protools = .{ .marker = .{ .quickmarker = .{ .number = 12, .color = .green, .action = .Set } } } })",
       R"("key": "m", "modifiers": ["ctrl", "opt"], "window": "Edit: ",
        "command": {"protools": {"marker": {"quickmarker": {"number": 12, "color": "green", "action": "Set"}}}})"},
      {R"(.key = .e, .modifiers = .{ .cmd }, .apps = .{ .Soundminer, .Rx },
        .command = .{ .macos = .{ .app = .Soundminer, .command = .click_menu, .menu_path = .{ "Transfer", "Spot To DAW" } } })",
       R"("key": "e", "modifiers": ["cmd"], "apps": ["Soundminer", "Rx"],
        "command": {"macos": {"app": "Soundminer", "command": "click_menu", "menu_path": ["Transfer", "Spot To DAW"]}})"},
      {R"(.key = .r, .modifiers = .{ .cmd, .opt }, .multitap = .{ .items = .{
            .{ .name = "EQ3 7-Band", .parent_menu = "EQ", .render = true, .close = true },
            .{ .name = "RX 11 De-click", .analyze = true },
        } })",
       R"("key": "r", "modifiers": ["cmd", "opt"], "multitap": {"items": [
            {"name": "EQ3 7-Band", "parent_menu": "EQ", "render": true, "close": true},
            {"name": "RX 11 De-click", "analyze": true}
        ]})"},
      {R"(.midi = .{ .msg = .NoteOn, .channel = 1, .note = 60, .device = "Pad Controller" },
        .command = .{ .protools = .{ .menu = .{ .popup = .{ .id = "SHlb", .path = .{ "Show All Tracks" }, .timeout_ms = 1500 } } } })",
       R"("midi": {"msg": "NoteOn", "channel": 1, "note": 60, "device": "Pad Controller"},
        "command": {"protools": {"menu": {"popup": {"id": "SHlb", "path": ["Show All Tracks"], "timeout_ms": 1500}}}})"},
  };
  Texts t;
  // The ZON list opens with a line comment and ends every entry with "},\n", so the last entry
  // keeps its trailing comma.
  t.zon = "// hotkeys\n.{\n";
  t.json = "[\n";
  for (int i = 0; i < entries; ++i) {
    const Kind& k = kinds[i % (sizeof kinds / sizeof kinds[0])];
    const std::string name = "Hotkey number " + std::to_string(i);
    t.zon += "    .{ .name = \"" + name + "\", " + k.zon + " },\n";
    // JSON needs a separator between entries only: the ",\n" is written before every entry except
    // the first.
    t.json += std::string(i ? ",\n" : "") + "    {\"name\": \"" + name + "\", " + k.json + "}";
  }
  t.zon += "}\n";
  t.json += "\n]\n";
  return t;
}

// Both lists are built on the first call and kept. Any count other than 82 gets the 2000-entry
// list, so only the two Args registered below are meaningful.
const Texts& list(int entries) {
  static const Texts small = make_list(82);  // the size of the built-in list
  static const Texts large = make_list(2000);
  return entries == 82 ? small : large;
}

// On failure this prints the error's name and aborts the whole process, instead of skipping one
// benchmark. R must test as bool and provide error().
template <class R>
void check(const R& r, const char* what) {
  if (!r) {
    std::fprintf(stderr, "%s failed: %s\n", what, std::string(error_name(r.error())).c_str());
    std::abort();
  }
}

void BM_ReadJson(benchmark::State& state) {
  // range(0) is the registered Arg, either 82 or 2000.
  const Texts& t = list(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    base::Arena arena;
    auto r = config::read_hotkeys_json(t.json, arena);
    check(r, "json read");
    // Keeping the list's data pointer stops the read from being optimised away.
    benchmark::DoNotOptimize(r->data());
  }
  // This counts JSON bytes, while the ZON benchmark counts ZON bytes; their bytes-per-second
  // figures measure different lengths for the same list.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.json.size()));
}

void BM_ReadZon(benchmark::State& state) {
  const Texts& t = list(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    base::Arena arena;
    auto r = config::read_hotkeys_zon(t.zon, arena);
    check(r, "zon read");
    benchmark::DoNotOptimize(r->data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.zon.size()));
}

// The notation alone: lexing, parsing and lowering, no typing.
void BM_ParseZon(benchmark::State& state) {
  const Texts& t = list(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    base::Arena arena;
    auto r = zon::parse(t.zon, arena);
    check(r, "zon parse");
    // Only the parse result's count is kept alive; no typed read follows.
    benchmark::DoNotOptimize(r->count);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.zon.size()));
}

// Both reads of the same list, timed apart within each iteration; the ratio is the goal.
void BM_ZonOverJson(benchmark::State& state) {
  const Texts& t = list(static_cast<int>(state.range(0)));
  using Clock = std::chrono::steady_clock;
  // The durations are summed over all iterations. The reported ratio is total ZON time over total
  // JSON time, not a mean of per-iteration ratios.
  Clock::duration zon{}, json{};
  for (auto _ : state) {
    auto a = Clock::now();
    {
      base::Arena arena;
      auto r = config::read_hotkeys_json(t.json, arena);
      check(r, "json read");
      benchmark::DoNotOptimize(r->data());
    }
    auto b = Clock::now();
    {
      base::Arena arena;
      auto r = config::read_hotkeys_zon(t.zon, arena);
      check(r, "zon read");
      benchmark::DoNotOptimize(r->data());
    }
    auto c = Clock::now();
    json += b - a;
    zon += c - b;
  }
  // For example, a ZON total of 3 ms against a JSON total of 2 ms gives 1.5, exactly the stated
  // limit.
  state.counters["zon_over_json"] = static_cast<double>(zon.count()) / static_cast<double>(json.count());
}

// Each benchmark runs once at the built-in list size and once at the large size.
BENCHMARK(BM_ReadJson)->Arg(82)->Arg(2000);
BENCHMARK(BM_ReadZon)->Arg(82)->Arg(2000);
BENCHMARK(BM_ParseZon)->Arg(82)->Arg(2000);
BENCHMARK(BM_ZonOverJson)->Arg(82)->Arg(2000);

}  // namespace
