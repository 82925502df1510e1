#pragma once
// The handlers of the `protools` branch of main.dispatch, one entry per family. Each runs on
// the calling thread with the command's arena and stops at its first failing DAW command.
#include "action/action.hpp"
#include "base/arena.hpp"
#include "base/error.hpp"

namespace keywren::main {

// The menu form: menu-bar items, the edit-window popups and the diagnostics. What the DAW did
// is not reported: a `protools.menu` action succeeds for its caller unless one of its own
// texts is refused (InvalidCharacter), and then nothing of it runs.
Error dispatch_menu(const action::Menu& menu, base::Arena& arena) noexcept;

Error run_edit(const action::Edit& edit, base::Arena& arena) noexcept;
Error run_track(const action::Track& track, base::Arena& arena) noexcept;
Error run_marker(const action::Marker& marker, base::Arena& arena) noexcept;
Error run_plugin(action::Plugin plugin, base::Arena& arena) noexcept;
Error run_toggle(action::Toggle toggle, base::Arena& arena) noexcept;
Error run_version_up(const action::VersionUp& version_up, base::Arena& arena) noexcept;
Error run_export_selected(action::ExportSelected what, base::Arena& arena) noexcept;
Error run_prefs(const action::Prefs& prefs, base::Arena& arena) noexcept;

}  // namespace keywren::main
