#pragma once
// Typing plain ZON values onto the scalar kinds every reader shares. Each
// refusal is ParseZon; only a failed allocation is OutOfMemory.
#include <cstdint>
#include <span>
#include <string_view>

#include "action/zon/zon.hpp"
#include "base/arena.hpp"
#include "base/error.hpp"

namespace keywren::zon {

// `true` or `false`.
Result<bool> to_bool(const Node& n) noexcept;

// A whole number from `min` to `max`: an integer literal in any base, a
// character literal (its code point) or a float literal whose value is whole.
// `inf`, `nan` and fractions are refused.
Result<std::int64_t> to_integer(const Node& n, std::int64_t min, std::int64_t max) noexcept;

// The same for an integer of `bits` width (at most 63 when unsigned, 64 when signed).
Result<std::int64_t> to_sized_integer(const Node& n, unsigned bits, bool is_signed) noexcept;

// Any number, a character literal, `inf`, `-inf` or `nan`, rounded to the nearest
// float of the width.
Result<float> to_f32(const Node& n) noexcept;
Result<double> to_f64(const Node& n) noexcept;

// A text: a string literal, `.{}` (the empty text) or a list of byte values.
// Always a fresh copy from `arena`, with a NUL after it (not counted).
Result<std::string_view> to_text(const Node& n, base::Arena& arena) noexcept;

// A list of texts: a list literal of texts, or `.{}` for the empty list.
Result<std::span<const std::string_view>> to_text_list(const Node& n, base::Arena& arena) noexcept;

// The name of an enum literal (`.name` or `.@"name"`).
Result<std::string_view> to_enum_name(const Node& n) noexcept;

// Record literal fields; `.{}` gives none. Anything else is refused.
Result<std::span<const Field>> to_fields(const Node& n) noexcept;

// List literal elements; `.{}` gives none. Anything else is refused.
Result<std::span<const Node>> to_elements(const Node& n) noexcept;

}  // namespace keywren::zon
