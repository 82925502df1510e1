/*
 * Implements the pull tokenizer. scan() is a state machine: it skips whitespace, then acts on
 * state_ (start, value due, just after an opening bracket, key due, after a value, done) and
 * passes the byte-level work to scan_value, scan_string, scan_number or scan_literal. next() and
 * peek() share one look-ahead slot, peeked_, and both stop at the sticky error_ that failed()
 * records. Open levels are kept as bits in stack_: push() grows it, and top_is_object() reads it
 * to decide what a ',' or a closing bracket means. A string takes a fast path that returns a view
 * of the input until its first backslash, where decode_escaped takes over and fills the scratch
 * buffer.
 */
#include "action/json/token_source.hpp"

#include <cstdlib>
#include <cstring>

#include "base/utf8.hpp"

namespace keywren::json {
namespace {

inline bool is_space(unsigned char c) noexcept { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// Unsigned wraparound: a byte below '0' gives a huge value, so one compare checks both bounds.
inline bool is_digit(unsigned char c) noexcept { return static_cast<unsigned>(c - '0') < 10u; }

inline int hex_value(unsigned char c) noexcept {
  if (static_cast<unsigned>(c - '0') < 10u) return c - '0';
  // Setting bit 0x20 folds 'A'..'F' onto 'a'..'f'. Digits were handled before this, and every
  // other byte stays outside the six-letter range.
  c |= 0x20;
  if (static_cast<unsigned>(c - 'a') < 6u) return c - 'a' + 10;
  return -1;
}

// Eight bytes at once: a mask with the high bit set in every byte that is '"', '\\', a
// control byte or a non-ASCII byte. Bits above the lowest set one may be false alarms
// (borrows), the lowest one never is: its byte is the first special byte of the word.
inline std::uint64_t special_bytes(const char* p) noexcept {
  std::uint64_t v;
  // memcpy loads the eight bytes without needing them to be aligned.
  std::memcpy(&v, p, 8);
  constexpr std::uint64_t ones = 0x0101010101010101ull;
  constexpr std::uint64_t high = 0x8080808080808080ull;
  const std::uint64_t q = v ^ (ones * '"');
  const std::uint64_t b = v ^ (ones * '\\');
  // Each (x - ones) & ~x term sets the high bit of a byte that was zero in x, so after the XORs
  // the first two terms catch '"' and '\\'. The third borrows in bytes below 0x20. OR-ing in v
  // itself flags bytes of 0x80 and above.
  return (((q - ones) & ~q) | ((b - ones) & ~b) | ((v - ones * 0x20) & ~v) | v) & high;
}

// Advances `p` to the first special byte (or to `end`).
inline const char* skip_plain(const char* p, const char* end) noexcept {
  while (end - p >= 8) {
    const std::uint64_t m = special_bytes(p);
    // Shifting the bit index right by three gives the byte index: a lowest set bit of 23 means the
    // byte 2 past p.
    if (m) return p + (__builtin_ctzll(m) >> 3);
    p += 8;
  }
  // Fewer than eight bytes remain, so each is tested with the same rule.
  while (p < end) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
    ++p;
  }
  return p;
}

}  // namespace

std::string_view token_kind_name(TokenKind k) noexcept {
  switch (k) {
    // clang-format off
    case TokenKind::ObjectBegin: return "object_begin";
    case TokenKind::ObjectEnd: return "object_end";
    case TokenKind::ArrayBegin: return "array_begin";
    case TokenKind::ArrayEnd: return "array_end";
    case TokenKind::True: return "true";
    case TokenKind::False: return "false";
    case TokenKind::Null: return "null";
    case TokenKind::Number: return "number";
    case TokenKind::String: return "string";
    case TokenKind::End: return "end";
      // clang-format on
  }
  // Reached only for a value that is none of the enumerators.
  return "?";
}

TokenSource::TokenSource(std::string_view text, ScanOptions options) noexcept
    : begin_(text.data()), cur_(text.data()), end_(text.data() + text.size()), options_(options) {
  // A default string_view has a null data pointer. Pointing all three pointers at an empty literal
  // keeps the arithmetic in offset() and input() defined, and the text then reads as empty: a
  // single End token.
  if (!begin_) begin_ = cur_ = end_ = "";
}

TokenSource::~TokenSource() {
  // Only buffers that push() or scratch_reserve() moved to the heap are freed.
  if (scratch_ != inline_scratch_) std::free(scratch_);
  if (stack_ != inline_stack_) std::free(stack_);
}

Error TokenSource::push(bool object) noexcept {
  // The next bit would fall past the last word. With the 16 inline words this happens at depth
  // 1024, and the stack grows to 32 words.
  if (depth_ / 64 == stack_words_) {
    const std::size_t words = stack_words_ * 2;
    void* fresh =
        stack_ == inline_stack_ ? std::malloc(words * sizeof *stack_) : std::realloc(stack_, words * sizeof *stack_);
    if (!fresh) return Error::OutOfMemory;
    // realloc cannot take the inline array, so the first growth uses malloc and copies the bits
    // over.
    if (stack_ == inline_stack_) std::memcpy(fresh, inline_stack_, sizeof inline_stack_);
    stack_ = static_cast<std::uint64_t*>(fresh);
    stack_words_ = words;
  }
  const std::uint64_t bit = std::uint64_t{1} << (depth_ % 64);
  // The bit is cleared for an array because the word may still hold a bit from a level that was
  // closed earlier.
  if (object)
    stack_[depth_ / 64] |= bit;
  else
    stack_[depth_ / 64] &= ~bit;
  ++depth_;
  return Error::None;
}

Error TokenSource::scratch_reserve(std::size_t n) noexcept {
  if (n <= scratch_cap_) return Error::None;
  // Doubles from the current capacity (256 while inline) until n fits: for n = 700 the result is
  // 1024.
  std::size_t cap = scratch_cap_ * 2;
  while (cap < n) cap *= 2;
  char* fresh = static_cast<char*>(scratch_ == inline_scratch_ ? std::malloc(cap) : std::realloc(scratch_, cap));
  if (!fresh) return Error::OutOfMemory;
  // When leaving the inline buffer, the bytes decoded so far are copied, since decode_escaped
  // keeps appending after them.
  if (scratch_ == inline_scratch_) std::memcpy(fresh, inline_scratch_, scratch_len_);
  scratch_ = fresh;
  scratch_cap_ = cap;
  return Error::None;
}

Error TokenSource::next(Token& out) noexcept {
  // A peeked token is still handed out after a later failure, because it was scanned before any
  // error.
  if (has_peeked_) {
    has_peeked_ = false;
    out = peeked_;
    return Error::None;
  }
  if (error_ != Error::None) return error_;
  return scan(out);
}

Result<TokenKind> TokenSource::peek() noexcept {
  if (!has_peeked_) {
    if (error_ != Error::None) return std::unexpected<Error>(error_);
    // The token is stored in peeked_, so the next() that follows a peek does not scan it again.
    if (Error e = scan(peeked_); e != Error::None) return std::unexpected<Error>(e);
    has_peeked_ = true;
  }
  return peeked_.kind;
}

Error TokenSource::skip_value() noexcept {
  // While skipping, escapes are only validated, not decoded. A token that was already peeked was
  // scanned normally, and its text is simply dropped.
  skipping_ = !has_peeked_;
  auto t = next();
  if (!t) return skipping_ = false, t.error();
  switch (t->kind) {
    case TokenKind::ObjectBegin:
    case TokenKind::ArrayBegin:
      break;
    case TokenKind::ObjectEnd:
    case TokenKind::ArrayEnd:
    case TokenKind::End:
      skipping_ = false;
      return Error::UnexpectedToken;
    default:
      skipping_ = false;
      return Error::None;
  }
  // The container is open now (a peeked one was opened by the peek): close it.
  const std::size_t base = depth_ - 1;
  skipping_ = true;
  Token inner;
  // Every token inside is discarded, keys included. The loop ends when the container's own closing
  // bracket brings depth_ back to where it was before the container opened: [[1],2] opened at
  // depth 0 ends at depth 0 after the outer ']'.
  while (depth_ > base) {
    if (Error e = scan(inner); e != Error::None) {
      skipping_ = false;
      return e;
    }
  }
  skipping_ = false;
  return Error::None;
}

Error TokenSource::scan(Token& out) noexcept {
  for (;;) {
    while (cur_ < end_ && is_space(static_cast<unsigned char>(*cur_))) ++cur_;
    switch (state_) {
      case State::Start:
        // Only the first scan can be in Start, so an empty or all-whitespace text yields End as
        // its only token.
        if (cur_ == end_) {
          state_ = State::Done;
          out = Token{TokenKind::End};
          return Error::None;
        }
        return scan_value(out);
      case State::Value:
        // Value is entered after ',' or ':', so the end of input here means a missing value.
        if (cur_ == end_) return failed(Error::UnexpectedEndOfInput);
        return scan_value(out);
      case State::ArrayFirst:
        if (cur_ == end_) return failed(Error::UnexpectedEndOfInput);
        // `[]` closes here without calling scan_value. A ']' after a comma reaches scan_value
        // instead and is a SyntaxError, which rejects `[1,]`.
        if (*cur_ == ']') {
          ++cur_;
          --depth_;
          state_ = State::Post;
          out = Token{TokenKind::ArrayEnd};
          return Error::None;
        }
        return scan_value(out);
      case State::ObjectFirst:
      case State::ObjectKey: {
        if (cur_ == end_) return failed(Error::UnexpectedEndOfInput);
        // '}' closes only an object with no members yet. After a comma the state is ObjectKey, so
        // `{"a":1,}` is a SyntaxError.
        if (*cur_ == '}' && state_ == State::ObjectFirst) {
          ++cur_;
          --depth_;
          state_ = State::Post;
          out = Token{TokenKind::ObjectEnd};
          return Error::None;
        }
        if (*cur_ != '"') return failed(Error::SyntaxError);
        // The member name comes back as a String token. The ':' after it is consumed now, so the
        // next scan starts at the member's value.
        if (Error e = scan_string(out); e != Error::None) return e;
        while (cur_ < end_ && is_space(static_cast<unsigned char>(*cur_))) ++cur_;
        if (cur_ == end_) return failed(Error::UnexpectedEndOfInput);
        if (*cur_ != ':') return failed(Error::SyntaxError);
        ++cur_;
        state_ = State::Value;
        return Error::None;
      }
      case State::Post:
        // The top-level value is complete. Whitespace was already skipped above, so any byte left
        // over is a SyntaxError.
        if (depth_ == 0) {
          if (cur_ != end_) return failed(Error::SyntaxError);
          state_ = State::Done;
          out = Token{TokenKind::End};
          return Error::None;
        }
        if (cur_ == end_) return failed(Error::UnexpectedEndOfInput);
        switch (*cur_) {
          case ',':
            ++cur_;
            state_ = top_is_object() ? State::ObjectKey : State::Value;
            // A comma yields no token; the loop goes on to scan the element or key that must
            // follow it.
            continue;
          case ']':
            // The closing bracket must match the innermost open level recorded by push().
            if (top_is_object()) return failed(Error::SyntaxError);
            ++cur_;
            --depth_;
            out = Token{TokenKind::ArrayEnd};
            return Error::None;
          case '}':
            if (!top_is_object()) return failed(Error::SyntaxError);
            ++cur_;
            --depth_;
            out = Token{TokenKind::ObjectEnd};
            return Error::None;
          default:
            return failed(Error::SyntaxError);
        }
      case State::Done:
        // Every later call keeps returning End.
        out = Token{TokenKind::End};
        return Error::None;
    }
  }
}

inline Error TokenSource::scan_value(Token& out) noexcept {
  switch (*cur_) {
    case '"': {
      Error e = scan_string(out);
      if (e == Error::None) state_ = State::Post;
      return e;
    }
    case '{':
      // push() runs before the bracket is consumed, so a failed allocation records OutOfMemory
      // with the position still at the bracket.
      if (Error e = push(true); e != Error::None) return failed(e);
      ++cur_;
      state_ = State::ObjectFirst;
      out = Token{TokenKind::ObjectBegin};
      return Error::None;
    case '[':
      if (Error e = push(false); e != Error::None) return failed(e);
      ++cur_;
      state_ = State::ArrayFirst;
      out = Token{TokenKind::ArrayBegin};
      return Error::None;
    // clang-format off
    case 't': return scan_literal("true", TokenKind::True, out);
    case 'f': return scan_literal("false", TokenKind::False, out);
    case 'n': return scan_literal("null", TokenKind::Null, out);
    // clang-format on
    default:
      if (*cur_ == '-' || is_digit(static_cast<unsigned char>(*cur_))) return scan_number(out);
      return failed(Error::SyntaxError);
  }
}

Error TokenSource::scan_literal(std::string_view word, TokenKind kind, Token& out) noexcept {
  const std::size_t left = static_cast<std::size_t>(end_ - cur_);
  const std::size_t n = left < word.size() ? left : word.size();
  // Only the available bytes are compared. A word cut off by the end of input ("nul") is
  // UnexpectedEndOfInput, while a wrong byte ("nux") is a SyntaxError. A byte right after the word
  // is judged in Post, so "trueX" fails there.
  if (std::memcmp(cur_, word.data(), n) != 0) return failed(Error::SyntaxError);
  if (n < word.size()) return failed(Error::UnexpectedEndOfInput);
  cur_ += word.size();
  state_ = State::Post;
  out = Token{kind};
  return Error::None;
}

Error TokenSource::scan_number(Token& out) noexcept {
  const char* start = cur_;
  const char* p = cur_;
  auto at_end = [&] { return p == end_; };
  if (*p == '-') {
    ++p;
    if (at_end()) return failed(Error::UnexpectedEndOfInput);
  }
  // A leading zero takes one digit only: for "01" the token is "0", and Post then rejects the '1'.
  if (*p == '0') {
    ++p;
  } else if (is_digit(static_cast<unsigned char>(*p))) {
    while (!at_end() && is_digit(static_cast<unsigned char>(*p))) ++p;
  } else {
    return failed(Error::SyntaxError);
  }
  if (!at_end() && *p == '.') {
    ++p;
    if (at_end()) return failed(Error::UnexpectedEndOfInput);
    // A fraction and an exponent each need at least one digit: "1." at the end of input is
    // UnexpectedEndOfInput, and "1.x" is a SyntaxError.
    if (!is_digit(static_cast<unsigned char>(*p))) return failed(Error::SyntaxError);
    while (!at_end() && is_digit(static_cast<unsigned char>(*p))) ++p;
  }
  if (!at_end() && (*p == 'e' || *p == 'E')) {
    ++p;
    if (at_end()) return failed(Error::UnexpectedEndOfInput);
    if (*p == '+' || *p == '-') {
      ++p;
      if (at_end()) return failed(Error::UnexpectedEndOfInput);
    }
    if (!is_digit(static_cast<unsigned char>(*p))) return failed(Error::SyntaxError);
    while (!at_end() && is_digit(static_cast<unsigned char>(*p))) ++p;
  }
  const std::size_t len = static_cast<std::size_t>(p - start);
  // The length is checked before cur_ moves. The token text is a view of the input as written.
  if (len > options_.max_value_len) return failed(Error::ValueTooLong);
  cur_ = p;
  state_ = State::Post;
  out = Token{TokenKind::Number, false, std::string_view(start, len)};
  return Error::None;
}

inline Error TokenSource::scan_string(Token& out) noexcept {
  const char* content = cur_ + 1;
  const char* p = content;
  for (;;) {
    p = skip_plain(p, end_);
    if (p == end_) return failed(Error::UnexpectedEndOfInput);
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '"') break;
    // At the first escape, decode_escaped takes over the whole string, including the plain bytes
    // already passed.
    if (c == '\\') return decode_escaped(content, p, out);
    if (c < 0x20) return failed(Error::SyntaxError);
    // The result of utf8_sequence is read as follows: negative means the sequence runs past the
    // end, zero means it is invalid, and anything else is its byte length.
    const int n =
        base::utf8_sequence(reinterpret_cast<const unsigned char*>(p), reinterpret_cast<const unsigned char*>(end_));
    if (n < 0) return failed(Error::UnexpectedEndOfInput);
    if (n == 0) return failed(Error::SyntaxError);
    p += n;
  }
  // Without escapes, the decoded length equals the raw length. The caller sets state_ afterwards.
  const std::size_t len = static_cast<std::size_t>(p - content);
  if (len > options_.max_value_len) return failed(Error::ValueTooLong);
  cur_ = p + 1;
  out = Token{TokenKind::String, false, std::string_view(content, len)};
  return Error::None;
}

// The slow path: the string at `content` holds an escape at `p`. Decodes the whole string
// into the scratch buffer (or only validates it while a value is being skipped).
Error TokenSource::decode_escaped(const char* content, const char* p, Token& out) noexcept {
  const bool decode = !skipping_;
  // The scratch buffer is reused, so each escaped string overwrites the text of the previous one.
  scratch_len_ = 0;
  std::size_t decoded_len = 0;
  auto append = [&](const char* bytes, std::size_t n) -> Error {
    // The decoded length is counted even while skipping, so ValueTooLong is judged the same way
    // for skipped values.
    decoded_len += n;
    if (!decode) return Error::None;
    if (Error e = scratch_reserve(scratch_len_ + n); e != Error::None) return e;
    std::memcpy(scratch_ + scratch_len_, bytes, n);
    scratch_len_ += n;
    return Error::None;
  };
  // Copies the plain bytes between the opening quote and the first escape.
  if (Error e = append(content, static_cast<std::size_t>(p - content)); e != Error::None) return failed(e);

  auto read_hex4 = [&](const char* at, std::uint32_t& out) -> Error {
    // With fewer than four bytes left, a non-hex byte among them is a SyntaxError; otherwise the
    // text was simply cut short.
    if (end_ - at < 4) {
      for (const char* q = at; q < end_; ++q)
        if (hex_value(static_cast<unsigned char>(*q)) < 0) return Error::SyntaxError;
      return Error::UnexpectedEndOfInput;
    }
    out = 0;
    for (int i = 0; i < 4; ++i) {
      const int h = hex_value(static_cast<unsigned char>(at[i]));
      if (h < 0) return Error::SyntaxError;
      out = out << 4 | static_cast<std::uint32_t>(h);
    }
    return Error::None;
  };

  for (;;) {
    if (p == end_) return failed(Error::UnexpectedEndOfInput);
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '"') break;
    if (c == '\\') {
      if (end_ - p < 2) return failed(Error::UnexpectedEndOfInput);
      // Inside this block, `out` is the one decoded byte and hides the Token parameter. The Token
      // is used again only after the loop.
      char out;
      switch (p[1]) {
        // clang-format off
        case '"': out = '"'; break;
        case '\\': out = '\\'; break;
        case '/': out = '/'; break;
        case 'b': out = '\b'; break;
        case 'f': out = '\f'; break;
        case 'n': out = '\n'; break;
        case 'r': out = '\r'; break;
        case 't': out = '\t'; break;
        // clang-format on
        case 'u': {
          std::uint32_t cp;
          if (Error e = read_hex4(p + 2, cp); e != Error::None) return failed(e);
          p += 6;
          if (cp >= 0xDC00 && cp <= 0xDFFF) return failed(Error::SyntaxError);  // lone low surrogate
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (end_ - p < 2) {
              // With fewer than two bytes left, either the end or a lone '\\' could still begin
              // the pair, so it counts as end of input; any other byte cannot.
              if (p == end_ || *p == '\\') return failed(Error::UnexpectedEndOfInput);
              return failed(Error::SyntaxError);
            }
            if (p[0] != '\\' || p[1] != 'u') return failed(Error::SyntaxError);
            std::uint32_t low;
            if (Error e = read_hex4(p + 2, low); e != Error::None) return failed(e);
            if (low < 0xDC00 || low > 0xDFFF) return failed(Error::SyntaxError);
            p += 6;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          char buf[4];
          const std::size_t n = base::encode_utf8(cp, buf);
          if (Error e = append(buf, n); e != Error::None) return failed(e);
          continue;
        }
        default:
          return failed(Error::SyntaxError);
      }
      if (Error e = append(&out, 1); e != Error::None) return failed(e);
      p += 2;
      continue;
    }
    // A run of plain bytes up to the next quote or escape.
    const char* run = p;
    for (;;) {
      p = skip_plain(p, end_);
      if (p == end_) return failed(Error::UnexpectedEndOfInput);
      const unsigned char b = static_cast<unsigned char>(*p);
      if (b == '"' || b == '\\') break;
      if (b < 0x20) return failed(Error::SyntaxError);
      if (b < 0x80) {
        ++p;
        continue;
      }
      const int n =
          base::utf8_sequence(reinterpret_cast<const unsigned char*>(p), reinterpret_cast<const unsigned char*>(end_));
      if (n < 0) return failed(Error::UnexpectedEndOfInput);
      if (n == 0) return failed(Error::SyntaxError);
      p += n;
    }
    // The whole run is copied in one append instead of byte by byte.
    if (Error e = append(run, static_cast<std::size_t>(p - run)); e != Error::None) return failed(e);
  }
  // The limit applies to the decoded length and is checked only after the whole string has been
  // read.
  if (decoded_len > options_.max_value_len) return failed(Error::ValueTooLong);
  cur_ = p + 1;
  // The text is a view into scratch_, valid until the next escaped string. While skipping it is
  // empty.
  out = Token{TokenKind::String, true, std::string_view(scratch_, decode ? scratch_len_ : 0)};
  return Error::None;
}

}  // namespace keywren::json
