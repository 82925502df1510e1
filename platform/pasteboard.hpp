#pragma once
// Stands for the general pasteboard (plain text only).
#include <optional>
#include <string>
#include <string_view>

namespace keywren::platform::pasteboard {

// Empties the pasteboard; returns its new change count.
long clear_contents();

// Puts the text on the pasteboard as plain text; false when it was refused.
bool set_string(std::string_view text);

// The plain text on the pasteboard, if any.
std::optional<std::string> get_string();

}  // namespace keywren::platform::pasteboard
