// ZON parser: the tokens of the lexer (lex.hpp) turned into plain values, literals lowered.
#include <algorithm>
#include <cstring>
#include <deque>
#include <new>
#include <vector>

#include "action/zon/lex.hpp"
#include "action/zon/zon.hpp"
#include "base/utf8.hpp"

namespace keywren::zon {
namespace {

// Recursive-descent parser over one Lexer. value() dispatches on the first token, literal()
// decides between list and record, and list() and record() collect elements on the shared deques
// before copying them into the arena as one block. Every failure goes through the lexer, which
// keeps only the first error and its offset; run() turns that error into a Result.
class Parser {
 public:
  Parser(std::string_view text, base::Arena& arena) noexcept : lexer_(text), arena_(arena) {}

  // The whole text must be exactly one value: any token after it, even a second well-formed value,
  // is refused at that token's start.
  Result<Node> run() {
    Node root;
    if (!value(root, 0)) return fail(lexer_.error());
    Token t;
    if (!lexer_.lex(t)) return fail(lexer_.error());
    if (t.kind != Tok::End) return refuse(t.start), fail(lexer_.error());
    return root;
  }

  std::uint32_t error_offset() const noexcept { return lexer_.error_offset(); }

 private:
  Lexer lexer_;
  base::Arena& arena_;
  // Elements of the lists and fields of the records being read, innermost last. Deques:
  // an element is read in place while later ones are added and removed behind it.
  std::deque<Node> items_;
  std::deque<Field> fields_;
  std::vector<Token> lines_;  // lines of one multi-line string

  bool refuse(std::uint32_t at) noexcept { return lexer_.refuse(at); }
  bool out_of_memory(std::uint32_t at) noexcept { return lexer_.out_of_memory(at); }
  std::string_view slice(std::uint32_t a, std::uint32_t b) const noexcept { return lexer_.slice(a, b); }

  // ---- lowering of literals ----

  // The content of a String or QIdent token, escapes applied.
  bool decode(const Token& t, std::string_view& out) noexcept {
    // A QIdent token begins with `@"`, so its content starts two bytes in; both kinds end with the
    // closing quote, which b leaves out.
    std::uint32_t a = t.start + (t.kind == Tok::QIdent ? 2 : 1);
    std::uint32_t b = t.end - 1;
    if (!t.escapes) {
      out = slice(a, b);
      return true;
    }
    // Every escape is at least as long as what it stands for.
    char* buf = static_cast<char*>(arena_.allocate(b - a + 1, 1));
    if (!buf) return out_of_memory(t.start);
    const unsigned char* const s = lexer_.bytes();
    std::size_t len = 0;
    for (std::uint32_t i = a; i < b;) {
      if (s[i] != '\\') {
        buf[len++] = static_cast<char>(s[i++]);
        continue;
      }
      std::uint32_t v;
      bool is_byte;
      if (!lexer_.escape(i, v, is_byte)) return false;
      if (is_byte)
        buf[len++] = static_cast<char>(v);
      else
        len += base::encode_utf8(v, buf + len);
    }
    // The extra byte reserved above holds a terminating NUL, which is not counted in the length of
    // out.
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
    // An empty quoted name such as `@""`, or one holding a NUL byte after decoding (for instance
    // from `\x00`), is refused.
    if (out.empty() || out.find('\0') != std::string_view::npos) return refuse(t.start);
    return true;
  }

  bool number(const Token& t, Node& out) noexcept {
    const unsigned char* p = lexer_.bytes() + t.start;
    std::uint32_t len = t.end - t.start;
    std::uint32_t i = 0;
    unsigned base = 10;
    // A leading 0 must be followed by a base letter x, o or b, or by '.', 'e' or 'E'; so `007` and
    // `0_1` are refused, while a lone `0` skips this check.
    if (len >= 2 && p[0] == '0') {
      switch (p[1]) {
        // clang-format off
        case 'x': base = 16; i = 2; break;
        case 'o': base = 8; i = 2; break;
        case 'b': base = 2; i = 2; break;
        case '.': case 'e': case 'E': break;
        default: return refuse(t.start);  // 0X.., 007, 0_7
          // clang-format on
      }
    }
    // A prefix with no digits after it, such as `0x`, is refused.
    if (base != 10 && len == 2) return refuse(t.start);
    std::uint64_t mag = 0;
    bool huge = false, underscore = false, period = false, exponent = false, is_float = false;
    unsigned char special = 0;  // the last '.', exponent letter or sign, until a digit follows
    bool any_digit = false;
    for (; i < len; ++i) {
      unsigned char c = p[i];
      if (c == '_') {
        // An underscore must sit between two digits: it cannot come first, right after '.', an
        // exponent letter or a sign, or twice in a row, so `1__0` and `1._5` are refused.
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
        // A period needs a digit before it, except in a hex number such as `0x.8`, where it may
        // follow the prefix directly.
        if (!any_digit && !(base == 16 && i == 2)) return refuse(t.start + i);
        is_float = period = true;
        special = c;
        continue;
      }
      if (c == '+' || c == '-') {
        if (!(special == 'e' || special == 'E' || special == 'p' || special == 'P')) return refuse(t.start + i);
        special = c;
        continue;
      }
      int d = is_digit(c) ? c - '0' : is_letter(c) ? (c | 0x20) - 'a' + 10 : 99;
      // A byte that is neither digit nor letter maps to 99 and always fails; exponent digits are
      // decimal even in hex, so in `0x1p1F` the F is refused.
      if (d >= static_cast<int>(exponent ? 10 : base)) return refuse(t.start + i);
      underscore = false;
      special = 0;
      any_digit = true;
      // Floats keep only their text for later conversion. Integers build mag until a multiply or
      // an add overflows uint64, as 18446744073709551616 does, after which huge is set and the
      // text is kept instead.
      if (is_float || huge) continue;
      std::uint64_t next;
      if (__builtin_mul_overflow(mag, std::uint64_t{base}, &next) ||
          __builtin_add_overflow(next, static_cast<std::uint64_t>(d), &next))
        huge = true;
      else
        mag = next;
    }
    // A number ending in `_`, '.', an exponent letter or a sign, such as `1e` or `1_`, or one with
    // no digit at all, is refused at its last byte.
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
    const unsigned char* const s = lexer_.bytes();
    std::uint32_t i = t.start + 1;
    std::uint32_t cp;
    if (s[i] == '\\') {
      bool is_byte;
      if (!lexer_.escape(i, cp, is_byte)) return false;
    } else if (s[i] < 0x80) {
      cp = s[i];
    } else {
      // The lexer let only a well-formed sequence through.
      const int len = base::utf8_sequence(s + i, s + lexer_.size());
      // 0x7F >> len keeps the payload bits of the lead byte: for a two-byte sequence 0x7F >> 2 =
      // 0x1F, five bits. Each continuation byte then adds six bits.
      cp = s[i] & (0x7Fu >> len);
      for (int k = 1; k < len; ++k) cp = cp << 6 | (s[i + k] & 0x3Fu);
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
      // peek() hands back any token that is not a line; each MlLine token that follows, with only
      // whitespace before it, is taken as one more line.
      if (!lexer_.peek(t)) return false;
      if (t.kind != Tok::MlLine) break;
      lexer_.lex(t);
      lines_.push_back(t);
    }
    out.kind = Kind::String;
    out.offset = first.start;
    if (lines_.size() == 1) {
      // A single line is a direct view of the source text: +2 skips the `\\` marker, and nothing
      // is copied.
      out.text = reinterpret_cast<const char*>(lexer_.bytes() + first.start + 2);
      out.count = first.end - first.start - 2;
      return true;
    }
    // Lines are joined with one LF each, so total starts at the number of separators. For two
    // lines of 3 and 4 content bytes, total = 1 + 3 + 4 = 8, plus one byte for the NUL.
    std::size_t total = lines_.size() - 1;
    for (const Token& l : lines_) total += l.end - l.start - 2;
    char* buf = static_cast<char*>(arena_.allocate(total + 1, 1));
    if (!buf) return out_of_memory(first.start);
    std::size_t len = 0;
    for (std::size_t k = 0; k < lines_.size(); ++k) {
      if (k) buf[len++] = '\n';
      std::uint32_t a = lines_[k].start + 2, b = lines_[k].end;
      std::memcpy(buf + len, lexer_.bytes() + a, b - a);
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
    if (!lexer_.lex(t)) return false;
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
        if (!lexer_.lex(u)) return false;
        if (u.kind == Tok::Number) {
          if (!number(u, out)) return false;
          // An integer `-0` is refused, while `-0.0` and a huge negative integer are kept; the
          // sign is stored apart from the magnitude.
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
        if (!lexer_.lex(u)) return false;
        // `.{` opens a nested literal one level deeper, while `.name` on its own is an enum
        // literal.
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
    // kMaxDepth bounds the recursion through nested literals, so deep nesting is refused at the
    // literal's start instead of exhausting the stack.
    if (depth > kMaxDepth) return refuse(out.offset);
    Token t;
    if (!lexer_.lex(t)) return false;
    if (t.kind == Tok::RBrace) {
      out.kind = Kind::Empty;
      return true;
    }
    // A list: its first element goes straight into its slot (a deque keeps it in place
    // while nested elements come and go).
    if (t.kind == Tok::Dot) {
      Token u;
      if (!lexer_.lex(u)) return false;
      if (u.kind == Tok::Ident || u.kind == Tok::QIdent) {
        Token v;
        if (!lexer_.lex(v)) return false;
        // Two tokens of lookahead are needed: `.a =` begins a record, while `.a` followed by
        // anything else is an enum element of a list, and the token after it is handed back.
        if (v.kind == Tok::Equal) return record(out, depth, &u);
        lexer_.unlex(v);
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
      // Any other first token is handed back and read as an ordinary value into a new slot.
      lexer_.unlex(t);
      if (!value(items_.emplace_back(), depth)) return false;
    }
    return list(out, depth);
  }

  // After an element: `,` (perhaps before `}`) or `}`. Sets `done` at the end.
  bool separator(bool& done) noexcept {
    Token t;
    if (!lexer_.lex(t)) return false;
    if (t.kind == Tok::RBrace) {
      done = true;
      return true;
    }
    if (t.kind != Tok::Comma) return refuse(t.start);
    Token u;
    if (!lexer_.lex(u)) return false;
    // A trailing comma before `}` is accepted.
    if (u.kind == Tok::RBrace)
      done = true;
    else
      lexer_.unlex(u);
    return true;
  }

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
    // The `count` elements of this list are the last ones on items_, because nested lists have
    // already popped theirs. They move into one arena block and are removed, leaving the enclosing
    // list's elements on top.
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
        if (!lexer_.lex(dot)) return false;
        if (dot.kind != Tok::Dot) return refuse(dot.start);  // a plain value among fields
        if (!lexer_.lex(id)) return false;
        if (id.kind != Tok::Ident && id.kind != Tok::QIdent) return refuse(id.start);
        if (!lexer_.lex(eq)) return false;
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
    // Duplicate names are checked after the copy, and the refusal points at the later of the two
    // fields.
    if (!distinct_names(dst, count)) return false;
    out.kind = Kind::Record;
    out.fields = dst;
    out.count = static_cast<std::uint32_t>(count);
    return true;
  }

  bool distinct_names(const Field* f, std::size_t count) {
    // Up to 16 fields are compared pairwise, with size and first byte as a cheap filter first.
    // Larger records sort pointers by name and then by offset, so equal names end up side by side
    // with the later field second.
    if (count <= 16) {
      for (std::size_t a = 1; a < count; ++a)
        for (std::size_t b = 0; b < a; ++b)
          if (f[a].name_size == f[b].name_size && f[a].name_data[0] == f[b].name_data[0] && f[a].name() == f[b].name())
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
  // Token offsets are 32-bit, so a longer text is refused with offset 0 before any parsing.
  if (text.size() > 0xFFFFFFFEu) {
    if (diag) diag->offset = 0;
    return fail(Error::ParseZon);
  }
  Parser p(text, arena);
  // Starts as OutOfMemory so that a bad_alloc thrown by the deques, the vectors or the sort still
  // yields a result; a failed arena allocation is reported through out_of_memory instead.
  Result<Node> r = fail(Error::OutOfMemory);
  try {
    r = p.run();
  } catch (const std::bad_alloc&) {
    r = fail(Error::OutOfMemory);
  }
  // The offset is the first refusal the lexer recorded, whether lexing or parsing raised it.
  if (!r && diag) diag->offset = p.error_offset();
  return r;
}

}  // namespace keywren::zon
