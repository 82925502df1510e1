// Matching a key-down against the hotkey list, on the simulated desktop with the DAW frontmost.
// Goals: under 1 µs over the 82 built-in entries and under 20 µs over 2,000 entries, for the
// event that matches the last entry (the whole list is walked).
//   BM_FindEntry   the walk alone, given the frontmost bundle identifier
//   BM_Run         main::run: the frontmost bundle identifier read through the bridge, the walk
//                  and what the match starts; the last entry here has no name, no command and
//                  no multi-tap, so a match prints nothing and starts no thread
//   BM_FrontmostBundleId  the bridge's read alone: the baseline BM_Run is set against
// And the two bridge reads the walk itself makes, to show what the walk's time is made of (the
// built-in list asks the installed check 7 times, for its Soundminer entries, and reads the
// window title twice, for its two window entries, per walk with the DAW frontmost):
//   BM_FrontmostWindowTitle, BM_IsAppInstalled
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "config/default_hotkeys.hpp"
#include "daw_frontmost.hpp"
#include "event_tap/process_state.hpp"
#include "macos/platform_bridge/applications.h"
#include "main/run.hpp"

namespace {

using namespace keywren;
constexpr const char* kDaw = bench::kDawBundleId;

// The built-in list ends with a key entry that nothing before it matches: its trigger walks
// the whole list.
event_tap::KeyTrigger last_entry_trigger(const config::Hotkey& last) {
  const ModifierFlags flags = modifier_flags(last.modifiers);
  event_tap::KeyTrigger t;
  t.key = static_cast<std::uint16_t>(*last.key);
  t.cmd = flags.command;
  t.opt = flags.option;
  t.ctrl = flags.control;
  t.shift = flags.shift;
  return t;
}

struct Lists {
  event_tap::Trigger trigger;
  std::vector<config::Hotkey> small;  // the 82 built-in entries
  std::vector<config::Hotkey> large;  // 2,000: built-in entries over and over, then the last
};

// The two lists, on the desktop with the DAW frontmost, both ending with a silent
// copy of the built-in list's last entry.
const Lists& lists() {
  static const Lists l = [] {
    bench::daw_frontmost();
    const auto builtin = config::default_hotkeys();
    Lists out;
    config::Hotkey last = builtin.back();
    out.trigger = last_entry_trigger(last);
    last.name.reset();
    last.command.reset();
    last.multitap.reset();
    out.small.assign(builtin.begin(), builtin.end() - 1);
    out.small.push_back(last);
    const auto matches = [&](const config::Hotkey& h) {
      return main::find_entry(std::span(&h, 1), out.trigger, kDaw) != nullptr;
    };
    while (out.large.size() < 1999) {
      for (const config::Hotkey& h : builtin.first(builtin.size() - 1)) {
        if (out.large.size() == 1999) break;
        if (!matches(h)) out.large.push_back(h);
      }
    }
    out.large.push_back(last);
    for (const auto* list : {&out.small, &out.large}) {
      if (main::find_entry(*list, out.trigger, kDaw) != &list->back()) std::abort();
    }
    return out;
  }();
  return l;
}

const std::vector<config::Hotkey>& list_of(const benchmark::State& state) {
  return state.range(0) == 82 ? lists().small : lists().large;
}

void BM_FindEntry(benchmark::State& state) {
  const auto& list = list_of(state);
  const event_tap::Trigger trigger = lists().trigger;
  for (auto _ : state) benchmark::DoNotOptimize(main::find_entry(list, trigger, kDaw));
  state.counters["entries"] = static_cast<double>(list.size());
}
BENCHMARK(BM_FindEntry)->Arg(82)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_Run(benchmark::State& state) {
  const auto& list = list_of(state);
  if (event_tap::set_active_hotkeys(list) != Error::None) std::abort();
  const event_tap::Trigger trigger = lists().trigger;
  for (auto _ : state) {
    if (!main::run(trigger)) {
      state.SkipWithError("the last entry did not match");
      break;
    }
  }
  state.counters["entries"] = static_cast<double>(list.size());
}
BENCHMARK(BM_Run)->Arg(82)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_FrontmostBundleId(benchmark::State& state) {
  (void)lists();
  for (auto _ : state) benchmark::DoNotOptimize(get_frontmost_bundle_id());
}
BENCHMARK(BM_FrontmostBundleId)->Unit(benchmark::kMicrosecond);

void BM_FrontmostWindowTitle(benchmark::State& state) {
  (void)lists();
  for (auto _ : state) benchmark::DoNotOptimize(get_frontmost_window_title());
}
BENCHMARK(BM_FrontmostWindowTitle)->Unit(benchmark::kMicrosecond);

void BM_IsAppInstalled(benchmark::State& state) {
  (void)lists();
  // The newer Soundminer's identifier: the one the check is asked about.
  const std::string id(app_bundle_id(App::Soundminer, [](const char*) { return true; }));
  for (auto _ : state) benchmark::DoNotOptimize(is_app_installed(id.c_str()));
}
BENCHMARK(BM_IsAppInstalled)->Unit(benchmark::kMicrosecond);

}  // namespace
