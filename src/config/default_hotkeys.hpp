#pragma once
// The built-in hotkey list: in use whenever there is no usable configuration, and the only
// content of an export. Constant data, complete before main() runs and never changed, so any
// thread may read it without a lock. Order matters: the matcher takes the first entry that
// fits, and several entries share a trigger.
#include <cstddef>
#include <span>

#include "config/hotkey.hpp"

namespace keywren::config {

inline constexpr std::size_t kDefaultHotkeyCount = 82;

// The 82 entries in list order; every text, list and action inside lives as long as the process.
std::span<const Hotkey> default_hotkeys() noexcept;

}  // namespace keywren::config
