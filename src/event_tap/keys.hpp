#pragma once
// The keyboard side of the daemon: the keyboard event tap's callback, the hotkeys-enabled flag
// and its marker file, and the toggle that switches the keyboard hotkeys on and off.
#include <cstdint>
#include <optional>

#include "platform/event_tap.hpp"
#include "platform/events.hpp"

namespace keywren::event_tap::keys {

// Key down, key up and flags changed.
inline constexpr std::uint64_t kTapEventMask = 0x1C00;

// The empty file in the configuration folder whose presence keeps the hotkeys off at start-up.
inline constexpr const char* kDisabledMarker = "hotkeys_disabled";

// True from the start; false while the keyboard hotkeys are switched off.
bool hotkeys_enabled() noexcept;

// Start-up stores the tap once it exists; a toggle before then leaves the tap alone.
void set_keyboard_tap(platform::tap::Tap tap) noexcept;

// Start-up's marker check: when the configuration folder opens and holds the marker (a link
// is followed), the flag goes false and the tap is disabled. Nothing else changes.
void apply_disabled_marker() noexcept;

// Flips the flag, then sets the tap and the marker file from the new value; one toggle at a
// time, so flag, tap and marker always end in agreement. Prints nothing, never fails.
void toggle() noexcept;

// The tap's callback (main thread): a matched key-down is dropped, every other event passes.
std::optional<platform::events::Event> event_callback(platform::events::EventType type,
                                                      const platform::events::Event& event) noexcept;

// For tests: forgets the tap and sets the flag back to true.
void reset_for_tests() noexcept;

}  // namespace keywren::event_tap::keys
