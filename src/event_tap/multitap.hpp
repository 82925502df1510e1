#pragma once
// Multi-tap: pressing the trigger of an entry with a `multitap` list n times, each press less
// than 200 ms after the one before, plays step n of the list (wrapping) once 200 ms pass
// without a press; the press that brings the count to the list's length plays at once.
// Presses of every multi-tap entry share one count; the list of the entry pressed last is used.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "action/descriptor.hpp"
#include "base/arena.hpp"
#include "base/error.hpp"
#include "config/hotkey.hpp"

namespace keywren::event_tap::multitap {

inline constexpr std::int64_t kQuietMs = 200;  // the wait after the last press
inline constexpr std::int64_t kCheckMs = 5;    // how often the timer thread looks

// Counts one press of an entry whose `multitap` is `multitap`, and starts the timer thread
// when none waits. A timer thread that cannot start leaves the state as it was before this
// press, so the next press can start one.
void arm(const config::Multitap& multitap) noexcept;

// Runs one step on the calling thread: its `command` through the dispatcher when it has one,
// otherwise the DAW's AudioSuite plug-in window "Audio Suite: <name>": brought forward or
// opened from the menu bar, then Analyze, Render (waiting for its dialog) and close as asked.
// A window that never appears ends the step quietly with success.
Error call(const TapItem& step, base::Arena& arena) noexcept;

// "Audio Suite: " followed by the name, NUL-terminated, from the arena.
Result<action::ZText> window(std::string_view name, base::Arena& arena) noexcept;

// ---- for tests --------------------------------------------------------------------------------
struct StateForTests {
  bool timer_running = false;
  std::uint64_t tap_count = 0;
  std::int64_t last_tap_ms = 0;
  std::size_t item_count = 0;
  bool pending = false;
};
StateForTests state_for_tests() noexcept;
// Makes the next timer-thread starts fail (true) or work again (false).
void fail_timer_start_for_tests(bool fail) noexcept;

}  // namespace keywren::event_tap::multitap
