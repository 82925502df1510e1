#include "main/protools_actions.hpp"

namespace keywren::main {

// The track, marker and plug-in actions come with their own change.
Error run_track(const action::Track&, base::Arena&) noexcept { return Error::Unexpected; }
Error run_marker(const action::Marker&, base::Arena&) noexcept { return Error::Unexpected; }
Error run_plugin(action::Plugin, base::Arena&) noexcept { return Error::Unexpected; }

}  // namespace keywren::main
