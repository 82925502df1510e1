/*
 * Counts presses of multi-tap triggers and plays the chosen step from a short-lived timer thread.
 * arm updates the shared State under g_mu and starts a timer thread only when none is running.
 * That thread checks every kCheckMs until kQuietMs have passed since the last press. It then takes
 * and resets the state under the same lock and plays the step outside it. call runs a step either
 * through the dispatcher or by driving the DAW's plug-in window through the bridge.
 */
#include "event_tap/multitap.hpp"

#include <atomic>
#include <cstring>
#include <mutex>
#include <span>

#include "base/stderr_lines.hpp"
#include "base/thread.hpp"
#include "event_tap/hooks.hpp"
#include "macos/platform_bridge/menu_bar.h"
#include "macos/platform_bridge/windows.h"
#include "platform/clock.hpp"

namespace keywren::event_tap::multitap {
namespace {

constexpr const char* kDaw = "com.avid.ProTools";
constexpr std::string_view kWindowPrefix = "Audio Suite: ";
constexpr std::int32_t kWindowWait = 5000;  // about one second in the bridge's wait units
constexpr std::int32_t kRenderDialogWait = 250;

// The shared press state; State{} means no timer thread and no count.
struct State {
  bool timer_running = false;
  std::uint64_t tap_count = 0;
  std::int64_t last_tap_ms = 0;
  std::span<const TapItem> items;
  bool pending = false;
};

// Arming and the timer's snapshot each happen under this lock, so neither sees half of the other.
std::mutex g_mu;
State g_state;
std::atomic<bool> g_fail_start{false};

void play(const TapItem& chosen) noexcept {
  const TapItem step = chosen;  // the list may be replaced while the step runs; the copy stays
  base::Arena arena;
  const Error e = call(step, arena);
  if (e != Error::None) base::print_failure("multitap failed: ", e);
}

void timer_thread(void*) {
  State taken;
  for (;;) {
    {
      std::lock_guard lock(g_mu);
      // Tested and snapshotted under one lock, so a press cannot land between the check and the
      // reset.
      if (platform::clock::now_ms() - g_state.last_tap_ms >= kQuietMs) {
        taken = g_state;
        g_state = State{};  // also clears timer_running: a press from now on starts a new count
        break;
      }
    }
    platform::clock::sleep_ms(kCheckMs);
  }
  // An empty list plays nothing, and returning here keeps the modulo below from dividing by zero.
  if (!taken.pending || taken.items.empty()) return;
  const std::size_t n = taken.items.size();
  // The step is chosen by count and wraps; for example, two presses on a three-item list play
  // items[1].
  play(taken.items[(taken.tap_count - 1) % n]);
}

}  // namespace

void arm(const config::Multitap& multitap) noexcept {
  std::lock_guard lock(g_mu);
  // Kept so that a failed thread start can undo this press completely.
  const State before = g_state;
  g_state.tap_count += 1;
  g_state.last_tap_ms = platform::clock::now_ms();
  g_state.items = multitap.items;
  g_state.pending = true;
  // Reaching the list's length, for example three presses on a three-item list, zeroes the time.
  // The timer's next check then sees the quiet period as already over.
  if (g_state.tap_count >= g_state.items.size()) g_state.last_tap_ms = 0;
  // A running timer will pick up this press's count and time on its next check.
  if (g_state.timer_running) return;
  g_state.timer_running = true;
  const bool started = !g_fail_start.load(std::memory_order_relaxed) && base::start_thread(timer_thread, nullptr);
  if (!started) g_state = before;
}

Result<action::ZText> window(std::string_view name, base::Arena& arena) noexcept {
  const std::size_t size = kWindowPrefix.size() + name.size();
  // With the 13-byte prefix, the name "EQ" needs 15 bytes plus the terminator.
  auto* text = static_cast<char*>(arena.allocate(size + 1, 1));
  if (!text) return fail(Error::OutOfMemory);
  std::memcpy(text, kWindowPrefix.data(), kWindowPrefix.size());
  // An empty view may carry a null data pointer, which memcpy must not receive even for zero
  // bytes.
  if (!name.empty()) std::memcpy(text + kWindowPrefix.size(), name.data(), name.size());
  text[size] = '\0';
  return action::ZText::terminated(std::string_view(text, size));
}

Error call(const TapItem& step, base::Arena& arena) noexcept {
  if (step.command) {
    const action::Action action = *step.command;
    return dispatch(action, arena);
  }
  const action::ZText name = step.name.value_or(action::ZText{});
  // The menu titles, taken before anything runs; the window's title is the name's, checked here.
  const auto titles = action::c_strings(step.root_menu, step.parent_menu, name);
  if (!titles) return titles.error();
  const auto [root_menu, parent_menu, name_title] = *titles;
  auto title = window(name.view(), arena);
  if (!title) return title.error();
  const char* t = title->c_str();

  if (!focusWindow(kDaw, t)) {
    // Four slots: the root, an optional parent, the name, and the terminating null.
    auto path = arena.alloc_array<const char*>(4);
    if (!path) return path.error();
    std::size_t at = 0;
    (*path)[at++] = root_menu;
    if (parent_menu) (*path)[at++] = parent_menu;
    (*path)[at++] = name_title;
    (*path)[at] = nullptr;
    (void)click_menu_item_for_app(kDaw, path->data());
  }
  if (!waitForWindow(kDaw, t, kWindowWait)) return Error::None;
  if (step.analyze) pressButton(kDaw, t, "Analyze");
  if (step.render) {
    pressButton(kDaw, t, "Render");
    (void)waitForDialogToClose(kDaw, kRenderDialogWait);
  }
  if (step.close) closeWindow(kDaw, t);
  return Error::None;
}

StateForTests state_for_tests() noexcept {
  std::lock_guard lock(g_mu);
  // Copied under g_mu, so all the fields come from one moment.
  return {g_state.timer_running, g_state.tap_count, g_state.last_tap_ms, g_state.items.size(), g_state.pending};
}

void fail_timer_start_for_tests(bool fail) noexcept { g_fail_start.store(fail, std::memory_order_relaxed); }

}  // namespace keywren::event_tap::multitap
