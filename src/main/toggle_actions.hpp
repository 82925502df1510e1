#pragma once
// The `protools.toggle`, `protools.version_up`, `protools.export_selected` and
// `protools.prefs` actions: DAW toggles, saving the next session version, exporting the
// selection and the preferences steps.
#include "action/action.hpp"
#include "base/arena.hpp"
#include "base/error.hpp"

namespace keywren::main {

// Each stops at the first failing step and returns its error; undoes nothing.
Error run_toggle(action::Toggle toggle, base::Arena& arena) noexcept;
Error run_version_up(const action::VersionUp& version_up, base::Arena& arena) noexcept;
Error run_export_selected(action::ExportSelected export_selected, base::Arena& arena) noexcept;
Error run_prefs(const action::Prefs& prefs, base::Arena& arena) noexcept;

}  // namespace keywren::main
