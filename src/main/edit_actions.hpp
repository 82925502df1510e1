#pragma once
// The `protools.edit` actions: edits between markers, conform, trims, fades and hover mode.
#include "action/action.hpp"
#include "base/arena.hpp"
#include "base/error.hpp"

namespace keywren::main {

// Stops at the first failing DAW command and returns its error; undoes nothing.
Error run_edit(const action::Edit& edit, base::Arena& arena) noexcept;

}  // namespace keywren::main
