#include "main/protools_actions.hpp"

namespace keywren::main {

// The menu actions come with their own change; until then a menu action does nothing.
void dispatch_menu(const action::Menu&, base::Arena&) noexcept {}

}  // namespace keywren::main
