#pragma once
// The number rules of the JSON form: the text of a number token, or of a string token
// that holds a number, turned into an integer or a float field.
//
// Integers: a text that is exactly "-0" or holds '.', 'e' or 'E' is a float text and must
// be a whole number in range (7.0 and 7e0 give 7; 2.5 is InvalidNumber; 1e3 for a u8 is
// Overflow). It is read at quadruple precision, as the ZON notation reads its floats: 1e-400
// and 1.00000000000000000001 are not whole, while 1e-5000 rounds to 0 and a fraction beyond
// that precision (7.000...0001 with 40 digits) rounds away.
// Any other text is a decimal integer: one optional sign, digits, '_' between digits
// (never first or last); a malformed text is InvalidCharacter, a value out of range
// Overflow ("-00" is 0; "-5" for an unsigned field is Overflow).
//
// Floats: an optional sign, then inf / infinity / nan in any letter case, a decimal number
// (digits with an optional point, at least one digit, optional exponent) or a hexadecimal
// one (0x, hex digits with an optional point, optional binary exponent p); '_' may stand
// between digits. Anything else is InvalidCharacter. The value is rounded to the nearest
// float of the field's width (overflow gives an infinity).
#include <cstdint>
#include <string_view>

#include "base/error.hpp"

namespace keywren::json {

Result<std::int64_t> parse_int(std::string_view text, std::int64_t min, std::int64_t max) noexcept;
Result<std::uint64_t> parse_uint(std::string_view text, std::uint64_t max) noexcept;

// Range of an integer of `bits` (1..64) bits; `is_signed` picks the two's-complement range.
// Unsigned 64 bits is not representable in the int64 bounds: use parse_uint for it.
std::int64_t int_min_of(std::uint8_t bits, bool is_signed) noexcept;
std::int64_t int_max_of(std::uint8_t bits, bool is_signed) noexcept;

Result<float> parse_f32(std::string_view text) noexcept;
Result<double> parse_f64(std::string_view text) noexcept;

// A float text (decimal, or hexadecimal after 0x; '_' between digits is dropped) read at
// quadruple precision in the C locale, whatever the process locale says, so a decimal comma
// there never cuts "2500.5" short. InvalidCharacter when the reading stops before the end;
// the text is not checked otherwise (the integer rule checks it first).
Result<__float128> parse_f128(std::string_view text) noexcept;

// True when the integer rule reads `text` as a float text ("-0", or '.', 'e', 'E' in it).
bool is_float_text(std::string_view text) noexcept;

}  // namespace keywren::json
