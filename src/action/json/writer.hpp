#pragma once
// The compact JSON writer, for requests and for values written to be read back: no spaces
// or line breaks, members in the order the caller writes them (declared order), absent
// optionals left out, every string escaped (json/escape.hpp).
//
// Commas are placed automatically. Failures are sticky: after the first one (OutOfMemory,
// a non-finite float, a value the form cannot say) every call does nothing and `error()`
// tells which.
// Where the bytes go: a heap buffer of the writer's own, a buffer grown in an arena (a
// command's requests, so running out is that command's failure), or a caller's buffer that
// never grows. What strings do with bytes that are not UTF-8 is the writer's NonUtf8 rule:
// Replace (the default) writes U+FFFD for them, so the document is always valid UTF-8;
// Copy leaves every byte as it is. Either way no text can end a string early or break the
// document.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "action/json/escape.hpp"
#include "base/arena.hpp"
#include "base/error.hpp"

namespace keywren::json {

class Writer {
 public:
  // Grows on the heap; the text goes with the writer.
  explicit Writer(NonUtf8 non_utf8 = NonUtf8::Replace) noexcept : non_utf8_(non_utf8) {}
  // Grows in `arena`: the text stays valid while the arena lives. A block grown out of stays
  // in the arena until the arena goes.
  explicit Writer(base::Arena& arena, NonUtf8 non_utf8 = NonUtf8::Replace) noexcept
      : arena_(&arena), non_utf8_(non_utf8) {}
  // Writes into `buffer` and never grows: a text that does not fit is OutOfMemory.
  explicit Writer(std::span<char> buffer, NonUtf8 non_utf8 = NonUtf8::Replace) noexcept
      : data_(buffer.data()), cap_(buffer.size()), fixed_(true), non_utf8_(non_utf8) {}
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

  // Marks the writing failed with `e` (the first failure stays).
  void mark_failed(Error e) noexcept {
    if (error_ == Error::None) error_ = e;
  }
  Error error() const noexcept { return error_; }
  // The text so far (valid until the next write).
  std::string_view text() const noexcept { return {data_, len_}; }
  // The finished text copied into `arena` with a zero byte after it; fails with the
  // sticky error, or when objects or arrays are still open (Unexpected).
  Result<std::string_view> finish(base::Arena& arena) const noexcept;

 private:
  void before_value() noexcept;
  Writer& scalar(std::string_view text) noexcept;
  template <class Number>
  Writer& number_text(Number v) noexcept;
  void put(std::string_view bytes) noexcept;
  void put(char c) noexcept;
  bool grow(std::size_t need) noexcept;
  void put_escaped(std::string_view text) noexcept;

  base::Arena* arena_ = nullptr;  // grows here when set, else on the heap
  char* data_ = nullptr;
  std::size_t len_ = 0;
  std::size_t cap_ = 0;
  bool fixed_ = false;  // the caller's buffer: never grows, never freed
  NonUtf8 non_utf8_;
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

// What write_value does where a value has no plain JSON form.
enum class ValueForm : std::uint8_t {
  // Reading the result gives an equal value: an absent optional field is written null where
  // its declared default is a present value (so the text still means absent), a text that is
  // not UTF-8 is an array of its byte values, an enum number outside its declared values
  // stays a number, floats that are not finite are the strings the float rule reads.
  ReadBack,
  // A DAW request: absent optionals are always left out, texts are strings whatever their
  // bytes (the writer's NonUtf8 rule applies), and an enum number outside its family, an
  // absent value outside a record, a float or a union fails the writing (WriteFailed).
  Request,
};

// Writes a described value compactly: record fields in declared order with absent optionals
// left out, a union as {"variant":payload}, enums by their declared names, texts as strings,
// lists as arrays; `form` settles the rest.
void write_value(Writer& w, const action::TypeDesc& t, const void* value,
                 ValueForm form = ValueForm::ReadBack) noexcept;

}  // namespace keywren::json
