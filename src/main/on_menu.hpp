#pragma once
// main.on_menu: what the status menu's items do, by the item's tag (main thread).
#include <cstdint>
#include <string_view>

namespace keywren::main {

// "View Documentation" opens this with the system's `open` command.
inline constexpr std::string_view kDocumentationUrl = "https://brambleworks.com/keywren/documentation.php";

// Runs the item's command to its end on the calling (main) thread; reports nothing. A tag that
// names no item does nothing.
void on_menu(std::int32_t tag) noexcept;

}  // namespace keywren::main
