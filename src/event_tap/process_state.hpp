#pragma once
// What lives for the whole process besides process_arena: the configuration paths, written
// once by start-up before any other thread exists, and active_hotkeys, replaced whole by a
// reload while the matchers, the socket and the hotkey list window read it.
#include <span>

#include "base/error.hpp"
#include "config/config_files.hpp"
#include "config/hotkey.hpp"

namespace keywren::event_tap {

// Start-up, once, before other threads; the views must live for the process.
void set_config_paths(const config::ConfigPaths& paths) noexcept;
const config::ConfigPaths& config_paths() noexcept;

// One consistent snapshot (pointer and count together) of the list in use: the built-in list
// until something replaces it. A replaced list is never released, since commands still running
// refer to its texts and actions, so a snapshot stays valid for the life of the process.
std::span<const config::Hotkey> active_hotkeys() noexcept;

// Publishes `list` to every later reader. Its record comes from process_arena; OutOfMemory
// leaves the old list in use.
Error set_active_hotkeys(std::span<const config::Hotkey> list) noexcept;

}  // namespace keywren::event_tap
