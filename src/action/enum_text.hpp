#pragma once
// An enum value written as text, the way JSON and socket requests may write one: the
// option's name, else the option's integer value in decimal.
#include <cstdint>
#include <optional>
#include <string_view>

#include "action/enum_desc.hpp"

namespace keywren::action {

// A decimal integer of the given width: an optional single sign, digits, "_" between
// digits but never first or last (and never two in a row with `single_underscores`).
// Empty digits, any other byte, a value out of range, "-0" and texts holding '.', 'e' or
// 'E' (float forms, which no enum takes) give nothing.
std::optional<std::int64_t> enum_integer_from_text(std::string_view text, std::uint8_t bits, bool is_signed,
                                                   bool single_underscores = false) noexcept;

// The option named `text`, tried first; else the option whose value the text writes.
// Nothing when neither holds (callers report InvalidEnumTag).
std::optional<std::int64_t> enum_from_text(const EnumDesc& desc, std::string_view text) noexcept;

}  // namespace keywren::action
