#pragma once
// Namespace keywren::macos::actions, after `macos.actions.show_hotkeys`: the hotkey list window.
#include "base/arena.hpp"
#include "base/error.hpp"

namespace keywren::macos::actions {

// Shows the hotkey list in use in the hotkey list window: one row per entry, every entry in
// list order, of four texts (key, mods, apps, name), each in an allocation of its own from
// `arena`, which the caller may drop once this returns. OutOfMemory when a row cannot be
// built; no window is shown then.
Error show_hotkeys(base::Arena& arena) noexcept;

}  // namespace keywren::macos::actions
