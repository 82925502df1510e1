#pragma once
// JSON token source: a pull tokenizer over one complete JSON text held in memory.
//
// It enforces the whole grammar (RFC 8259, UTF-8, no byte-order mark, nothing but
// whitespace after the one top-level value) while handing out one token at a time, so
// typed readers can go straight from text to values without a document tree.
//   - Number tokens keep their text exactly as written.
//   - A string without escapes is a view of the input; one with escapes is decoded into
//     a scratch buffer of the source, valid only until the next call. Readers that keep
//     a text copy it (see json/reader.hpp).
//   - Nesting has no fixed limit: one bit per open object or array, inline for the first
//     1024 levels, on the heap beyond. Nothing here recurses (skip_value is a loop), and the
//     typed readers recurse only as deep as the type tree, so deep input costs memory only.
// Errors are sticky: after the first failure every call returns the same error.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string_view>

#include "base/error.hpp"

namespace keywren::json {

enum class TokenKind : std::uint8_t {
  ObjectBegin,
  ObjectEnd,
  ArrayBegin,
  ArrayEnd,
  True,
  False,
  Null,
  Number,  // text as written
  String,  // text after unescaping (member names are String tokens too)
  End,     // end of the document (also the only token of an empty text)
};

std::string_view token_kind_name(TokenKind k) noexcept;

struct Token {
  TokenKind kind = TokenKind::End;
  bool escaped = false;   // String held escapes: `text` lives in the scratch buffer
  std::string_view text;  // Number and String only
};

struct ScanOptions {
  // Longest string (after unescaping) or number token accepted; longer is ValueTooLong.
  std::size_t max_value_len = std::numeric_limits<std::size_t>::max();
};

class TokenSource {
 public:
  explicit TokenSource(std::string_view text, ScanOptions options = {}) noexcept;
  ~TokenSource();
  TokenSource(const TokenSource&) = delete;
  TokenSource& operator=(const TokenSource&) = delete;

  // Takes the next token. Failures: SyntaxError, UnexpectedEndOfInput, ValueTooLong,
  // OutOfMemory (scratch buffer, nesting record).
  Result<Token> next() noexcept {
    Token t;
    if (Error e = next(t); e != Error::None) return std::unexpected<Error>(e);
    return t;
  }
  // The same, filling `out`: the form hot loops use (no Result to build and copy).
  Error next(Token& out) noexcept;

  // The kind of the next token, without taking it.
  Result<TokenKind> peek() noexcept;

  // Consumes exactly one complete value of any kind (syntax still enforced inside).
  // A position where no value starts (a closing bracket, the end) is UnexpectedToken.
  Error skip_value() noexcept;

  // Open objects and arrays around the current position.
  std::size_t depth() const noexcept { return depth_; }
  // Byte offset of the next unread byte.
  std::size_t offset() const noexcept { return static_cast<std::size_t>(cur_ - begin_); }
  std::string_view input() const noexcept { return {begin_, static_cast<std::size_t>(end_ - begin_)}; }
  const ScanOptions& options() const noexcept { return options_; }

 private:
  enum class State : std::uint8_t { Start, Value, ArrayFirst, ObjectFirst, ObjectKey, Post, Done };

  // Each scanner writes the token into `out` and returns Error::None, or records and
  // returns the failure (one code path builds the Result, in next()).
  Error scan(Token& out) noexcept;
  Error scan_value(Token& out) noexcept;
  Error scan_string(Token& out) noexcept;
  Error scan_number(Token& out) noexcept;
  Error scan_literal(std::string_view word, TokenKind kind, Token& out) noexcept;
  Error decode_escaped(const char* content_begin, const char* p, Token& out) noexcept;
  Error push(bool object) noexcept;
  bool top_is_object() const noexcept {
    const std::size_t i = depth_ - 1;
    return (stack_[i / 64] >> (i % 64)) & 1;
  }
  Error scratch_reserve(std::size_t n) noexcept;
  Error failed(Error e) noexcept {
    error_ = e;
    return e;
  }

  const char* begin_;
  const char* cur_;
  const char* end_;
  ScanOptions options_;
  State state_ = State::Start;
  std::size_t depth_ = 0;
  Error error_ = Error::None;
  bool skipping_ = false;  // validate escapes without decoding them
  bool has_peeked_ = false;
  Token peeked_;
  // One bit per open level, 1 = object: the inline words, or a heap copy once deeper.
  std::uint64_t* stack_ = inline_stack_;
  std::size_t stack_words_ = std::size(inline_stack_);
  std::uint64_t inline_stack_[16] = {};

  char* scratch_ = inline_scratch_;
  std::size_t scratch_cap_ = sizeof(inline_scratch_);
  std::size_t scratch_len_ = 0;
  char inline_scratch_[256];
};

}  // namespace keywren::json
