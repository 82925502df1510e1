#include "main/show_hotkeys.hpp"

namespace keywren::macos::actions {

// The rows come with the status menu's change.
Error show_hotkeys(base::Arena&) noexcept { return Error::None; }

}  // namespace keywren::macos::actions
