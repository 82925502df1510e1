/*
 * Converts parsed ZON nodes into the values typed readers store: booleans, range-checked integers,
 * floats, arena-copied texts, enum names, and the fields or elements of literals. Number literals
 * share one path for exactness. A finite float literal is parsed once at 128-bit precision by
 * float_value, then either rounded to a float width or accepted as an integer only when whole.
 * Integer tokens too wide for 64 bits are read again from their text by wide_magnitude.
 */
#include "action/zon/typing.hpp"

#include <locale.h>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>

// libquadmath's reader of 128-bit floats (its header ships with GCC only).
extern "C" __float128 strtoflt128(const char* text, char** end);

namespace keywren::zon {
namespace {

using u128 = unsigned __int128;

// Letters are folded to lower case by setting bit 0x20, so 'B' and 'b' both give 11.
int digit_value(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  return (c | 0x20) - 'a' + 10;
}

// The C locale, so that a process locale with another decimal point changes nothing.
locale_t c_locale() noexcept {
  // Created once and never freed; if newlocale fails it is null, and float_value then parses in
  // whatever locale is current.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

// The value of an integer token too wide for 64 bits; false when it needs more than 128.
bool wide_magnitude(const Node& n, u128& mag) noexcept {
  const char* p = n.text;
  const std::size_t len = n.count;
  unsigned base = 10;
  std::size_t i = 0;
  // The prefixes 0x, 0o and 0b pick the base, and underscores between digits are skipped.
  if (len >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'o' || p[1] == 'b')) {
    base = p[1] == 'x' ? 16 : p[1] == 'o' ? 8 : 2;
    i = 2;
  }
  mag = 0;
  for (; i < len; ++i) {
    if (p[i] == '_') continue;
    u128 next;
    // Every step is checked for overflow, so a token up to 2^128 - 1 is read exactly and a larger
    // one returns false.
    if (__builtin_mul_overflow(mag, static_cast<u128>(base), &next) ||
        __builtin_add_overflow(next, static_cast<u128>(digit_value(p[i])), &next))
      return false;
    mag = next;
  }
  return true;
}

// A finite float literal as the notation holds it: its value rounded once to 128 bits.
// Both typings start from this value: a float field rounds it again to its width, an
// integer field takes it when it is whole.
Result<__float128> float_value(const Node& n) noexcept {
  char small[128];
  std::string big;
  char* buf = small;
  // Texts of 128 bytes or more are copied into a heap string one byte longer for the terminator;
  // shorter ones fit the stack buffer.
  if (n.count >= sizeof small) {
    try {
      big.resize(n.count + 1);
    } catch (const std::bad_alloc&) {
      return fail(Error::OutOfMemory);
    }
    buf = big.data();
  }
  std::size_t k = 0;
  for (std::uint32_t i = 0; i < n.count; ++i)
    if (n.text[i] != '_') buf[k++] = n.text[i];
  buf[k] = '\0';
  char* end = nullptr;
  const locale_t c = c_locale();
  // uselocale changes only this thread's locale, and only for the one call before the previous
  // locale is restored.
  const locale_t previous = c ? uselocale(c) : static_cast<locale_t>(nullptr);
  const __float128 v = strtoflt128(buf, &end);
  if (c) uselocale(previous);
  // The whole copied text must be consumed. The sign is applied afterwards because the node's text
  // is stored without it.
  if (end != buf + k) return fail(Error::ParseZon);
  return n.negative ? -v : v;
}

template <class T>
Result<T> to_float(const Node& n) noexcept {
  switch (n.kind) {
    case Kind::Int: {
      T v;
      if (!n.huge) {
        v = static_cast<T>(n.mag);
      } else {
        u128 wide;
        // A magnitude beyond 128 bits becomes infinity instead of being rounded from its value.
        v = wide_magnitude(n, wide) ? static_cast<T>(wide) : std::numeric_limits<T>::infinity();
      }
      return n.negative ? -v : v;
    }
    case Kind::Char:
      return static_cast<T>(n.code_point);
    case Kind::Float:
      if (n.fclass == FloatClass::Nan) return std::numeric_limits<T>::quiet_NaN();
      if (n.fclass == FloatClass::Inf)
        return n.negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
      {
        Result<__float128> v = float_value(n);
        if (!v) return fail(v.error());
        return static_cast<T>(*v);
      }
    default:
      return fail(Error::ParseZon);
  }
}

}  // namespace

Result<bool> to_bool(const Node& n) noexcept {
  if (n.kind != Kind::Bool) return fail(Error::ParseZon);
  return n.boolean;
}

Result<std::int64_t> to_integer(const Node& n, std::int64_t min, std::int64_t max) noexcept {
  u128 mag;
  bool negative = false;
  switch (n.kind) {
    case Kind::Int:
      if (n.huge) return fail(Error::ParseZon);  // no integer type is wider than 64 bits
      mag = n.mag;
      negative = n.negative;
      break;
    case Kind::Char:
      mag = n.code_point;
      break;
    case Kind::Float: {
      if (n.fclass != FloatClass::Finite) return fail(Error::ParseZon);
      Result<__float128> v = float_value(n);
      if (!v) return fail(v.error());
      // No integer type is wider than 64 bits; inside that range a whole value converts exactly.
      const __float128 limit = 18446744073709551616.0;  // 2^64
      if (!(*v > -limit && *v < limit)) return fail(Error::ParseZon);
      const auto whole = static_cast<__int128>(*v);
      // Truncating and converting back tests wholeness: 1e3 gives 1000 and passes, while 2.5 gives
      // 2, which differs, and is refused.
      if (static_cast<__float128>(whole) != *v) return fail(Error::ParseZon);
      negative = whole < 0;
      mag = static_cast<u128>(negative ? -whole : whole);
      break;
    }
    default:
      return fail(Error::ParseZon);
  }
  if (negative) {
    if (mag == 0) return 0;  // -0.0
    // The largest magnitude allowed below zero, found without negating min, which would overflow
    // for INT64_MIN: min = -128 gives 127 + 1 = 128. A min of 0 or more allows none.
    const u128 limit = min < 0 ? static_cast<u128>(-(min + 1)) + 1 : 0;
    if (mag > limit) return fail(Error::ParseZon);
    return static_cast<std::int64_t>(-static_cast<__int128>(mag));
  }
  // A negative max admits no value of zero or more; the later test refuses a value below a
  // positive min, such as 3 with min 5.
  if (max < 0 || mag > static_cast<u128>(max)) return fail(Error::ParseZon);
  const auto v = static_cast<std::int64_t>(mag);
  if (v < min) return fail(Error::ParseZon);
  return v;
}

Result<std::int64_t> to_sized_integer(const Node& n, unsigned bits, bool is_signed) noexcept {
  if (is_signed) {
    // For 8 signed bits max is 127 and min -128; 64 bits takes the whole int64 range.
    const std::int64_t max =
        bits >= 64 ? std::numeric_limits<std::int64_t>::max() : (std::int64_t{1} << (bits - 1)) - 1;
    return to_integer(n, -max - 1, max);
  }
  // For 8 unsigned bits max is 255; from 63 bits on the cap is INT64_MAX, since results are int64.
  const std::int64_t max = bits >= 63 ? std::numeric_limits<std::int64_t>::max() : (std::int64_t{1} << bits) - 1;
  return to_integer(n, 0, max);
}

Result<float> to_f32(const Node& n) noexcept { return to_float<float>(n); }
Result<double> to_f64(const Node& n) noexcept { return to_float<double>(n); }

Result<std::string_view> to_text(const Node& n, base::Arena& arena) noexcept {
  switch (n.kind) {
    case Kind::String:
      return arena.dup(n.str());
    case Kind::Empty:
      return arena.dup({});
    case Kind::List: {
      char* buf = static_cast<char*>(arena.allocate(std::size_t{n.count} + 1, 1));
      if (!buf) return fail(Error::OutOfMemory);
      for (std::uint32_t i = 0; i < n.count; ++i) {
        // Each element follows the integer rules within 0 to 255, so 'a', 0x41 and 65.0 all count,
        // while 256 and -1 are refused.
        Result<std::int64_t> b = to_integer(n.items[i], std::int64_t{0}, std::int64_t{255});
        if (!b) return fail(b.error());
        buf[i] = static_cast<char>(*b);
      }
      buf[n.count] = '\0';
      return std::string_view(buf, n.count);
    }
    default:
      return fail(Error::ParseZon);
  }
}

Result<std::span<const std::string_view>> to_text_list(const Node& n, base::Arena& arena) noexcept {
  Result<std::span<const Node>> elems = to_elements(n);
  if (!elems) return fail(elems.error());
  // Filled in order; an element that fails ends the read, and the array and earlier copies stay in
  // the arena.
  Result<std::span<std::string_view>> out = arena.alloc_array<std::string_view>(elems->size());
  if (!out) return fail(out.error());
  for (std::size_t i = 0; i < elems->size(); ++i) {
    Result<std::string_view> t = to_text((*elems)[i], arena);
    if (!t) return fail(t.error());
    (*out)[i] = *t;
  }
  return std::span<const std::string_view>(*out);
}

Result<std::string_view> to_enum_name(const Node& n) noexcept {
  if (n.kind != Kind::Enum) return fail(Error::ParseZon);
  return n.str();
}

Result<std::span<const Field>> to_fields(const Node& n) noexcept {
  // `.{}` parses as Empty, so it serves as an empty record here and as an empty list in
  // to_elements.
  if (n.kind == Kind::Empty) return std::span<const Field>();
  if (n.kind != Kind::Record) return fail(Error::ParseZon);
  return n.record();
}

Result<std::span<const Node>> to_elements(const Node& n) noexcept {
  if (n.kind == Kind::Empty) return std::span<const Node>();
  if (n.kind != Kind::List) return fail(Error::ParseZon);
  return n.list();
}

}  // namespace keywren::zon
