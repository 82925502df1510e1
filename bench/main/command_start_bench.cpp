// A matched key-down until its command thread runs its first line, against a bare thread start
// with the same attributes (16 MiB stack, 16 KiB guard, detached) until that thread runs its
// first line. Goal: within 1.3 times the bare start.
//   BM_KeyDownToCommand     the keyboard tap's callback with a key-down that matches an entry
//                           with a command: the frontmost application read, the walk, the
//                           command's context and its thread; the dispatcher is a stand-in that
//                           notes the time as its first line
//   BM_BareThreadStart      pthread_create with the daemon's attributes, to the new thread's first line
//   BM_KeyDownOverBareStart the two alternated, pair by pair; reports both medians (µs) and
//                           their ratio
// Each thread notes steady_clock at its first line; the starting thread sleeps until it did.
#include <benchmark/benchmark.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "base/thread.hpp"
#include "config/default_hotkeys.hpp"
#include "daw_frontmost.hpp"
#include "event_tap/hooks.hpp"
#include "event_tap/keys.hpp"
#include "event_tap/process_state.hpp"
#include "main/run.hpp"
#include "platform/events.hpp"

namespace {

using namespace keywren;
namespace ev = platform::events;
using Clock = std::chrono::steady_clock;

std::atomic<bool> g_ran{false};
Clock::time_point g_first_line;

void note_first_line() {
  g_first_line = Clock::now();
  g_ran.store(true, std::memory_order_release);
  g_ran.notify_one();
}

Error stand_in_dispatch(const action::Action&, base::Arena&) noexcept {
  note_first_line();
  return Error::None;
}

void* bare_thread(void*) {
  note_first_line();
  return nullptr;
}

// The starting thread sleeps, as the daemon's main thread goes back to its run loop: a spinning
// one would keep its core from a new thread that the system placed there.
void wait_first_line() { g_ran.wait(false, std::memory_order_acquire); }

constexpr std::uint16_t kKeyU = static_cast<std::uint16_t>(event_tap::keys::Code::u);
constexpr Modifier kHyper[] = {Modifier::hyper};

// One entry: Hyper-U runs a command (which one does not matter: the dispatcher is a stand-in).
const std::vector<config::Hotkey>& one_entry() {
  static const std::vector<config::Hotkey> list = [] {
    bench::daw_frontmost();
    config::Hotkey h;
    h.key = event_tap::keys::Code::u;
    h.modifiers = std::span<const Modifier>(kHyper);
    h.command = action::Action{action::Config::Reload};
    return std::vector<config::Hotkey>{h};
  }();
  return list;
}

void set_up() {
  if (event_tap::set_active_hotkeys(one_entry()) != Error::None) std::abort();
  event_tap::set_matcher(main::run);
  event_tap::set_dispatcher(stand_in_dispatch);
}

ev::Event hyper_u() {
  ev::Event e;
  e.type = ev::EventType::KeyDown;
  e.keycode = kKeyU;
  e.flags = ev::kFlagCommand | ev::kFlagOption | ev::kFlagControl | ev::kFlagShift;
  return e;
}

// Nanoseconds from the key-down to the command's first line; negative when it was not consumed.
double key_down_once(const ev::Event& e) {
  g_ran.store(false, std::memory_order_relaxed);
  const auto start = Clock::now();
  const bool consumed = !event_tap::keys::event_callback(e.type, e).has_value();
  if (!consumed) return -1;
  wait_first_line();
  return std::chrono::duration<double, std::nano>(g_first_line - start).count();
}

double bare_once() {
  g_ran.store(false, std::memory_order_relaxed);
  const auto start = Clock::now();
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return -1;
  pthread_attr_setstacksize(&attr, base::kThreadStackBytes);
  pthread_attr_setguardsize(&attr, base::kThreadGuardBytes);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_t tid;
  const int rc = pthread_create(&tid, &attr, bare_thread, nullptr);
  pthread_attr_destroy(&attr);
  if (rc != 0) return -1;
  wait_first_line();
  return std::chrono::duration<double, std::nano>(g_first_line - start).count();
}

void BM_KeyDownToCommand(benchmark::State& state) {
  set_up();
  const ev::Event e = hyper_u();
  for (auto _ : state) {
    const double ns = key_down_once(e);
    if (ns < 0) {
      state.SkipWithError("the key-down was not consumed");
      break;
    }
    state.SetIterationTime(ns / 1e9);
  }
}
BENCHMARK(BM_KeyDownToCommand)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_BareThreadStart(benchmark::State& state) {
  for (auto _ : state) {
    const double ns = bare_once();
    if (ns < 0) {
      state.SkipWithError("pthread_create failed");
      break;
    }
    state.SetIterationTime(ns / 1e9);
  }
}
BENCHMARK(BM_BareThreadStart)->UseManualTime()->Unit(benchmark::kMicrosecond);

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_KeyDownOverBareStart(benchmark::State& state) {
  set_up();
  const ev::Event e = hyper_u();
  constexpr int kPairs = 2000;
  for (auto _ : state) {
    std::vector<double> key_down, bare;
    key_down.reserve(kPairs);
    bare.reserve(kPairs);
    for (int i = 0; i < kPairs; ++i) {
      // Alternate which goes first, so neither always follows the other's thread exit.
      const double a = (i & 1) ? bare_once() : key_down_once(e);
      const double b = (i & 1) ? key_down_once(e) : bare_once();
      const double k = (i & 1) ? b : a, t = (i & 1) ? a : b;
      if (k < 0 || t < 0) {
        state.SkipWithError("a start failed");
        return;
      }
      key_down.push_back(k);
      bare.push_back(t);
    }
    const double mk = median(key_down), mb = median(bare);
    state.SetIterationTime(mk / 1e9);  // the time column shows the key-down's median
    state.counters["key_down_us"] = mk / 1e3;
    state.counters["bare_us"] = mb / 1e3;
    state.counters["ratio"] = mk / mb;
  }
}
BENCHMARK(BM_KeyDownOverBareStart)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMicrosecond);

}  // namespace
