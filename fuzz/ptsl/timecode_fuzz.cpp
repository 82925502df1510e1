// Timecode and sample-count texts over any bytes: reading never fails but by its error names,
// and whatever reads and can be written is written back to a text that reads the same fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "protools/markers.hpp"
#include "protools/timecode.hpp"

using keywren::Error;
using keywren::protools::timecode::Timecode;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)keywren::protools::markers::parse_samples(text);
  auto tc = Timecode::from_str(text, 30);
  if (!tc) {
    if (tc.error() != Error::InvalidCharacter && tc.error() != Error::Overflow) std::abort();
    return 0;
  }
  keywren::base::Arena arena(4096);
  auto printed = Timecode::to_str(*tc, arena);
  if (!printed) {
    if (printed.error() != Error::InvalidNumber) std::abort();
    return 0;
  }
  auto back = Timecode::from_str(*printed, 30);
  if (!back || back->hours != tc->hours || back->minutes != tc->minutes || back->seconds != tc->seconds) std::abort();
  return 0;
}
