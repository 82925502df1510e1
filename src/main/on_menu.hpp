#pragma once
// main.on_menu: what the status menu's items do, by the item's tag (main thread).
#include <cstdint>

namespace keywren::main {

void on_menu(std::int32_t tag) noexcept;

}  // namespace keywren::main
