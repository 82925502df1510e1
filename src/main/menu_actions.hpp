#pragma once
// The `protools.menu` actions: DAW menu-bar items, the edit window's popups, and the
// accessibility diagnostics. Whatever happens in the DAW, the caller reports success.
#include "action/action.hpp"
#include "base/arena.hpp"

namespace keywren::main {

// Runs one menu action to its end; results of the bridge and the DAW are not looked at.
void dispatch_menu(const action::Menu& menu, base::Arena& arena) noexcept;

}  // namespace keywren::main
