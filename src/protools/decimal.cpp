/*
 * Scans the text once, left to right, so the first misplaced byte or the first digit past the
 * limit chosen by the sign decides the error.
 */
#include "protools/decimal.hpp"

namespace keywren::protools {

namespace {
bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }
}  // namespace

Result<Decimal> parse_decimal(std::string_view text, std::uint64_t pos_max, std::uint64_t neg_max) noexcept {
  Decimal d;
  std::size_t i = 0;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    d.negative = text[0] == '-';
    i = 1;
  }
  if (i == text.size()) return fail(Error::InvalidCharacter);
  const std::uint64_t max = d.negative ? neg_max : pos_max;
  const std::size_t first = i;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '_') {
      if (i == first || i + 1 == text.size() || !is_digit(text[i - 1]) || !is_digit(text[i + 1]))
        return fail(Error::InvalidCharacter);
      continue;
    }
    if (!is_digit(c)) return fail(Error::InvalidCharacter);
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // The check comes before the multiply so nothing wraps. With max 255 and magnitude 25, digit 5
    // passes because (255-5)/10 is 25, and digit 6 fails because (255-6)/10 is 24. Testing digit >
    // max first keeps max - digit from wrapping.
    if (digit > max || d.magnitude > (max - digit) / 10) return fail(Error::Overflow);
    d.magnitude = d.magnitude * 10 + digit;
  }
  return d;
}

}  // namespace keywren::protools
