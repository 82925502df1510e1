#pragma once
// The JSON writer, for DAW requests, for values written to be read back and for the JSON
// export: members in the order the caller writes them (declared order), every string
// escaped (json/escape.hpp).
//
// Layout: Compact has no blanks or line breaks at all; Indented puts every item of an
// array or object on a line of its own, 4 spaces deeper per level, ": " after a key, and
// the closing bracket of a non-empty container on a line of its own ("{}" and "[]" stay
// where they begin). Commas and separators are placed automatically.
// Failures are sticky: after the first one (OutOfMemory, a non-finite float, a value the
// form cannot say, the sink's own error) every call does nothing and `error()` tells which.
// Where the bytes go: a heap buffer of the writer's own, a buffer grown in an arena (a
// command's requests, so running out is that command's failure), a caller's buffer that
// never grows, or a sink handed each piece as it is made (nothing kept, nothing allocated).
// What strings do with bytes that are not UTF-8 is the writer's NonUtf8 rule: Replace (the
// default) writes U+FFFD for them, so the document is always valid UTF-8; Copy leaves every
// byte as it is. Either way no text can end a string early or break the document.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "action/json/escape.hpp"
#include "base/arena.hpp"
#include "base/error.hpp"

namespace keywren::json {

enum class Layout : std::uint8_t { Compact, Indented };

// Takes each piece of text as it is made; an error it returns ends the writing and is the
// writer's error from then on.
struct Sink {
  void* context = nullptr;
  Error (*write)(void* context, std::string_view bytes) noexcept = nullptr;
};

class Writer {
 public:
  // Grows on the heap; the text goes with the writer.
  explicit Writer(NonUtf8 non_utf8 = NonUtf8::Replace, Layout layout = Layout::Compact) noexcept
      : non_utf8_(non_utf8), layout_(layout) {}
  // Grows in `arena`: the text stays valid while the arena lives. A block grown out of stays
  // in the arena until the arena goes.
  explicit Writer(base::Arena& arena, NonUtf8 non_utf8 = NonUtf8::Replace, Layout layout = Layout::Compact) noexcept
      : arena_(&arena), non_utf8_(non_utf8), layout_(layout) {}
  // Writes into `buffer` and never grows: a text that does not fit is OutOfMemory.
  explicit Writer(std::span<char> buffer, NonUtf8 non_utf8 = NonUtf8::Replace, Layout layout = Layout::Compact) noexcept
      : data_(buffer.data()), cap_(buffer.size()), fixed_(true), non_utf8_(non_utf8), layout_(layout) {}
  // Hands every piece to `sink`; text() stays empty.
  explicit Writer(Sink sink, NonUtf8 non_utf8 = NonUtf8::Replace, Layout layout = Layout::Compact) noexcept
      : sink_(sink), non_utf8_(non_utf8), layout_(layout) {}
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
  Writer& number(double v) noexcept;     // shortest text that reads back the same double
  Writer& number_f32(float v) noexcept;  // shortest text that reads back the same float
  // Plain decimal, no exponent, the shortest digits that read back the same double: 1, 0.5,
  // -0, 0.000025, 1000000015047466200000000000000.
  Writer& decimal(double v) noexcept;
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
  // The text so far (valid until the next write); empty for a sink's writer.
  std::string_view text() const noexcept { return {data_, len_}; }
  // The finished text copied into `arena` with a zero byte after it; fails with the
  // sticky error, or when objects or arrays are still open (Unexpected).
  Result<std::string_view> finish(base::Arena& arena) const noexcept;

 private:
  // start: nothing written; first: a container just opened; next: after an item; value:
  // after a key.
  enum class Position : std::uint8_t { Start, First, Next, Value };

  void before_value() noexcept;
  void newline_indent() noexcept;
  Writer& open(char bracket) noexcept;
  Writer& close(char bracket) noexcept;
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
  Sink sink_;           // when set, pieces go here and nothing is kept
  NonUtf8 non_utf8_;
  Layout layout_;
  Error error_ = Error::None;
  std::uint32_t depth_ = 0;
  Position position_ = Position::Start;
};

}  // namespace keywren::json

namespace keywren::action {
struct TypeDesc;
}

namespace keywren::json {

// What write_value does where a value has no plain JSON form.
enum class ValueForm : std::uint8_t {
  // Reading the result gives the same value (the configuration file, the JSON export): an
  // absent optional field is left out only where absence is its declared default and is
  // written null otherwise (a required field, or one whose default is a value), a text that
  // is not UTF-8 is an array of its byte values, an enum number outside its declared values
  // stays a number, floats are plain decimals, and those that are not finite the strings the
  // float rule reads ("nan", "-nan", "inf", "-inf").
  ReadBack,
  // A DAW request: absent optionals are always left out (never null), texts are strings
  // whatever their bytes (the writer's NonUtf8 rule applies), and an enum number outside its
  // family, an absent value outside a record, a float or a union fails the writing
  // (WriteFailed).
  Request,
};

// Writes a described value in the writer's layout: record fields in declared order, a union
// as {"variant":payload}, enums by their declared names, texts as strings, lists as arrays;
// `form` settles the rest. The one walk behind requests, read-back texts and the export.
void write_value(Writer& w, const action::TypeDesc& t, const void* value,
                 ValueForm form = ValueForm::ReadBack) noexcept;

}  // namespace keywren::json
