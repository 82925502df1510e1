#pragma once
// JSON string escaping, shared by the compact writer (json/writer.hpp) and the indented
// export writer, so that every writer puts the same bytes between its quotes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/utf8.hpp"

namespace keywren::json {

// What a string writer does with bytes from 0x80 up.
enum class NonUtf8 : std::uint8_t {
  // Well-formed sequences go out as they are; a byte that does not start one becomes
  // U+FFFD, so the text is always valid UTF-8.
  Replace,
  // Every byte goes out as it is; the caller has checked the text, or a later step refuses
  // what is not UTF-8.
  Copy,
};

// Writes `text` as a quoted JSON string through `put(std::string_view) -> bool` (false
// stops the writing; so does this function's result). '"', '\\' and control bytes are
// escaped (\b \f \n \r \t by name, the rest as \u00xx), so no text can end the string
// early; every other byte is handled as `non_utf8` says.
template <class Put>
bool write_quoted(std::string_view text, NonUtf8 non_utf8, Put&& put) noexcept {
  static constexpr char kHex[] = "0123456789abcdef";
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  auto bytes = [](const unsigned char* from, const unsigned char* to) {
    return std::string_view(reinterpret_cast<const char*>(from), static_cast<std::size_t>(to - from));
  };
  if (!put(std::string_view("\""))) return false;
  for (;;) {
    const unsigned char* run = p;
    while (p < end) {
      const unsigned char c = *p;
      if (c < 0x20 || c == '"' || c == '\\') break;
      if (c >= 0x80 && non_utf8 == NonUtf8::Replace) {
        const int n = base::utf8_sequence(p, end);
        if (n <= 0) break;
        p += n;
        continue;
      }
      ++p;
    }
    if (p > run && !put(bytes(run, p))) return false;
    if (p == end) break;
    const unsigned char c = *p++;
    std::string_view esc;
    const char u[6] = {'\\', 'u', '0', '0', kHex[c >> 4 & 15], kHex[c & 15]};
    switch (c) {
      // clang-format off
      case '"': esc = "\\\""; break;
      case '\\': esc = "\\\\"; break;
      case '\b': esc = "\\b"; break;
      case '\f': esc = "\\f"; break;
      case '\n': esc = "\\n"; break;
      case '\r': esc = "\\r"; break;
      case '\t': esc = "\\t"; break;
      default: esc = c >= 0x80 ? std::string_view("\xEF\xBF\xBD") : std::string_view(u, 6);
        // clang-format on
    }
    if (!put(esc)) return false;
  }
  return put(std::string_view("\""));
}

}  // namespace keywren::json
