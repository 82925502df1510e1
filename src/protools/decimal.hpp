#pragma once
// Decimal integer texts as the DAW writes them (timecode fields, sample counts): one optional
// sign, digits, '_' only between two digits. The first fault found, left to right, decides:
// InvalidCharacter for a byte out of place, Overflow once the value leaves the range.
#include <cstdint>
#include <string_view>

#include "base/error.hpp"

namespace keywren::protools {

// A value from -neg_max to pos_max, as sign and magnitude. With neg_max 0 a '-' is accepted
// before zeros only (any other digit after it is Overflow).
struct Decimal {
  bool negative = false;
  std::uint64_t magnitude = 0;
};
Result<Decimal> parse_decimal(std::string_view text, std::uint64_t pos_max, std::uint64_t neg_max) noexcept;

}  // namespace keywren::protools
