#include "main/toggle_actions.hpp"

namespace keywren::main {

// The toggle, version-up, export and preferences actions come with their own change.
Error run_toggle(action::Toggle, base::Arena&) noexcept { return Error::Unexpected; }
Error run_version_up(const action::VersionUp&, base::Arena&) noexcept { return Error::Unexpected; }
Error run_export_selected(action::ExportSelected, base::Arena&) noexcept { return Error::Unexpected; }
Error run_prefs(const action::Prefs&, base::Arena&) noexcept { return Error::Unexpected; }

}  // namespace keywren::main
