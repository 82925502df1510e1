// Carbon global hotkeys over the platform's event manager stand-in.
#include "macos/platform_bridge/global_hotkeys.h"

#include <atomic>
#include <optional>

#include "macos/platform_bridge/c_boundary.hpp"
#include "platform/app.hpp"
#include "platform/carbon_hotkeys.hpp"

using keywren::bridge::c_boundary;

namespace {

namespace carbon = keywren::platform::carbon;

constexpr std::uint32_t kSignature = carbon::four_char('k', 'w', 'r', 'n');
constexpr std::int32_t kOutOfMemory = -108;  // the event manager's memFullErr

// Written at start-up before the loop runs, read at each press.
std::atomic<HotkeyCallback> g_callback{nullptr};

// The signature is not compared: the handler sits on our own application target, where only
// our own registrations are delivered.
std::int32_t hotkey_handler(std::optional<carbon::HotKeyId> id) {
  if (!id) return 0;
  if (auto callback = g_callback.load(std::memory_order_acquire)) callback(id->id);
  return 0;
}

}  // namespace

extern "C" int32_t install_carbon_handler(void) {
  return c_boundary(kOutOfMemory, [&] {
    keywren::platform::app::ensure_shared();
    return carbon::install_handler(hotkey_handler);
  });
}

extern "C" void set_hotkey_callback(HotkeyCallback callback) { g_callback.store(callback, std::memory_order_release); }

extern "C" int32_t register_carbon_hotkey(uint32_t keycode, uint32_t modifiers, uint32_t id) {
  return c_boundary(kOutOfMemory, [&] { return carbon::register_hotkey(keycode, modifiers, {kSignature, id}); });
}
