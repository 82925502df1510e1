/*
 * Checks that a registration reply is one strict JSON document and pulls out its top-level
 * "session_id" string. read_session_id builds a Reader over the text and calls run once; run
 * parses a single value, with blanks allowed around it, and rejects anything after it. The
 * recursive methods value, object and array all advance one shared byte position. The first
 * failure's message, with that position, is kept in error_ and returned. Only the outermost
 * object's members are watched for the id.
 */
#include "ptsl_client/registration.hpp"

#include <cstdint>
#include <optional>

#include "base/utf8.hpp"

namespace keywren::ptsl_client {
namespace {

// Deepest nesting accepted; value checks the depth before descending, so a reply of many brackets
// fails rather than recursing without bound.
constexpr int kMaxDepth = 128;

// A strict RFC 8259 reader that validates the whole text and keeps only the
// top-level "session_id" member. The text is already valid UTF-8 (proto3 checks it).
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  std::expected<std::string, std::string> run() {
    skip_blanks();
    if (!value(0, true)) return std::unexpected(error_);
    skip_blanks();
    if (pos_ != text_.size()) {
      fail("trailing characters");
      return std::unexpected(error_);
    }
    // A top-level value that is not an object, or an object with no string "session_id", yields an
    // empty id rather than an error.
    return session_id_.value_or(std::string());
  }

 private:
  bool fail(std::string_view what) {
    // Keeps the first message only; later calls just return false, so the reported byte is where
    // parsing first failed.
    if (error_.empty()) error_ = "invalid JSON at byte " + std::to_string(pos_) + ": " + std::string(what);
    return false;
  }
  bool at_end() const { return pos_ >= text_.size(); }
  char peek() const { return text_[pos_]; }
  void skip_blanks() {
    while (!at_end() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) ++pos_;
  }
  bool literal(std::string_view word) {
    // substr clamps at the end, so a truncated word such as "tru" compares unequal and fails
    // instead of reading past the text.
    if (text_.substr(pos_, word.size()) != word) return fail("expected value");
    pos_ += word.size();
    return true;
  }

  // After a member or an element: a comma (another follows) or `close` (the container ends,
  // `closed` is set).
  bool after_item(char close, bool& closed) {
    skip_blanks();
    if (at_end()) return fail("unexpected end of input");
    if (peek() == ',') {
      ++pos_;
      return true;
    }
    if (peek() == close) {
      ++pos_;
      closed = true;
      return true;
    }
    return fail(close == '}' ? "expected ',' or '}'" : "expected ',' or ']'");
  }

  // `top`: the value is the whole document, so its members may hold the id.
  bool value(int depth, bool top) {
    if (depth > kMaxDepth) return fail("nested too deeply");
    if (at_end()) return fail("unexpected end of input");
    switch (peek()) {
      // clang-format off
      case '{': return object(depth, top);
      case '[': return array(depth);
      // clang-format on
      case '"': {
        std::string ignored;
        return string(ignored);
      }
      // clang-format off
      case 't': return literal("true");
      case 'f': return literal("false");
      case 'n': return literal("null");
      default: return number();
        // clang-format on
    }
  }

  bool object(int depth, bool top) {
    ++pos_;  // {
    skip_blanks();
    // An empty object closes at once; otherwise a trailing comma such as {"a":1,} fails, because
    // the loop then requires a key.
    if (!at_end() && peek() == '}') {
      ++pos_;
      return true;
    }
    for (;;) {
      skip_blanks();
      if (at_end() || peek() != '"') return fail("expected object key");
      std::string key;
      if (!string(key)) return false;
      skip_blanks();
      if (at_end() || peek() != ':') return fail("expected ':'");
      ++pos_;
      skip_blanks();
      // Only a string value is taken as the id; for example {"session_id":"a","session_id":5}
      // gives "", because the later non-string member resets it below.
      if (top && key == "session_id" && !at_end() && peek() == '"') {
        std::string id;
        if (!string(id)) return false;
        session_id_ = std::move(id);  // the last occurrence wins
      } else {
        if (top && key == "session_id") session_id_.reset();
        if (!value(depth + 1, false)) return false;
      }
      bool closed = false;
      if (!after_item('}', closed)) return false;
      if (closed) return true;
    }
  }

  bool array(int depth) {
    ++pos_;  // [
    skip_blanks();
    // A trailing comma such as [1,] fails: the loop then parses ']' as a number and reports
    // "expected value".
    if (!at_end() && peek() == ']') {
      ++pos_;
      return true;
    }
    for (;;) {
      skip_blanks();
      if (!value(depth + 1, false)) return false;
      bool closed = false;
      if (!after_item(']', closed)) return false;
      if (closed) return true;
    }
  }

  bool digits() {
    std::size_t start = pos_;
    while (!at_end() && peek() >= '0' && peek() <= '9') ++pos_;
    return pos_ > start;
  }

  bool number() {
    if (!at_end() && peek() == '-') ++pos_;
    if (at_end()) return fail("unexpected end of input");
    // A leading 0 stands alone: in "01" the 1 is left unread and then fails as a trailing or
    // unexpected character.
    if (peek() == '0') {
      ++pos_;
    } else if (!digits()) {
      return fail("expected value");
    }
    if (!at_end() && peek() == '.') {
      ++pos_;
      if (!digits()) return fail("expected digit");
    }
    if (!at_end() && (peek() == 'e' || peek() == 'E')) {
      ++pos_;
      if (!at_end() && (peek() == '+' || peek() == '-')) ++pos_;
      if (!digits()) return fail("expected digit");
    }
    return true;
  }

  bool hex4(std::uint32_t& out) {
    // Needs four bytes left; the subtraction cannot underflow because the position never passes
    // the end here.
    if (text_.size() - pos_ < 4) return fail("unexpected end of input");
    out = 0;
    for (int i = 0; i < 4; ++i) {
      char c = text_[pos_++];
      out <<= 4;
      if (c >= '0' && c <= '9')
        out |= static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f')
        out |= static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        out |= static_cast<std::uint32_t>(c - 'A' + 10);
      else
        return fail("invalid escape");
    }
    return true;
  }

  bool string(std::string& out) {
    ++pos_;  // opening quote
    for (;;) {
      if (at_end()) return fail("unterminated string");
      char c = text_[pos_++];
      if (c == '"') return true;
      // Raw bytes below 0x20 must be escaped; bytes of 0x80 and above are copied as they are,
      // since the text is already UTF-8.
      if (static_cast<unsigned char>(c) < 0x20) return fail("control character in string");
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (at_end()) return fail("unterminated string");
      char e = text_[pos_++];
      switch (e) {
        // clang-format off
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case '/': out.push_back('/'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        // clang-format on
        case 'u': {
          std::uint32_t cp = 0;
          if (!hex4(cp)) return false;
          if (cp >= 0xDC00 && cp <= 0xDFFF) return fail("lone surrogate in escape");
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            std::uint32_t low = 0;
            if (text_.substr(pos_, 2) != "\\u") return fail("lone surrogate in escape");
            pos_ += 2;
            if (!hex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return fail("lone surrogate in escape");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          char buf[4];
          out.append(buf, base::encode_utf8(cp, buf));
          break;
        }
        default:
          return fail("invalid escape");
      }
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::string error_;
  std::optional<std::string> session_id_;
};

}  // namespace

std::expected<std::string, std::string> read_session_id(std::string_view reply) { return Reader(reply).run(); }

}  // namespace keywren::ptsl_client
