#include "event_tap/keys.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

#include "action/key_codes.hpp"
#include "base/fd.hpp"
#include "base/stderr_lines.hpp"
#include "event_tap/hooks.hpp"
#include "event_tap/process_state.hpp"
#include "macos/platform_bridge/status_menu.h"

namespace keywren::event_tap::keys {
namespace {

namespace ev = platform::events;

std::atomic<bool> g_enabled{true};
// Held from the flip to the closing of the folder, so toggles never interleave; also guards
// the tap handle, which start-up writes while socket commands may already toggle.
std::mutex g_toggle_mu;
platform::tap::Tap g_tap;

base::UniqueFd open_config_dir() noexcept {
  const char* dir = config_paths().dir.data();
  if (!dir) return {};
  return base::UniqueFd(::open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

}  // namespace

bool hotkeys_enabled() noexcept { return g_enabled.load(std::memory_order_acquire); }

void set_keyboard_tap(platform::tap::Tap tap) noexcept {
  std::lock_guard lock(g_toggle_mu);
  g_tap = std::move(tap);
}

// Looks and applies under the toggle's lock, so a toggle in between cannot leave the flag and
// the marker disagreeing.
void apply_disabled_marker() noexcept {
  std::lock_guard lock(g_toggle_mu);
  base::UniqueFd dir = open_config_dir();
  if (!dir.valid()) return;
  struct stat st;
  if (::fstatat(dir.get(), kDisabledMarker, &st, 0) != 0) return;
  g_enabled.store(false, std::memory_order_release);
  if (g_tap) platform::tap::enable(g_tap, false);
}

void toggle() noexcept {
  {
    std::lock_guard lock(g_toggle_mu);
    const bool now_on = !g_enabled.load(std::memory_order_acquire);
    g_enabled.store(now_on, std::memory_order_release);
    if (g_tap) platform::tap::enable(g_tap, now_on);
    base::UniqueFd dir = open_config_dir();
    if (dir.valid()) {
      if (now_on) {
        (void)::unlinkat(dir.get(), kDisabledMarker, 0);
      } else {
        base::UniqueFd marker(::openat(dir.get(), kDisabledMarker, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
      }
    }
  }
  // The status menu's check mark follows the flag, also when a command toggled it.
  refresh_hotkeys_enabled_mark();
}

std::optional<ev::Event> event_callback(ev::EventType type, const ev::Event& event) noexcept {
  if (type == ev::EventType::TapDisabledByTimeout) {
    base::print_line("Event tap timed out, re-enabling");
    std::lock_guard lock(g_toggle_mu);
    if (g_enabled.load(std::memory_order_acquire) && g_tap) platform::tap::enable(g_tap, true);
    return event;
  }
  if (type != ev::EventType::KeyDown) return event;
  KeyTrigger trigger;
  if (auto code = keys::key_from_code(event.keycode)) trigger.key = static_cast<std::uint16_t>(*code);
  trigger.cmd = (event.flags & ev::kFlagCommand) != 0;
  trigger.opt = (event.flags & ev::kFlagOption) != 0;
  trigger.ctrl = (event.flags & ev::kFlagControl) != 0;
  trigger.shift = (event.flags & ev::kFlagShift) != 0;
  if (run(Trigger{trigger})) return std::nullopt;
  return event;
}

void reset_for_tests() noexcept {
  std::lock_guard lock(g_toggle_mu);
  g_tap.reset();
  g_enabled.store(true, std::memory_order_release);
}

}  // namespace keywren::event_tap::keys
