#include "main/dispatch.hpp"

namespace keywren::main {

// The handlers come with the dispatcher's own change; until then no action can run.
Error dispatch(const action::Action&, base::Arena&) noexcept { return Error::Unexpected; }

}  // namespace keywren::main
