/*
 * Turns the text form of an enum value into its integer. enum_from_text tries the descriptor's
 * option names first. Otherwise it reads the text as a decimal integer bounded by the descriptor's
 * width and signedness, and accepts the number only when some option declares that exact value.
 */
#include "action/enum_text.hpp"

namespace keywren::action {

std::optional<std::int64_t> enum_integer_from_text(std::string_view text, std::uint8_t bits, bool is_signed,
                                                   bool single_underscores) noexcept {
  if (text.empty() || text == "-0" || text.find_first_of(".eE") != std::string_view::npos) return std::nullopt;
  if (bits == 0 || bits > 32) return std::nullopt;
  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || text.front() == '_' || text.back() == '_') return std::nullopt;

  // Magnitude limit of the width; a 32-bit width keeps every sum well inside int64.
  const std::int64_t max_positive = is_signed ? (std::int64_t{1} << (bits - 1)) - 1 : (std::int64_t{1} << bits) - 1;
  // With signed 8 bits the limit is 127 upward and 128 downward, so "-128" passes and "128" fails;
  // unsigned widths allow no negative magnitude above 0, so "-5" fails on its first digit.
  const std::int64_t max_negative = is_signed ? (std::int64_t{1} << (bits - 1)) : 0;
  const std::int64_t limit = negative ? max_negative : max_positive;

  std::int64_t magnitude = 0;
  char previous = 0;
  for (char c : text) {
    if (c == '_') {
      // Without single_underscores a run such as "1__2" is read as 12.
      if (single_underscores && previous == '_') return std::nullopt;
      previous = c;
      continue;
    }
    previous = c;
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > limit) return std::nullopt;
  }
  return negative ? -magnitude : magnitude;
}

std::optional<std::int64_t> enum_from_text(const EnumDesc& desc, std::string_view text) noexcept {
  if (auto by_name = enum_value(desc, text)) return by_name;
  auto number = enum_integer_from_text(text, desc.bits, desc.is_signed, desc.single_underscores);
  if (!number) return std::nullopt;
  // A parsed number must still be declared: with values 0, 1 and 2, the text "5" gives nothing.
  for (const EnumValue& v : desc.values)
    if (v.value == *number) return number;
  return std::nullopt;
}

}  // namespace keywren::action
