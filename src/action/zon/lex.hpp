#pragma once
// ZON lexer for the parser (parse.cpp): tokens of one text, and its first refusal.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/error.hpp"

namespace keywren::zon {

// Words the notation reserves; none of them is an identifier. Grouped by first letter so
// that checking a name costs a few length comparisons.
inline constexpr std::string_view kKeywords[26][9] = {
    /*a*/ {"addrspace", "align", "allowzero", "and", "anyframe", "anytype", "asm", "async", "await"},
    /*b*/ {"break"},
    /*c*/ {"callconv", "catch", "comptime", "const", "continue"},
    /*d*/ {"defer"},
    /*e*/ {"else", "enum", "errdefer", "error", "export", "extern"},
    /*f*/ {"fn", "for"},
    /*g*/ {},
    /*h*/ {},
    /*i*/ {"if", "inline"},
    /*j*/ {},
    /*k*/ {},
    /*l*/ {"linksection"},
    /*m*/ {},
    /*n*/ {"noalias", "noinline", "nosuspend"},
    /*o*/ {"opaque", "or", "orelse"},
    /*p*/ {"packed", "pub"},
    /*q*/ {},
    /*r*/ {"resume", "return"},
    /*s*/ {"struct", "suspend", "switch"},
    /*t*/ {"test", "threadlocal", "try"},
    /*u*/ {"union", "unreachable", "usingnamespace"},
    /*v*/ {"var", "volatile"},
    /*w*/ {"while"},
    /*x*/ {},
    /*y*/ {},
    /*z*/ {},
};

// For each first letter, the lengths its keywords have, as bits.
constexpr std::array<std::uint32_t, 26> keyword_lengths() {
  std::array<std::uint32_t, 26> t{};
  for (std::size_t c = 0; c < 26; ++c)
    for (std::size_t k = 0; k < 9; ++k)
      if (kKeywords[c][k].size() != 0) t[c] |= std::uint32_t{1} << kKeywords[c][k].size();
  return t;
}
inline constexpr std::array<std::uint32_t, 26> kKeywordLengths = keyword_lengths();

inline bool is_keyword(std::string_view word) noexcept {
  if (word.size() < 2 || word.size() > 31 || word[0] < 'a' || word[0] > 'z') return false;
  if (!(kKeywordLengths[word[0] - 'a'] >> word.size() & 1)) return false;
  for (std::string_view k : kKeywords[word[0] - 'a']) {
    if (k.empty()) break;
    if (k == word) return true;
  }
  return false;
}

constexpr bool is_letter(unsigned char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_digit(unsigned char c) noexcept { return c >= '0' && c <= '9'; }
// Letters, digits and '_', by table: the lexer asks for every byte of every name.
inline constexpr auto kWordBytes = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c)
    t[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  return t;
}();
constexpr bool is_word(unsigned char c) noexcept { return kWordBytes[c]; }

// Space, tab, line feed, carriage return.
inline constexpr auto kSpaceBytes = [] {
  std::array<bool, 256> t{};
  t[' '] = t['\t'] = t['\n'] = t['\r'] = true;
  return t;
}();

enum class Tok : std::uint8_t {
  End,
  Ident,
  QIdent,
  String,
  MlLine,
  Char,
  Number,
  Dot,
  LBrace,
  RBrace,
  Comma,
  Equal,
  Minus
};

struct Token {
  Tok kind = Tok::End;
  bool escapes = false;  // String / QIdent content holds a backslash
  std::uint32_t start = 0;
  std::uint32_t end = 0;
};

// The one-byte tokens; End for every other byte.
inline constexpr auto kPunctuation = [] {
  std::array<Tok, 256> t{};
  t['.'] = Tok::Dot;
  t['{'] = Tok::LBrace;
  t['}'] = Tok::RBrace;
  t[','] = Tok::Comma;
  t['='] = Tok::Equal;
  t['-'] = Tok::Minus;
  return t;
}();

class Lexer {
 public:
  // Skips a leading byte-order mark. `text` is at most 4 GiB - 2 bytes.
  explicit Lexer(std::string_view text) noexcept
      : s_(reinterpret_cast<const unsigned char*>(text.data())), n_(static_cast<std::uint32_t>(text.size())) {
    if (n_ >= 3 && s_[0] == 0xEF && s_[1] == 0xBB && s_[2] == 0xBF) pos_ = 3;
  }

  // The next token; one read too far can be handed back with unlex(). Punctuation and
  // names, most of the tokens of a file, are taken here, inline; the rest goes to scan().
  bool lex(Token& t) noexcept {
    if (has_back_) {
      t = back_;
      has_back_ = false;
      return true;
    }
    const unsigned char* p = s_ + pos_;
    const unsigned char* const end = s_ + n_;
    while (p < end && kSpaceBytes[*p]) ++p;
    if (p < end) {
      const unsigned char c = *p;
      const std::uint32_t start = offset_of(p);
      if (const Tok k = kPunctuation[c]; k != Tok::End) {
        t = Token{k, false, start, start + 1};
        pos_ = start + 1;
        return true;
      }
      if (is_letter(c) || c == '_') {
        ++p;
        while (p < end && is_word(*p)) ++p;
        t = Token{Tok::Ident, false, start, offset_of(p)};
        pos_ = t.end;
        return true;
      }
    }
    pos_ = offset_of(p);
    return scan(t);
  }

  void unlex(const Token& t) noexcept {
    back_ = t;
    has_back_ = true;
  }

  bool peek(Token& t) noexcept {
    if (!lex(t)) return false;
    unlex(t);
    return true;
  }

  // Checks one escape at bytes()[i] == '\\'; leaves i after it. `value` is the code
  // point, or the byte for \x (then `is_byte`).
  bool escape(std::uint32_t& i, std::uint32_t& value, bool& is_byte) noexcept;

  const unsigned char* bytes() const noexcept { return s_; }
  std::uint32_t size() const noexcept { return n_; }
  std::string_view slice(std::uint32_t a, std::uint32_t b) const noexcept {
    return {reinterpret_cast<const char*>(s_ + a), b - a};
  }

  // Record the first failure, lexer's or parser's, and return false.
  bool refuse(std::uint32_t at) noexcept { return fail(Error::ParseZon, at); }
  bool out_of_memory(std::uint32_t at) noexcept { return fail(Error::OutOfMemory, at); }
  Error error() const noexcept { return err_; }
  std::uint32_t error_offset() const noexcept { return err_at_; }

 private:
  const unsigned char* s_;
  std::uint32_t n_;
  std::uint32_t pos_ = 0;
  Token back_;
  bool has_back_ = false;
  Error err_ = Error::None;
  std::uint32_t err_at_ = 0;

  bool fail(Error e, std::uint32_t at) noexcept {
    if (err_ == Error::None) {
      err_ = e;
      err_at_ = at;
    }
    return false;
  }
  std::uint32_t offset_of(const unsigned char* p) const noexcept { return static_cast<std::uint32_t>(p - s_); }

  [[gnu::noinline]] bool scan(Token& t) noexcept;
  // Parts of scan(), defined beside it and inlined there.
  inline bool skip_trivia() noexcept;
  inline bool quoted(std::uint32_t i, Token& t) noexcept;
};

}  // namespace keywren::zon
