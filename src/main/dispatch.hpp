#pragma once
// main.dispatch: carries out one action on the calling thread and returns its error value
// (None for success). Prints nothing about the result; the caller writes the failure line.
#include "action/action.hpp"
#include "base/arena.hpp"
#include "base/error.hpp"

namespace keywren::main {

// `arena` is the running command's own; whatever the action allocates goes there.
Error dispatch(const action::Action& action, base::Arena& arena) noexcept;

}  // namespace keywren::main
