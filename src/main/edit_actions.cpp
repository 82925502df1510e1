#include "main/protools_actions.hpp"

namespace keywren::main {

// The edit actions come with their own change.
Error run_edit(const action::Edit&, base::Arena&) noexcept { return Error::Unexpected; }

}  // namespace keywren::main
