/*
 * Produces the texts of numbers for writers. Integers go straight through to_chars; floats get
 * to_chars' shortest scientific form, whose decimal point is then moved so that no exponent
 * remains.
 */
#include "action/json/number_text.hpp"

#include <charconv>
#include <cstring>

namespace keywren::json {
namespace {

// `sci` is to_chars' shortest scientific text ("-1.25e+00", "1e+30", "0e+00"): its digits
// are the shortest that read back, so only their placement changes here.
std::string_view to_positional(std::string_view sci, char (&buf)[kNumberBufferSize]) noexcept {
  std::size_t i = 0, n = 0;
  char* out = buf;
  if (sci[i] == '-') {
    *out++ = '-';
    ++i;
  }
  char digits[40];
  for (; i < sci.size() && sci[i] != 'e'; ++i)
    if (sci[i] != '.') digits[n++] = sci[i];
  int exp10 = 0;
  // from_chars takes no leading '+', so the exponent's plus sign is stepped over; "e-05" reads as
  // -5.
  if (i < sci.size()) std::from_chars(sci.data() + i + 1 + (sci[i + 1] == '+'), sci.data() + sci.size(), exp10);
  const int before_point = exp10 + 1;  // digits to the left of the point
  // "2.5e-05": digits "25", before_point -4, giving "0.", four zeros, then "25", that is
  // "0.000025".
  if (before_point <= 0) {
    *out++ = '0';
    *out++ = '.';
    for (int z = 0; z < -before_point; ++z) *out++ = '0';
    std::memcpy(out, digits, n);
    out += n;
  } else if (static_cast<std::size_t>(before_point) >= n) {
    std::memcpy(out, digits, n);
    out += n;
    for (std::size_t z = n; z < static_cast<std::size_t>(before_point); ++z) *out++ = '0';
  } else {
    // "-1.25e+00": digits "125", before_point 1, giving "1", the point, then "25" after the sign.
    std::memcpy(out, digits, static_cast<std::size_t>(before_point));
    out += before_point;
    *out++ = '.';
    std::memcpy(out, digits + before_point, n - static_cast<std::size_t>(before_point));
    out += n - static_cast<std::size_t>(before_point);
  }
  return {buf, static_cast<std::size_t>(out - buf)};
}

template <class F>
std::string_view positional(F v, char (&buf)[kNumberBufferSize]) noexcept {
  char sci[64];
  const auto r = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific);
  return to_positional({sci, static_cast<std::size_t>(r.ptr - sci)}, buf);
}

}  // namespace

std::string_view integer_text(std::int64_t v, char (&buf)[kNumberBufferSize]) noexcept {
  const auto r = std::to_chars(buf, buf + kNumberBufferSize, v);
  return {buf, static_cast<std::size_t>(r.ptr - buf)};
}

std::string_view positional_text(float v, char (&buf)[kNumberBufferSize]) noexcept { return positional(v, buf); }
std::string_view positional_text(double v, char (&buf)[kNumberBufferSize]) noexcept { return positional(v, buf); }

}  // namespace keywren::json
