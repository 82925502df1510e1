#pragma once
// The `protools.track`, `protools.marker` and `protools.plugin` actions: solo and minimize,
// quick markers and marker navigation, the plug-in windows and their hand-overs.
#include "action/action.hpp"
#include "base/arena.hpp"
#include "base/error.hpp"

namespace keywren::main {

// Each stops at the first failing DAW command and returns its error; undoes nothing.
Error run_track(const action::Track& track, base::Arena& arena) noexcept;
Error run_marker(const action::Marker& marker, base::Arena& arena) noexcept;
Error run_plugin(action::Plugin plugin, base::Arena& arena) noexcept;

}  // namespace keywren::main
