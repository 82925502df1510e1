#pragma once
// main.run: matches one trigger against the hotkey list in use and starts what the first
// matching entry asks for (a multi-tap count or a command thread).
#include <span>
#include <string_view>

#include "config/hotkey.hpp"
#include "event_tap/trigger.hpp"

namespace keywren::main {

// The first entry of `list` whose trigger, application filter and window filter pass, or null.
// `frontmost` is the frontmost application's bundle identifier, read once by the caller; the
// window title is read afresh for each entry that reaches the window filter. Allocates nothing.
const config::Hotkey* find_entry(std::span<const config::Hotkey> list, const event_tap::Trigger& trigger,
                                 std::string_view frontmost) noexcept;

// True when an entry matched, whatever then happened to its command. Runs on the main thread
// (keys) and on the MIDI receive thread at once.
bool run(const event_tap::Trigger& trigger) noexcept;

}  // namespace keywren::main
