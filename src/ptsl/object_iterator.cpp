/*
 * Scans DAW reply text byte by byte without parsing it as JSON. init finds a "key": pattern and
 * places the cursor past the '[' that follows it. next then bounds each object by matching braces
 * while skipping quoted strings, and getString and find_string take a quoted member value by plain
 * substring search. read_string extends such a value past escaped quotes and unescapes it into the
 * arena, and it keeps the text verbatim when an escape is malformed.
 */
#include "ptsl/object_iterator.hpp"

#include <cstdint>
#include <cstring>
#include <optional>

#include "base/utf8.hpp"

namespace keywren::ptsl::json {

namespace {

bool is_blank(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Where `"key":` first occurs in text, and its length; npos when not found (or the key is
// longer than a pattern can hold).
struct Pattern {
  // 128 bytes hold a key of up to kMaxKeyLength (125) bytes plus the two quotes and the colon
  // around it.
  char bytes[128];
  std::size_t len = 0;
};

bool make_pattern(std::string_view key, Pattern& p) noexcept {
  if (key.size() > kMaxKeyLength) return false;
  p.bytes[0] = '"';
  if (!key.empty()) std::memcpy(p.bytes + 1, key.data(), key.size());
  p.bytes[key.size() + 1] = '"';
  p.bytes[key.size() + 2] = ':';
  p.len = key.size() + 3;
  return true;
}

std::optional<std::string_view> string_member(std::string_view text, std::string_view key) noexcept {
  Pattern pat;
  if (!make_pattern(key, pat)) return std::nullopt;
  // Plain substring search: the first match anywhere wins, even one inside a nested object or
  // inside a string value.
  const std::size_t at = text.find(std::string_view(pat.bytes, pat.len));
  if (at == std::string_view::npos) return std::nullopt;
  std::size_t i = at + pat.len;
  while (i < text.size() && is_blank(text[i])) ++i;
  if (i >= text.size() || text[i] != '"' || i + 1 >= text.size()) return std::nullopt;
  const std::size_t close = text.find('"', i + 1);
  if (close == std::string_view::npos) return std::nullopt;
  // For {"name": "Kick"} and key name, the pattern "name": is found at 1 and the blank is skipped
  // to the quote at 9. The next quote is at 14, so the result is the 4 bytes Kick.
  return text.substr(i + 1, close - i - 1);
}

}  // namespace

ObjectIterator ObjectIterator::init(std::string_view json, std::string_view array_key) noexcept {
  ObjectIterator it{json, 0, 0};
  Pattern pat;
  if (!make_pattern(array_key, pat)) return it;
  const std::size_t at = json.find(std::string_view(pat.bytes, pat.len));
  if (at == std::string_view::npos) return it;
  std::size_t i = at + pat.len;
  while (i < json.size() && is_blank(json[i])) ++i;
  if (i < json.size() && json[i] == '[') it.obj_start = it.obj_end = i + 1;
  return it;
}

bool ObjectIterator::next() noexcept {
  std::size_t i = obj_end;
  while (i < json.size() && (is_blank(json[i]) || json[i] == ',')) ++i;
  // After the separators, a ']' or any other byte that is not '{' ends the walk.
  if (i >= json.size() || json[i] != '{') return false;
  const std::size_t open = i;
  std::size_t depth = 0;
  for (; i < json.size(); ++i) {
    const char c = json[i];
    if (c == '"') {
      // Braces inside quoted strings are skipped so they do not change the depth, and a backslash
      // also skips the byte after it.
      for (++i; i < json.size() && json[i] != '"'; ++i)
        if (json[i] == '\\') ++i;  // the escaped byte belongs to the string
      if (i >= json.size()) return false;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}') {
      if (--depth == 0) {
        obj_start = open;
        obj_end = i + 1;
        return true;
      }
    }
  }
  // Text that ends before the braces balance yields no object.
  return false;
}

std::optional<std::string_view> ObjectIterator::getString(std::string_view key) const noexcept {
  // Right after init both offsets are equal, so nothing is found until next succeeds.
  if (obj_end <= obj_start || obj_end > json.size()) return std::nullopt;
  return string_member(json.substr(obj_start, obj_end - obj_start), key);
}

std::optional<std::string_view> find_string(std::string_view text, std::string_view key) noexcept {
  return string_member(text, key);
}

namespace {

// The raw scan's text ends at the first quote, escaped or not; the whole string runs to the
// first quote that is not escaped (or the end of the object). `raw` is a slice of `object`.
std::string_view whole_string(std::string_view object, std::string_view raw) noexcept {
  std::size_t i = static_cast<std::size_t>(raw.data() - object.data());
  const std::size_t start = i;
  while (i < object.size() && object[i] != '"') i += object[i] == '\\' ? 2 : 1;
  // A trailing backslash can step i past the end, so the length is clamped to the object.
  return object.substr(start, (i < object.size() ? i : object.size()) - start);
}

int hex_digit(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::uint32_t> hex4(std::string_view s, std::size_t at) noexcept {
  if (at + 4 > s.size()) return std::nullopt;
  std::uint32_t v = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    const int d = hex_digit(s[at + k]);
    if (d < 0) return std::nullopt;
    v = v * 16 + static_cast<std::uint32_t>(d);
  }
  return v;
}

// Resolves the escapes of a JSON string body into `out`, which has room for s.size() bytes
// (no escape grows). The length written, or nothing when an escape is malformed.
std::optional<std::size_t> unescape(std::string_view s, char* out) noexcept {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out[n++] = s[i];
      continue;
    }
    if (++i >= s.size()) return std::nullopt;
    char simple = 0;
    switch (s[i]) {
      // clang-format off
      case '"': simple = '"'; break;
      case '\\': simple = '\\'; break;
      case '/': simple = '/'; break;
      case 'b': simple = '\b'; break;
      case 'f': simple = '\f'; break;
      case 'n': simple = '\n'; break;
      case 'r': simple = '\r'; break;
      case 't': simple = '\t'; break;
      // clang-format on
      case 'u': {
        auto hi = hex4(s, i + 1);
        if (!hi) return std::nullopt;
        i += 4;
        std::uint32_t cp = *hi;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          if (i + 2 >= s.size() || s[i + 1] != '\\' || s[i + 2] != 'u') return std::nullopt;
          auto lo = hex4(s, i + 3);
          if (!lo || *lo < 0xDC00 || *lo > 0xDFFF) return std::nullopt;
          i += 6;
          cp = 0x10000 + ((cp - 0xD800) << 10) + (*lo - 0xDC00);
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
          // A low surrogate with no high surrogate before it is malformed.
          return std::nullopt;
        }
        n += base::encode_utf8(cp, out + n);
        continue;
      }
      default:
        return std::nullopt;
    }
    out[n++] = simple;
  }
  return n;
}

}  // namespace

Result<std::string_view> read_string(std::string_view object, std::string_view raw, base::Arena& arena) noexcept {
  const std::string_view whole = whole_string(object, raw);
  // One byte beyond the escaped length is for the NUL. Unescaping never needs more room, since a
  // six-byte escape gives at most three UTF-8 bytes and a twelve-byte pair gives four.
  char* text = static_cast<char*>(arena.allocate(whole.size() + 1, 1));
  if (!text) return fail(Error::OutOfMemory);
  std::size_t n = whole.size();
  if (auto len = unescape(whole, text)) {
    n = *len;
  } else if (!whole.empty()) {
    // A malformed escape falls back to a verbatim copy of the whole string, escapes included.
    std::memcpy(text, whole.data(), whole.size());
  }
  text[n] = '\0';
  return std::string_view(text, n);
}

}  // namespace keywren::ptsl::json
