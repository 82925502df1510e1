// Lexer, parser and lowering of the ZON notation in one pass over the text.
#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <new>
#include <vector>

#include "action/zon/zon.hpp"
#include "base/utf8.hpp"

namespace keywren::zon {
namespace {

// Words the notation reserves; none of them is an identifier. Grouped by first letter so
// that checking a name costs a few length comparisons.
constexpr std::string_view kKeywords[26][9] = {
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
constexpr std::array<std::uint32_t, 26> kKeywordLengths = keyword_lengths();

bool is_keyword(std::string_view word) noexcept {
  if (word.size() < 2 || word.size() > 31 || word[0] < 'a' || word[0] > 'z') return false;
  if (!(kKeywordLengths[word[0] - 'a'] >> word.size() & 1)) return false;
  for (std::string_view k : kKeywords[word[0] - 'a']) {
    if (k.empty()) break;
    if (k == word) return true;
  }
  return false;
}

constexpr bool is_letter(unsigned char c) noexcept {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr bool is_digit(unsigned char c) noexcept { return c >= '0' && c <= '9'; }
// Letters, digits and '_', by table: the lexer asks for every byte of every name.
constexpr auto kWordBytes = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c)
    t[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  return t;
}();
constexpr bool is_word(unsigned char c) noexcept { return kWordBytes[c]; }

// Space, tab, line feed, carriage return.
constexpr auto kSpaceBytes = [] {
  std::array<bool, 256> t{};
  t[' '] = t['\t'] = t['\n'] = t['\r'] = true;
  return t;
}();

// Bytes a string literal holds as they are: not the quote, the backslash, a control or DEL.
constexpr auto kStringBytes = [] {
  std::array<bool, 256> t{};
  for (int c = 0x20; c < 256; ++c) t[c] = c != '"' && c != '\\' && c != 0x7f;
  return t;
}();
constexpr int hex_value(unsigned char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
// Raw bytes no literal may hold: controls other than those a caller allows, and DEL.
constexpr bool is_control(unsigned char c) noexcept { return c < 0x20 || c == 0x7f; }

enum class Tok : std::uint8_t {
  End, Ident, QIdent, String, MlLine, Char, Number, Dot, LBrace, RBrace, Comma, Equal, Minus
};

struct Token {
  Tok kind = Tok::End;
  bool escapes = false;  // String / QIdent content holds a backslash
  std::uint32_t start = 0;
  std::uint32_t end = 0;
};

// The one-byte tokens; End for every other byte.
constexpr auto kPunctuation = [] {
  std::array<Tok, 256> t{};
  t['.'] = Tok::Dot;
  t['{'] = Tok::LBrace;
  t['}'] = Tok::RBrace;
  t[','] = Tok::Comma;
  t['='] = Tok::Equal;
  t['-'] = Tok::Minus;
  return t;
}();

class Parser {
 public:
  Parser(std::string_view text, base::Arena& arena) noexcept
      : s_(reinterpret_cast<const unsigned char*>(text.data())),
        n_(static_cast<std::uint32_t>(text.size())),
        arena_(arena) {}

  Result<Node> run() {
    if (n_ >= 3 && s_[0] == 0xEF && s_[1] == 0xBB && s_[2] == 0xBF) pos_ = 3;
    Node root;
    if (!value(root, 0)) return fail(err_);
    Token t;
    if (!lex(t)) return fail(err_);
    if (t.kind != Tok::End) return refuse(t.start), fail(err_);
    return root;
  }

  std::uint32_t error_offset() const noexcept { return err_at_; }

 private:
  const unsigned char* s_;
  std::uint32_t n_;
  std::uint32_t pos_ = 0;
  Token back_;
  bool has_back_ = false;
  base::Arena& arena_;
  Error err_ = Error::None;
  std::uint32_t err_at_ = 0;
  // Elements of the lists and fields of the records being read, innermost last. Deques:
  // an element is read in place while later ones are added and removed behind it.
  std::deque<Node> items_;
  std::deque<Field> fields_;
  std::vector<Token> lines_;   // lines of one multi-line string

  bool refuse(std::uint32_t at) noexcept {
    if (err_ == Error::None) {
      err_ = Error::ParseZon;
      err_at_ = at;
    }
    return false;
  }
  bool out_of_memory(std::uint32_t at) noexcept {
    if (err_ == Error::None) {
      err_ = Error::OutOfMemory;
      err_at_ = at;
    }
    return false;
  }

  // ---- lexing ----

  // Whitespace and ordinary comments. Walks a local pointer: the text is read as bytes,
  // which may alias any member, so stepping pos_ itself would go through memory.
  bool skip_trivia() noexcept {
    const unsigned char* p = s_ + pos_;
    const unsigned char* const end = s_ + n_;
    for (;;) {
      while (p < end && kSpaceBytes[*p]) ++p;
      if (end - p < 2 || p[0] != '/' || p[1] != '/') break;
      // A documentation comment (`///x` or `//!`) has no place in a value.
      if (end - p > 2 && p[2] == '!') return refuse(offset_of(p));
      if (end - p > 2 && p[2] == '/' && (end - p == 3 || p[3] != '/')) return refuse(offset_of(p));
      p += 2;
      while (p < end && *p != '\n') {
        const unsigned char b = *p;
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

  std::uint32_t offset_of(const unsigned char* p) const noexcept { return static_cast<std::uint32_t>(p - s_); }

  // Checks one escape at s_[i] == '\\'; leaves i after it. `value` is the code
  // point, or the byte for \x (then `is_byte`).
  bool escape(std::uint32_t& i, std::uint32_t& value, bool& is_byte) noexcept {
    std::uint32_t at = i;
    if (++i >= n_) return refuse(at);
    is_byte = false;
    switch (s_[i]) {
      case 'n': value = '\n'; ++i; return true;
      case 'r': value = '\r'; ++i; return true;
      case 't': value = '\t'; ++i; return true;
      case '\\': value = '\\'; ++i; return true;
      case '\'': value = '\''; ++i; return true;
      case '"': value = '"'; ++i; return true;
      case 'x': {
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
  bool quoted(std::uint32_t i, Token& t) noexcept {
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
      if (!escape(j, v, b)) return false;
      escapes = true;
      p = s_ + j;
    }
    t.escapes = escapes;
    t.end = offset_of(p) + 1;
    return true;
  }

  // The next token; one read too far can be handed back with unlex(). Punctuation and
  // names, most of the tokens of a file, are taken here; the rest goes to scan().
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

  [[gnu::noinline]] bool scan(Token& t) noexcept {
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
      case '.': t.kind = Tok::Dot; t.end = i + 1; break;
      case '{': t.kind = Tok::LBrace; t.end = i + 1; break;
      case '}': t.kind = Tok::RBrace; t.end = i + 1; break;
      case ',': t.kind = Tok::Comma; t.end = i + 1; break;
      case '=': t.kind = Tok::Equal; t.end = i + 1; break;
      case '-': t.kind = Tok::Minus; t.end = i + 1; break;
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
          const int len = base::utf8_sequence(s_ + i, s_ + n_);
          if (len <= 0) return refuse(i);
          i += static_cast<std::uint32_t>(len);
        }
        if (i >= n_ || s_[i] != '\'') return refuse(t.start);
        t.end = i + 1;
        break;
      }
      case '\\': {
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
    pos_ = t.end;
    return true;
  }

  bool peek(Token& t) noexcept {
    if (!lex(t)) return false;
    unlex(t);
    return true;
  }

  std::string_view slice(std::uint32_t a, std::uint32_t b) const noexcept {
    return {reinterpret_cast<const char*>(s_ + a), b - a};
  }

  // ---- lowering of literals ----

  // The content of a String or QIdent token, escapes applied.
  bool decode(const Token& t, std::string_view& out) noexcept {
    std::uint32_t a = t.start + (t.kind == Tok::QIdent ? 2 : 1);
    std::uint32_t b = t.end - 1;
    if (!t.escapes) {
      out = slice(a, b);
      return true;
    }
    // Every escape is at least as long as what it stands for.
    char* buf = static_cast<char*>(arena_.allocate(b - a + 1, 1));
    if (!buf) return out_of_memory(t.start);
    std::size_t len = 0;
    for (std::uint32_t i = a; i < b;) {
      if (s_[i] != '\\') {
        buf[len++] = static_cast<char>(s_[i++]);
        continue;
      }
      std::uint32_t v;
      bool is_byte;
      if (!escape(i, v, is_byte)) return false;
      if (is_byte)
        buf[len++] = static_cast<char>(v);
      else
        len += base::encode_utf8(v, buf + len);
    }
    buf[len] = '\0';
    out = {buf, len};
    return true;
  }

  bool name(const Token& t, std::string_view& out) noexcept {
    if (t.kind == Tok::Ident) {
      out = slice(t.start, t.end);
      if (is_keyword(out)) return refuse(t.start);
      return true;
    }
    if (t.kind != Tok::QIdent) return refuse(t.start);
    if (!decode(t, out)) return false;
    if (out.empty() || out.find('\0') != std::string_view::npos) return refuse(t.start);
    return true;
  }

  bool number(const Token& t, Node& out) noexcept {
    const unsigned char* p = s_ + t.start;
    std::uint32_t len = t.end - t.start;
    std::uint32_t i = 0;
    unsigned base = 10;
    if (len >= 2 && p[0] == '0') {
      switch (p[1]) {
        case 'x': base = 16; i = 2; break;
        case 'o': base = 8; i = 2; break;
        case 'b': base = 2; i = 2; break;
        case '.': case 'e': case 'E': break;
        default: return refuse(t.start);  // 0X.., 007, 0_7
      }
    }
    if (base != 10 && len == 2) return refuse(t.start);
    std::uint64_t mag = 0;
    bool huge = false, underscore = false, period = false, exponent = false, is_float = false;
    unsigned char special = 0;  // the last '.', exponent letter or sign, until a digit follows
    bool any_digit = false;
    for (; i < len; ++i) {
      unsigned char c = p[i];
      if (c == '_') {
        if (!any_digit || special != 0 || underscore) return refuse(t.start + i);
        underscore = true;
        continue;
      }
      if (((c == 'e' || c == 'E') && base == 10) || ((c == 'p' || c == 'P') && base == 16)) {
        if (!any_digit || exponent || underscore) return refuse(t.start + i);
        is_float = exponent = true;
        special = c;
        continue;
      }
      if (c == '.') {
        if (base != 10 && base != 16) return refuse(t.start + i);
        if (exponent || period || underscore) return refuse(t.start + i);
        if (!any_digit && !(base == 16 && i == 2)) return refuse(t.start + i);
        is_float = period = true;
        special = c;
        continue;
      }
      if (c == '+' || c == '-') {
        if (!(special == 'e' || special == 'E' || special == 'p' || special == 'P'))
          return refuse(t.start + i);
        special = c;
        continue;
      }
      int d = is_digit(c) ? c - '0' : is_letter(c) ? (c | 0x20) - 'a' + 10 : 99;
      if (d >= static_cast<int>(exponent ? 10 : base)) return refuse(t.start + i);
      underscore = false;
      special = 0;
      any_digit = true;
      if (is_float || huge) continue;
      std::uint64_t next;
      if (__builtin_mul_overflow(mag, std::uint64_t{base}, &next) ||
          __builtin_add_overflow(next, static_cast<std::uint64_t>(d), &next))
        huge = true;
      else
        mag = next;
    }
    if (underscore || special != 0 || !any_digit) return refuse(t.start + len - 1);
    out.offset = t.start;
    if (is_float) {
      out.kind = Kind::Float;
      out.fclass = FloatClass::Finite;
      out.text = reinterpret_cast<const char*>(p);
      out.count = len;
    } else {
      out.kind = Kind::Int;
      out.huge = huge;
      if (huge) {
        out.text = reinterpret_cast<const char*>(p);
        out.count = len;
      } else {
        out.mag = mag;
      }
    }
    return true;
  }

  bool character(const Token& t, Node& out) noexcept {
    std::uint32_t i = t.start + 1;
    std::uint32_t cp;
    if (s_[i] == '\\') {
      bool is_byte;
      if (!escape(i, cp, is_byte)) return false;
    } else if (s_[i] < 0x80) {
      cp = s_[i];
    } else {
      // The lexer let only a well-formed sequence through.
      const int len = base::utf8_sequence(s_ + i, s_ + n_);
      cp = s_[i] & (0x7Fu >> len);
      for (int k = 1; k < len; ++k) cp = cp << 6 | (s_[i + k] & 0x3Fu);
    }
    out.kind = Kind::Char;
    out.offset = t.start;
    out.code_point = cp;
    return true;
  }

  bool multiline(const Token& first, Node& out) {
    lines_.clear();
    lines_.push_back(first);
    Token t;
    for (;;) {
      if (!peek(t)) return false;
      if (t.kind != Tok::MlLine) break;
      lex(t);
      lines_.push_back(t);
    }
    out.kind = Kind::String;
    out.offset = first.start;
    if (lines_.size() == 1) {
      out.text = reinterpret_cast<const char*>(s_ + first.start + 2);
      out.count = first.end - first.start - 2;
      return true;
    }
    std::size_t total = lines_.size() - 1;
    for (const Token& l : lines_) total += l.end - l.start - 2;
    char* buf = static_cast<char*>(arena_.allocate(total + 1, 1));
    if (!buf) return out_of_memory(first.start);
    std::size_t len = 0;
    for (std::size_t k = 0; k < lines_.size(); ++k) {
      if (k) buf[len++] = '\n';
      std::uint32_t a = lines_[k].start + 2, b = lines_[k].end;
      std::memcpy(buf + len, s_ + a, b - a);
      len += b - a;
    }
    buf[len] = '\0';
    out.text = buf;
    out.count = static_cast<std::uint32_t>(len);
    return true;
  }

  // ---- parsing ----

  bool value(Node& out, unsigned depth) {
    Token t;
    if (!lex(t)) return false;
    out = Node{};
    out.offset = t.start;
    switch (t.kind) {
      case Tok::Ident: {
        std::string_view w = slice(t.start, t.end);
        if (w == "true" || w == "false") {
          out.kind = Kind::Bool;
          out.boolean = w == "true";
        } else if (w == "null") {
          out.kind = Kind::Null;
        } else if (w == "inf" || w == "nan") {
          out.kind = Kind::Float;
          out.fclass = w == "inf" ? FloatClass::Inf : FloatClass::Nan;
        } else {
          return refuse(t.start);  // a bare name is no value
        }
        return true;
      }
      case Tok::Minus: {
        Token u;
        if (!lex(u)) return false;
        if (u.kind == Tok::Number) {
          if (!number(u, out)) return false;
          if (out.kind == Kind::Int && !out.huge && out.mag == 0) return refuse(t.start);
        } else if (u.kind == Tok::Ident && slice(u.start, u.end) == "inf") {
          out.kind = Kind::Float;
          out.fclass = FloatClass::Inf;
        } else {
          return refuse(u.start);
        }
        out.negative = true;
        out.offset = t.start;
        return true;
      }
      case Tok::Number:
        return number(t, out);
      case Tok::Char:
        return character(t, out);
      case Tok::String: {
        std::string_view text;
        if (!decode(t, text)) return false;
        out.kind = Kind::String;
        out.text = text.data();
        out.count = static_cast<std::uint32_t>(text.size());
        return true;
      }
      case Tok::MlLine:
        return multiline(t, out);
      case Tok::Dot: {
        Token u;
        if (!lex(u)) return false;
        if (u.kind == Tok::LBrace) return literal(out, depth + 1);
        std::string_view n;
        if (!name(u, n)) return false;
        out.kind = Kind::Enum;
        out.text = n.data();
        out.count = static_cast<std::uint32_t>(n.size());
        return true;
      }
      default:
        return refuse(t.start);
    }
  }

  // After `.{`: the empty literal, a list literal or a record literal. Which one is
  // known from the first element: `.name =` starts a record.
  bool literal(Node& out, unsigned depth) {
    if (depth > kMaxDepth) return refuse(out.offset);
    Token t;
    if (!lex(t)) return false;
    if (t.kind == Tok::RBrace) {
      out.kind = Kind::Empty;
      return true;
    }
    // A list: its first element goes straight into its slot (a deque keeps it in place
    // while nested elements come and go).
    if (t.kind == Tok::Dot) {
      Token u;
      if (!lex(u)) return false;
      if (u.kind == Tok::Ident || u.kind == Tok::QIdent) {
        Token v;
        if (!lex(v)) return false;
        if (v.kind == Tok::Equal) return record(out, depth, &u);
        unlex(v);
        std::string_view n;
        if (!name(u, n)) return false;
        Node& first = items_.emplace_back();
        first.offset = t.start;
        first.kind = Kind::Enum;
        first.text = n.data();
        first.count = static_cast<std::uint32_t>(n.size());
      } else if (u.kind == Tok::LBrace) {
        Node& first = items_.emplace_back();
        first.offset = t.start;
        if (!literal(first, depth + 1)) return false;
      } else {
        return refuse(u.start);
      }
    } else {
      unlex(t);
      if (!value(items_.emplace_back(), depth)) return false;
    }
    return list(out, depth);
  }

  // After an element: `,` (perhaps before `}`) or `}`. Sets `done` at the end.
  bool separator(bool& done) noexcept {
    Token t;
    if (!lex(t)) return false;
    if (t.kind == Tok::RBrace) {
      done = true;
      return true;
    }
    if (t.kind != Tok::Comma) return refuse(t.start);
    Token u;
    if (!lex(u)) return false;
    if (u.kind == Tok::RBrace)
      done = true;
    else
      unlex(u);
    return true;
  }

  // After the first element, which is items_[base].
  // After the first element, the last of items_.
  bool list(Node& out, unsigned depth) {
    std::size_t count = 1;
    bool done = false;
    if (!separator(done)) return false;
    while (!done) {
      if (!value(items_.emplace_back(), depth)) return false;
      ++count;
      if (!separator(done)) return false;
    }
    Node* dst = static_cast<Node*>(arena_.allocate(count * sizeof(Node), alignof(Node)));
    if (!dst) return out_of_memory(out.offset);
    std::copy(items_.end() - static_cast<std::ptrdiff_t>(count), items_.end(), dst);
    for (std::size_t k = 0; k < count; ++k) items_.pop_back();
    out.kind = Kind::List;
    out.items = dst;
    out.count = static_cast<std::uint32_t>(count);
    return true;
  }

  // `first_name` is the name token of the first field, whose `=` has been read.
  bool record(Node& out, unsigned depth, const Token* first_name) {
    std::size_t count = 0;
    for (bool done = false; !done;) {
      Token id;
      if (first_name) {
        id = *first_name;
        first_name = nullptr;
      } else {
        Token dot, eq;
        if (!lex(dot)) return false;
        if (dot.kind != Tok::Dot) return refuse(dot.start);  // a plain value among fields
        if (!lex(id)) return false;
        if (id.kind != Tok::Ident && id.kind != Tok::QIdent) return refuse(id.start);
        if (!lex(eq)) return false;
        if (eq.kind != Tok::Equal) return refuse(eq.start);
      }
      Field& f = fields_.emplace_back();
      ++count;
      f.offset = id.start;
      std::string_view n;
      if (!name(id, n)) return false;
      f.name_data = n.data();
      f.name_size = static_cast<std::uint32_t>(n.size());
      if (!value(f.value, depth)) return false;
      if (!separator(done)) return false;
    }
    Field* dst = static_cast<Field*>(arena_.allocate(count * sizeof(Field), alignof(Field)));
    if (!dst) return out_of_memory(out.offset);
    std::copy(fields_.end() - static_cast<std::ptrdiff_t>(count), fields_.end(), dst);
    for (std::size_t k = 0; k < count; ++k) fields_.pop_back();
    if (!distinct_names(dst, count)) return false;
    out.kind = Kind::Record;
    out.fields = dst;
    out.count = static_cast<std::uint32_t>(count);
    return true;
  }

  bool distinct_names(const Field* f, std::size_t count) {
    if (count <= 16) {
      for (std::size_t a = 1; a < count; ++a)
        for (std::size_t b = 0; b < a; ++b)
          if (f[a].name_size == f[b].name_size && f[a].name_data[0] == f[b].name_data[0] &&
              f[a].name() == f[b].name())
            return refuse(f[a].offset);
      return true;
    }
    std::vector<const Field*> sorted(count);
    for (std::size_t k = 0; k < count; ++k) sorted[k] = f + k;
    std::sort(sorted.begin(), sorted.end(), [](const Field* a, const Field* b) {
      return a->name() < b->name() || (a->name() == b->name() && a->offset < b->offset);
    });
    for (std::size_t k = 1; k < count; ++k)
      if (sorted[k]->name() == sorted[k - 1]->name()) return refuse(sorted[k]->offset);
    return true;
  }
};

}  // namespace

Result<Node> parse(std::string_view text, base::Arena& arena, Diagnostic* diag) noexcept {
  if (text.size() > 0xFFFFFFFEu) {
    if (diag) diag->offset = 0;
    return fail(Error::ParseZon);
  }
  Parser p(text, arena);
  Result<Node> r = fail(Error::OutOfMemory);
  try {
    r = p.run();
  } catch (const std::bad_alloc&) {
    r = fail(Error::OutOfMemory);
  }
  if (!r && diag) diag->offset = p.error_offset();
  return r;
}

}  // namespace keywren::zon
