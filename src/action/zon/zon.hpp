#pragma once
// ZON notation: the text of config.zon turned into plain values.
//
// parse() lexes, parses and lowers in one pass: anything that is not a plain value
// (blocks, operators, calls, field access, a type name before a literal, ...) is
// refused, number, character and string literals are resolved, and a record literal
// that names a field twice is refused. Every refusal is ParseZon; only running out of
// memory is OutOfMemory. Typing the values onto declared types is typing.hpp's job.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/arena.hpp"
#include "base/error.hpp"

namespace keywren::zon {

enum class Kind : std::uint8_t {
  Bool,
  Null,
  Int,     // any size: `mag` with `negative`, or `huge` beyond 64 bits
  Float,   // `text` holds the number as written (without its sign), or inf / nan
  Char,    // `code_point`
  String,  // decoded bytes (single- or multi-line)
  Enum,    // `.name` or `.@"name"`: `text` is the name without the quoting
  Empty,   // `.{}`
  List,    // `.{ a, b }`
  Record,  // `.{ .a = x, .b = y }`, no name twice
};

enum class FloatClass : std::uint8_t { Finite, Inf, Nan };

struct Field;

struct Node {
  Kind kind = Kind::Null;
  bool negative = false;  // Int and Float
  bool huge = false;      // Int beyond 64 bits: `text` holds its token as written
  FloatClass fclass = FloatClass::Finite;
  std::uint32_t offset = 0;  // byte offset of the value in the text
  std::uint32_t count = 0;   // bytes of `text`, or elements of `items` / `fields`
  union {
    std::uint64_t mag = 0;  // Int that is not huge
    bool boolean;
    std::uint32_t code_point;
    const char* text;
    const Node* items;
    const Field* fields;
  };

  std::string_view str() const noexcept { return {text, count}; }
  std::span<const Node> list() const noexcept { return {items, count}; }
  std::span<const Field> record() const noexcept;
};

// Kept small: a file's tree is a few times the size of its text.
struct Field {
  Node value;
  const char* name_data = nullptr;
  std::uint32_t name_size = 0;
  std::uint32_t offset = 0;  // of the field's name

  std::string_view name() const noexcept { return {name_data, name_size}; }
};

inline std::span<const Field> Node::record() const noexcept { return {fields, count}; }

// Literals nested deeper than this are refused (ParseZon), so no text can
// exhaust the stack of the parser or of a typed reader.
inline constexpr unsigned kMaxDepth = 96;

// Where the first refusal happened, so a caller can point the user at it.
struct Diagnostic {
  std::size_t offset = 0;
};

// Parses one whole ZON text. Nodes, lists and decoded texts come from `arena`;
// undecorated strings, names and float texts are views of `text`, which must
// outlive the result. Texts longer than 4 GiB are refused.
Result<Node> parse(std::string_view text, base::Arena& arena, Diagnostic* diag = nullptr) noexcept;

}  // namespace keywren::zon
