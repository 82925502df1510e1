#pragma once
// Compact JSON writer for requests: no spaces or line breaks, members in the order the
// caller writes them (declared order), absent optionals left out, every string escaped.
//
// Commas are placed automatically. Failures are sticky: after the first one (OutOfMemory,
// a non-finite float) every call does nothing and `error()` tells which.
// Strings are written as valid UTF-8 whatever the input holds: quotes, backslashes and
// control bytes are escaped, and a byte that does not start a well-formed UTF-8 sequence
// is written as U+FFFD, so no user text can end a string early or break the document.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/arena.hpp"
#include "base/error.hpp"

namespace keywren::json {

class Writer {
 public:
  Writer() noexcept = default;
  ~Writer();
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  Writer& begin_object() noexcept;
  Writer& end_object() noexcept;
  Writer& begin_array() noexcept;
  Writer& end_array() noexcept;
  // A member name; the next value written is its value.
  Writer& key(std::string_view name) noexcept;

  Writer& string(std::string_view text) noexcept;
  Writer& integer(std::int64_t v) noexcept;
  Writer& unsigned_integer(std::uint64_t v) noexcept;
  Writer& number(double v) noexcept;  // shortest text that reads back the same double
  Writer& number_f32(float v) noexcept;  // shortest text that reads back the same float
  Writer& boolean(bool v) noexcept;
  Writer& null() noexcept;
  // An already-encoded JSON value, copied as it is (the caller vouches for it).
  Writer& raw(std::string_view json) noexcept;

  // Member helpers: key + value; the optional forms write nothing when absent.
  Writer& member(std::string_view name, std::string_view text) noexcept { return key(name).string(text); }
  Writer& member(std::string_view name, const char* text) noexcept { return key(name).string(text); }
  Writer& member(std::string_view name, bool v) noexcept { return key(name).boolean(v); }
  Writer& member(std::string_view name, std::int64_t v) noexcept { return key(name).integer(v); }
  Writer& member(std::string_view name, int v) noexcept { return key(name).integer(v); }
  Writer& member(std::string_view name, double v) noexcept { return key(name).number(v); }
  template <class T>
  Writer& member(std::string_view name, const std::optional<T>& v) noexcept {
    return v ? member(name, *v) : *this;
  }

  Error error() const noexcept { return error_; }
  // The text so far (valid until the next write).
  std::string_view text() const noexcept { return {data_, len_}; }
  // The finished text copied into `arena` with a zero byte after it; fails with the
  // sticky error, or when objects or arrays are still open (Unexpected).
  Result<std::string_view> finish(base::Arena& arena) const noexcept;

 private:
  void before_value() noexcept;
  void put(std::string_view bytes) noexcept;
  void put(char c) noexcept;
  bool grow(std::size_t need) noexcept;
  void put_escaped(std::string_view text) noexcept;

  char* data_ = nullptr;
  std::size_t len_ = 0;
  std::size_t cap_ = 0;
  Error error_ = Error::None;
  std::uint32_t depth_ = 0;
  bool need_comma_ = false;
  bool after_key_ = false;
};

}  // namespace keywren::json

namespace keywren::action {
struct TypeDesc;
}

namespace keywren::json {

// Writes a described value compactly in the JSON form the reader takes back: record fields
// in declared order with absent optionals left out (written null only where the declared
// default is a present value, so the text still means absent), a union as
// {"variant":payload}, enums by their declared names, texts as strings. Reading the result
// gives an equal value.
void write_value(Writer& w, const action::TypeDesc& t, const void* value) noexcept;

}  // namespace keywren::json
