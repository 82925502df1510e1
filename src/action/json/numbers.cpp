/*
 * Reads number texts under the JSON form's rules. take_float_apart checks a text's shape (sign,
 * inf/nan, decimal or 0x mantissa, '_' only between digits, exponent) and collects its mantissa
 * digits. parse_float rebuilds a plain text from those digits for std::from_chars. The integer
 * path reads plain decimal digits itself; for a float text it reads at quadruple precision through
 * parse_f128 and demands a whole value. clamp_signed and parse_uint then apply the field's range,
 * turning any excess into Overflow.
 */
#include "action/json/numbers.hpp"

#include <locale.h>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

// libquadmath's reader of 128-bit floats (its header ships with GCC only).
extern "C" __float128 strtoflt128(const char* text, char** end);

namespace keywren::json {
namespace {

// Exponent digits stop adding once this is reached, so any exponent text stays within int64 yet
// still rounds to infinity or zero.
constexpr std::int64_t kExpClamp = std::int64_t{1} << 40;  // far beyond any float or integer

inline bool is_dec(char c) noexcept { return c >= '0' && c <= '9'; }
inline bool is_hex(char c) noexcept { return is_dec(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Setting bit 0x20 lowers ASCII letters, so "INF" and "NaN" match; `word` must be given in lower
// case.
bool equals_lower(std::string_view text, std::string_view word) noexcept {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if ((text[i] | 0x20) != word[i]) return false;
  return true;
}

// A small buffer that spills to the heap for long texts.
class Buffer {
 public:
  ~Buffer() {
    if (data_ != inline_) std::free(data_);
  }
  // Texts up to 128 bytes stay inline; a longer one gets a heap block that the destructor frees.
  // On allocation failure the inline array is kept and false is returned.
  bool reserve(std::size_t n) noexcept {
    if (n <= sizeof(inline_)) return true;
    data_ = static_cast<char*>(std::malloc(n));
    if (!data_) {
      data_ = inline_;
      return false;
    }
    return true;
  }
  void push(char c) noexcept { data_[len_++] = c; }
  const char* begin() const noexcept { return data_; }
  const char* end() const noexcept { return data_ + len_; }
  std::size_t size() const noexcept { return len_; }
  char operator[](std::size_t i) const noexcept { return data_[i]; }

 private:
  char inline_[128];
  char* data_ = inline_;
  std::size_t len_ = 0;
};

// A float text taken apart: the mantissa digits without separators or point, how many of
// them stand before the point, and the exponent (decimal, or binary for hexadecimal).
struct FloatText {
  enum class Class : std::uint8_t { Finite, Inf, Nan } cls = Class::Finite;
  bool negative = false;
  bool hex = false;
  std::size_t int_digits = 0;
  std::int64_t exponent = 0;
};

// Scans a run of digits of one base in which '_' may stand only between two digits.
// Appends the digits to `out` (when given) and returns how many there were.
template <class IsDigit>
std::size_t digit_run(std::string_view t, std::size_t& i, IsDigit is_digit, Buffer* out, bool& bad) noexcept {
  std::size_t count = 0;
  while (i < t.size()) {
    const char c = t[i];
    if (is_digit(c)) {
      if (out) out->push(c);
      ++count;
      ++i;
    } else if (c == '_' && count > 0 && i + 1 < t.size() && is_digit(t[i + 1])) {
      ++i;
    } else {
      break;
    }
  }
  if (i < t.size() && t[i] == '_') bad = true;
  return count;
}

// Validates a float text; the mantissa digits go to `digits`. InvalidCharacter when malformed.
Error take_float_apart(std::string_view t, FloatText& f, Buffer& digits) noexcept {
  // A text of n bytes has at most n mantissa digits, so this reserve covers every push below.
  if (!digits.reserve(t.size() + 1)) return Error::OutOfMemory;
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    f.negative = t[i] == '-';
    ++i;
  }
  const std::string_view rest = t.substr(i);
  if (equals_lower(rest, "inf") || equals_lower(rest, "infinity")) {
    f.cls = FloatText::Class::Inf;
    return Error::None;
  }
  if (equals_lower(rest, "nan")) {
    f.cls = FloatText::Class::Nan;
    return Error::None;
  }
  bool bad = false;
  // The hex prefix is looked for after the sign, so "-0x1p3" is a negative hexadecimal value.
  if (rest.size() >= 2 && rest[0] == '0' && (rest[1] | 0x20) == 'x') {
    f.hex = true;
    i += 2;
  }
  // Unary + turns each captureless lambda into a plain function pointer, giving both arms of the
  // conditional one type.
  auto mant_digit = f.hex ? +[](char c) { return is_hex(c); } : +[](char c) { return is_dec(c); };
  f.int_digits = digit_run(t, i, mant_digit, &digits, bad);
  std::size_t frac = 0;
  if (!bad && i < t.size() && t[i] == '.') {
    ++i;
    frac = digit_run(t, i, mant_digit, &digits, bad);
  }
  if (bad || f.int_digits + frac == 0) return Error::InvalidCharacter;
  // A hexadecimal mantissa takes 'e' as a digit, so its exponent is marked by 'p' instead.
  if (i < t.size() && (f.hex ? (t[i] | 0x20) == 'p' : (t[i] | 0x20) == 'e')) {
    ++i;
    bool neg = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
      neg = t[i] == '-';
      ++i;
    }
    const std::size_t start = i;
    if (digit_run(
            t, i, [](char c) { return is_dec(c); }, nullptr, bad) == 0 ||
        bad)
      return Error::InvalidCharacter;
    std::int64_t e = 0;
    for (std::size_t k = start; k < i; ++k) {
      if (t[k] == '_') continue;
      // "1e99999999999999" stops growing once e reaches 2^40 and is then capped to exactly 2^40.
      if (e < kExpClamp) e = e * 10 + (t[k] - '0');
    }
    if (e > kExpClamp) e = kExpClamp;
    f.exponent = neg ? -e : e;
  }
  if (i != t.size()) return Error::InvalidCharacter;
  return Error::None;
}

// The C locale, so that a process locale with another decimal point changes nothing.
locale_t c_locale() noexcept {
  // Made once for the process; if newlocale fails the result is null and parse_f128 reads in
  // whatever locale is current.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

struct Signed {
  bool negative;
  std::uint64_t magnitude;
};

// The integer rule up to the range check.
Result<Signed> read_integer_text(std::string_view t) noexcept {
  if (is_float_text(t)) {
    FloatText f;
    Buffer digits;
    if (Error e = take_float_apart(t, f, digits); e != Error::None) return fail(e);
    // take_float_apart runs first so the '_' placement is checked; parse_f128 alone drops every
    // '_'.
    if (f.cls == FloatText::Class::Nan) return fail(Error::InvalidNumber);
    if (f.cls == FloatText::Class::Inf) return fail(Error::Overflow);
    const auto quad = parse_f128(t);
    if (!quad) return fail(quad.error());
    const __float128 v = *quad;
    const __float128 magnitude = v < 0 ? -v : v;
    // Below 2^112 a quadruple-precision value may hold a fraction; from there on it is whole.
    const __float128 whole_from = static_cast<__float128>(static_cast<unsigned __int128>(1) << 112);
    // "7.0" reads as 7 and survives the round trip through an integer; "2.5" truncates to 2,
    // differs, and is InvalidNumber.
    if (magnitude < whole_from && static_cast<__float128>(static_cast<unsigned __int128>(magnitude)) != magnitude)
      return fail(Error::InvalidNumber);
    if (magnitude > static_cast<__float128>(std::numeric_limits<std::uint64_t>::max())) return fail(Error::Overflow);
    // The sign comes from the text, not the value, so "-0.0" yields a negative zero that the range
    // step accepts even for unsigned fields.
    return Signed{f.negative, static_cast<std::uint64_t>(magnitude)};
  }
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    negative = t[i] == '-';
    ++i;
  }
  if (i == t.size() || t[i] == '_' || t.back() == '_') return fail(Error::InvalidCharacter);
  std::uint64_t m = 0;
  bool overflow = false;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '_') continue;
    if (!is_dec(c)) return fail(Error::InvalidCharacter);
    const unsigned digit = static_cast<unsigned>(c - '0');
    // Checked before multiplying so m never wraps; later digits are still scanned, so a bad
    // character reports InvalidCharacter ahead of Overflow.
    if (m > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
      overflow = true;
    else
      m = m * 10 + digit;
  }
  if (overflow) return fail(Error::Overflow);
  return Signed{negative, m};
}

template <class F>
Result<F> parse_float(std::string_view t) noexcept {
  FloatText f;
  Buffer digits;
  if (Error e = take_float_apart(t, f, digits); e != Error::None) return fail(e);
  const F sign = f.negative ? F(-1) : F(1);
  if (f.cls == FloatText::Class::Inf) return sign * std::numeric_limits<F>::infinity();
  if (f.cls == FloatText::Class::Nan) return std::copysign(std::numeric_limits<F>::quiet_NaN(), sign);

  // Rebuild a text std::from_chars takes: no '+', no "0x", no '_'.
  Buffer clean;
  // Room for the digits, a sign, a leading '0', the point, the exponent letter and up to 20
  // exponent characters.
  if (!clean.reserve(digits.size() + 32)) return fail(Error::OutOfMemory);
  if (f.negative) clean.push('-');
  if (f.int_digits == 0) clean.push('0');  // ".5"
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // "+1_000.5" becomes "1000.5e0" and ".5" becomes "0.5e0"; hex "0x1.8p1" becomes "1.8p1", since
    // from_chars in hex mode takes no "0x".
    if (i == f.int_digits) clean.push('.');
    clean.push(digits[i]);
  }
  char exp[32];
  auto [eend, eec] = std::to_chars(exp, exp + sizeof exp, f.exponent);
  (void)eec;
  clean.push(f.hex ? 'p' : 'e');
  for (char* c = exp; c < eend; ++c) clean.push(*c);

  F value{};
  const auto fmt = f.hex ? std::chars_format::hex : std::chars_format::general;
  auto [ptr, ec] = std::from_chars(clean.begin(), clean.end(), value, fmt);
  if (ec == std::errc::result_out_of_range) {
    // Too large or too small for the width: decide which from the leading digit's place.
    std::size_t first = 0;
    while (first < digits.size() && digits[first] == '0') ++first;
    // `place` is the power of the base at the leading nonzero digit: for "1e400" it is 0 and
    // scaled is 400, giving infinity; "1e-400" scales to -400, giving zero. Each hex digit counts
    // as four binary places.
    const std::int64_t place = static_cast<std::int64_t>(f.int_digits) - 1 - static_cast<std::int64_t>(first);
    const std::int64_t scaled = f.hex ? place * 4 + f.exponent : place + f.exponent;
    return scaled >= 0 ? sign * std::numeric_limits<F>::infinity() : sign * F(0);
  }
  if (ec != std::errc() || ptr != clean.end()) return fail(Error::InvalidCharacter);
  return value;
}

Result<std::int64_t> clamp_signed(Signed s, std::int64_t min, std::int64_t max) noexcept {
  if (s.negative) {
    if (s.magnitude == 0) {
      if (min > 0) return fail(Error::Overflow);
      return std::int64_t{0};
    }
    // Written as -(min + 1) + 1 so that min = INT64_MIN does not overflow; min = -128 gives 128.
    const std::uint64_t limit = min >= 0 ? 0 : static_cast<std::uint64_t>(-(min + 1)) + 1;
    if (s.magnitude > limit) return fail(Error::Overflow);
    // The subtraction wraps in uint64; converting back gives -magnitude, including INT64_MIN for a
    // magnitude of 2^63.
    return static_cast<std::int64_t>(0 - s.magnitude);
  }
  if (max < 0 || s.magnitude > static_cast<std::uint64_t>(max)) return fail(Error::Overflow);
  const std::int64_t v = static_cast<std::int64_t>(s.magnitude);
  if (v < min) return fail(Error::Overflow);
  return v;
}

}  // namespace

Result<__float128> parse_f128(std::string_view text) noexcept {
  Buffer clean;
  if (!clean.reserve(text.size() + 1)) return fail(Error::OutOfMemory);
  for (char c : text)
    if (c != '_') clean.push(c);
  const std::size_t len = clean.size();
  clean.push('\0');
  char* end = nullptr;
  const locale_t c = c_locale();
  // uselocale changes only this thread's locale and is undone right after the call.
  const locale_t previous = c ? uselocale(c) : static_cast<locale_t>(nullptr);
  const __float128 v = strtoflt128(clean.begin(), &end);
  if (c) uselocale(previous);
  // An empty or all-'_' text fails here, as does one that strtoflt128 stops reading before its
  // end.
  if (len == 0 || end != clean.begin() + len) return fail(Error::InvalidCharacter);
  return v;
}

bool is_float_text(std::string_view text) noexcept {
  return text == "-0" || text.find_first_of(".eE") != std::string_view::npos;
}

std::int64_t int_min_of(std::uint8_t bits, bool is_signed) noexcept {
  if (!is_signed || bits == 0) return 0;
  if (bits >= 64) return std::numeric_limits<std::int64_t>::min();
  return -(std::int64_t{1} << (bits - 1));
}

std::int64_t int_max_of(std::uint8_t bits, bool is_signed) noexcept {
  if (bits == 0) return 0;
  // Signed 8 bits gives 127 and unsigned 8 gives 255; unsigned 64 would need 2^64 - 1 and is
  // capped at INT64_MAX.
  const unsigned width = is_signed ? bits - 1u : bits;
  if (width >= 63) return std::numeric_limits<std::int64_t>::max();
  return (std::int64_t{1} << width) - 1;
}

Result<std::int64_t> parse_int(std::string_view text, std::int64_t min, std::int64_t max) noexcept {
  auto s = read_integer_text(text);
  if (!s) return fail(s.error());
  return clamp_signed(*s, min, max);
}

Result<std::uint64_t> parse_uint(std::string_view text, std::uint64_t max) noexcept {
  auto s = read_integer_text(text);
  if (!s) return fail(s.error());
  // A negative sign is allowed only on zero, so "-0" and "-0.0" give 0 while "-1" is Overflow.
  if (s->negative) {
    if (s->magnitude != 0) return fail(Error::Overflow);
    return std::uint64_t{0};
  }
  if (s->magnitude > max) return fail(Error::Overflow);
  return s->magnitude;
}

Result<float> parse_f32(std::string_view text) noexcept { return parse_float<float>(text); }
Result<double> parse_f64(std::string_view text) noexcept { return parse_float<double>(text); }

}  // namespace keywren::json
