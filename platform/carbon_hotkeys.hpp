#pragma once
// Stands for the Carbon event manager's global hotkeys: one hot-key-pressed handler on the
// application event target and registered key combinations, each with a four-character
// signature and an id.
#include <cstdint>
#include <functional>
#include <optional>

namespace keywren::platform::carbon {

// Carbon modifier mask bits.
inline constexpr std::uint32_t kCmdKey = 0x0100;
inline constexpr std::uint32_t kShiftKey = 0x0200;
inline constexpr std::uint32_t kOptionKey = 0x0800;
inline constexpr std::uint32_t kControlKey = 0x1000;

// The status of a registration refused because the combination is already taken.
inline constexpr std::int32_t kHotKeyExistsErr = -9878;

constexpr std::uint32_t four_char(char a, char b, char c, char d) {
  return (std::uint32_t(std::uint8_t(a)) << 24) | (std::uint32_t(std::uint8_t(b)) << 16) |
         (std::uint32_t(std::uint8_t(c)) << 8) | std::uint32_t(std::uint8_t(d));
}

struct HotKeyId {
  std::uint32_t signature = 0;
  std::uint32_t id = 0;
};

// Called on the main thread for each press; nothing when the id cannot be read from the event.
// Returns the status reported for the event (0: handled).
using Handler = std::function<std::int32_t(std::optional<HotKeyId> id)>;

// Installs the handler for hot-key-pressed events; returns the status (0 = no error).
std::int32_t install_handler(Handler handler);

// Registers a global hotkey; returns the status (0 = no error). Lasts until the process ends.
std::int32_t register_hotkey(std::uint32_t keycode, std::uint32_t modifiers, HotKeyId id);

}  // namespace keywren::platform::carbon
