#pragma once
// Namespace keywren::event_tap::keys, after the dotted name `event_tap.keys` that the
// configuration and the schema use; it lives in the action room because every reader needs it.
// The keys a hotkey can name. A key's value is its macOS virtual key code (the position on
// the keyboard, named after the US layout), so values are neither consecutive nor in
// declared order. Codes outside the list (modifier keys, fn, volume, help, Japanese keys)
// name no key.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "action/enum_desc.hpp"
#include "base/error.hpp"

namespace keywren::event_tap::keys {

enum class Code : std::uint16_t {
#define KEYWREN_KEY(ident, name, code) ident = code,
#include "action/key_code_list.inc"
#undef KEYWREN_KEY
};

extern const ::keywren::action::EnumDesc Code_desc;  // the 101 keys in declared order

// Longest declared name ("keypad_multiply"); longer texts never name a key.
inline constexpr std::size_t kMaxKeyNameLength = 15;

// The declared name ("return_key", "section", "0"); empty for a code that is no key.
std::string_view key_name(Code code) noexcept;

// The key whose declared name equals `name` byte for byte; nothing otherwise.
std::optional<Code> key_from_name(std::string_view name) noexcept;

// The key with this virtual key code, when the code is one of the 101.
std::optional<Code> key_from_code(std::uint32_t code) noexcept;

// A key written as text: its name first, else its key code as a decimal integer
// (sign, "_" between digits). Anything else is InvalidEnumTag. So "5" is the key
// named 5 (code 23), while "05" is code 5 (g).
Result<Code> key_from_text(std::string_view text) noexcept;

// The hotkey list's text for a key: a symbol for return, tab, delete, forward delete and
// the arrows, "space" and "esc", else the declared name. UTF-8, NUL-terminated.
std::string_view key_display_text(Code code) noexcept;

}  // namespace keywren::event_tap::keys
