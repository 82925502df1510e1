#pragma once
// Number texts the JSON writer and the ZON export share: integers in decimal, and floats as
// the shortest digits that read back to the same value, laid out positionally (no exponent).
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace keywren::json {

// Big enough for any finite double written positionally (about 330 characters).
inline constexpr std::size_t kNumberBufferSize = 400;

std::string_view integer_text(std::int64_t v, char (&buf)[kNumberBufferSize]) noexcept;

// Shortest round-trip digits of a finite value, positional: "1", "0.5", "-0", "0.000025",
// "1000000000000000000000000000000". A sign only for negative values (and negative zero).
// The float overload keeps the digits a float needs, the double one those a double needs.
std::string_view positional_text(float v, char (&buf)[kNumberBufferSize]) noexcept;
std::string_view positional_text(double v, char (&buf)[kNumberBufferSize]) noexcept;

}  // namespace keywren::json
