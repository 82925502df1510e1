#pragma once
// The raw reply scan: walks the objects of one array of a reply text by brace matching and
// takes string members out of the current object, without unescaping, allocating or checking
// that the text is JSON. Whatever is malformed ends the walk or gives nothing.
//
//   auto it = ObjectIterator::init(reply, "memory_locations");
//   while (it.next()) { auto start = it.getString("start_time"); ... }
//
// A text without the key, or with the key not followed by an array, is walked from its first
// byte: its own top-level object is the one object of the walk. Results are slices of `json`.
#include <cstddef>
#include <optional>
#include <string_view>

#include "base/arena.hpp"
#include "base/error.hpp"

namespace keywren::ptsl::json {

// Keys are program constants of at most this many bytes (the pattern "\"key\":" fits 128).
inline constexpr std::size_t kMaxKeyLength = 125;

struct ObjectIterator {
  std::string_view json;
  std::size_t obj_start = 0;
  std::size_t obj_end = 0;

  static ObjectIterator init(std::string_view json, std::string_view array_key) noexcept;
  // Makes the next object current; false when the walk has ended.
  bool next() noexcept;
  // The value of `key`'s string member in the current object, as it stands between its
  // quotes: the first "key": in the object, blanks, a quote, and bytes up to the next quote.
  std::optional<std::string_view> getString(std::string_view key) const noexcept;
};

// getString's member rule over a whole text.
std::optional<std::string_view> find_string(std::string_view text, std::string_view key) noexcept;

// The text of the string member whose getString result is `raw` (a slice of `text`), read to
// its closing quote with its escapes resolved, NUL-terminated in the arena. getString stops at
// an escaped quote; this does not. A malformed escape leaves the text as it stands.
Result<std::string_view> read_string(std::string_view text, std::string_view raw, base::Arena& arena) noexcept;

}  // namespace keywren::ptsl::json
