#pragma once
// Namespace keywren::macos::actions, after `macos.actions.show_hotkeys`: the hotkey list window.
#include "base/arena.hpp"
#include "base/error.hpp"

namespace keywren::macos::actions {

// Shows the hotkey list in use, one row per entry, in the hotkey list window. The rows are
// built in `arena`; OutOfMemory when they cannot be.
Error show_hotkeys(base::Arena& arena) noexcept;

}  // namespace keywren::macos::actions
