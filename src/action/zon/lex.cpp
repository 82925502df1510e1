// ZON lexer, the rare tokens: comments, quoted texts, escapes, characters and numbers.
#include "action/zon/lex.hpp"

#include "base/utf8.hpp"

namespace keywren::zon {
namespace {

// Bytes a string literal holds as they are: not the quote, the backslash, a control or DEL.
constexpr auto kStringBytes = [] {
  // Bytes below 0x20 stay false, so a raw tab or line break stops the fast scan in quoted(), which
  // then refuses it as a control byte.
  std::array<bool, 256> t{};
  for (int c = 0x20; c < 256; ++c) t[c] = c != '"' && c != '\\' && c != 0x7f;
  return t;
}();
// -1 marks a byte that is not a hex digit; every caller refuses on a negative result.
constexpr int hex_value(unsigned char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
// Raw bytes no literal may hold: controls other than those a caller allows, and DEL.
constexpr bool is_control(unsigned char c) noexcept { return c < 0x20 || c == 0x7f; }

}  // namespace

// Whitespace and ordinary comments. Walks a local pointer: the text is read as bytes,
// which may alias any member, so stepping pos_ itself would go through memory.
inline bool Lexer::skip_trivia() noexcept {
  const unsigned char* p = s_ + pos_;
  const unsigned char* const end = s_ + n_;
  for (;;) {
    while (p < end && kSpaceBytes[*p]) ++p;
    if (end - p < 2 || p[0] != '/' || p[1] != '/') break;
    // A documentation comment (`///x` or `//!`) has no place in a value.
    if (end - p > 2 && p[2] == '!') return refuse(offset_of(p));
    // `///` starts a documentation comment, but `////` and longer runs count as ordinary comments;
    // a bare `///` at the very end of the text is refused too.
    if (end - p > 2 && p[2] == '/' && (end - p == 3 || p[3] != '/')) return refuse(offset_of(p));
    p += 2;
    while (p < end && *p != '\n') {
      const unsigned char b = *p;
      // A lone carriage return inside a comment is refused; CR LF ends the comment just as LF
      // does, and the outer loop then skips both bytes as space.
      if (b == '\r') {
        if (end - p > 1 && p[1] == '\n') break;
        return refuse(offset_of(p));
      }
      if (b != '\t' && is_control(b)) return refuse(offset_of(p));
      ++p;
    }
  }
  pos_ = offset_of(p);
  return true;
}

bool Lexer::escape(std::uint32_t& i, std::uint32_t& value, bool& is_byte) noexcept {
  std::uint32_t at = i;
  // `at` keeps the offset of the backslash, so every refusal below points at the start of the
  // escape rather than at the bad byte.
  if (++i >= n_) return refuse(at);
  is_byte = false;
  switch (s_[i]) {
    // clang-format off
    case 'n': value = '\n'; ++i; return true;
    case 'r': value = '\r'; ++i; return true;
    case 't': value = '\t'; ++i; return true;
    case '\\': value = '\\'; ++i; return true;
    case '\'': value = '\''; ++i; return true;
    case '"': value = '"'; ++i; return true;
    // clang-format on
    case 'x': {
      // Needs two bytes after the `x`: for `\x41`, i is at `x`, hi = 4 and lo = 1 give value 0x41,
      // and i moves 3 to the byte after the digits.
      if (i + 2 >= n_) return refuse(at);
      int hi = hex_value(s_[i + 1]), lo = hex_value(s_[i + 2]);
      if (hi < 0 || lo < 0) return refuse(at);
      value = static_cast<std::uint32_t>(hi * 16 + lo);
      is_byte = true;
      i += 3;
      return true;
    }
    case 'u': {
      if (++i >= n_ || s_[i] != '{') return refuse(at);
      ++i;
      std::uint32_t v = 0;
      std::uint32_t digits = 0;
      while (i < n_ && s_[i] != '}') {
        int h = hex_value(s_[i]);
        if (h < 0) return refuse(at);
        if (v <= 0x10FFFF) v = v * 16 + static_cast<std::uint32_t>(h);
        ++digits;
        ++i;
      }
      if (i >= n_ || digits == 0) return refuse(at);
      if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return refuse(at);
      ++i;  // '}'
      value = v;
      return true;
    }
    default:
      return refuse(at);
  }
}

// A quoted text from s_[i] == '"' to its closing quote, on one line.
inline bool Lexer::quoted(std::uint32_t i, Token& t) noexcept {
  const std::uint32_t open = i;
  const unsigned char* p = s_ + i + 1;
  const unsigned char* const end = s_ + n_;
  bool escapes = false;
  for (;;) {
    while (p < end && kStringBytes[*p]) ++p;
    if (p >= end) return refuse(open);
    if (*p == '"') break;
    if (*p != '\\') return refuse(offset_of(p));  // a control byte
    std::uint32_t j = offset_of(p);
    std::uint32_t v;
    bool b;
    // Escapes are only checked here and their decoded value is dropped; the parser's decode()
    // applies them later when the `escapes` flag is set.
    if (!escape(j, v, b)) return false;
    escapes = true;
    p = s_ + j;
  }
  t.escapes = escapes;
  t.end = offset_of(p) + 1;
  return true;
}

bool Lexer::scan(Token& t) noexcept {
  if (!skip_trivia()) return false;
  t = Token{};
  t.start = pos_;
  if (pos_ >= n_) {
    t.kind = Tok::End;
    t.end = pos_;
    return true;
  }
  unsigned char c = s_[pos_];
  std::uint32_t i = pos_;
  switch (c) {
    // clang-format off
    case '.': t.kind = Tok::Dot; t.end = i + 1; break;
    case '{': t.kind = Tok::LBrace; t.end = i + 1; break;
    case '}': t.kind = Tok::RBrace; t.end = i + 1; break;
    case ',': t.kind = Tok::Comma; t.end = i + 1; break;
    case '=': t.kind = Tok::Equal; t.end = i + 1; break;
    case '-': t.kind = Tok::Minus; t.end = i + 1; break;
    // clang-format on
    case '"':
      t.kind = Tok::String;
      if (!quoted(i, t)) return false;
      break;
    case '@':
      // Only a quoted identifier; `@name(...)` calls are no values.
      if (i + 1 >= n_ || s_[i + 1] != '"') return refuse(i);
      t.kind = Tok::QIdent;
      if (!quoted(i + 1, t)) return false;
      break;
    case '\'': {
      t.kind = Tok::Char;
      ++i;
      if (i >= n_) return refuse(t.start);
      unsigned char b = s_[i];
      if (b == '\\') {
        std::uint32_t v;
        bool isb;
        if (!escape(i, v, isb)) return false;
      } else if (b < 0x80) {
        if (is_control(b) || b == '\'') return refuse(i);
        ++i;
      } else {
        // A byte of 0x80 or more must start a well-formed UTF-8 sequence; its whole length, for
        // instance 3 for a three-byte character, is skipped, so the closing quote must follow
        // exactly one code point.
        const int len = base::utf8_sequence(s_ + i, s_ + n_);
        if (len <= 0) return refuse(i);
        i += static_cast<std::uint32_t>(len);
      }
      if (i >= n_ || s_[i] != '\'') return refuse(t.start);
      t.end = i + 1;
      break;
    }
    case '\\': {
      // `\\` starts one line of a multi-line string; the token runs to the line end, without the
      // LF or CR LF, and the parser joins consecutive lines.
      if (i + 1 >= n_ || s_[i + 1] != '\\') return refuse(i);
      t.kind = Tok::MlLine;
      i += 2;
      while (i < n_ && s_[i] != '\n') {
        unsigned char b = s_[i];
        if (b == '\r' && i + 1 < n_ && s_[i + 1] == '\n') break;
        if (b != '\t' && is_control(b)) return refuse(i);
        ++i;
      }
      t.end = i;
      break;
    }
    default:
      if (is_letter(c) || c == '_') {
        t.kind = Tok::Ident;
        const unsigned char* p = s_ + i;
        const unsigned char* end = s_ + n_;
        while (p < end && is_word(*p)) ++p;
        i = static_cast<std::uint32_t>(p - s_);
        t.end = i;
      } else if (is_digit(c)) {
        t.kind = Tok::Number;
        ++i;
        while (i < n_) {
          unsigned char b = s_[i];
          if (is_word(b)) {
            ++i;
          } else if (b == '.' && i + 1 < n_ && is_word(s_[i + 1])) {
            ++i;
          } else if ((b == '+' || b == '-') &&
                     (s_[i - 1] == 'e' || s_[i - 1] == 'E' || s_[i - 1] == 'p' || s_[i - 1] == 'P')) {
            ++i;
          } else {
            break;
          }
        }
        t.end = i;
      } else {
        return refuse(i);
      }
  }
  // Every branch that reaches here has set t.end, and lexing resumes right after the token.
  pos_ = t.end;
  return true;
}

}  // namespace keywren::zon
