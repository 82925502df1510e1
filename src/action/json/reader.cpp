/*
 * Reads JSON tokens into values laid out by type descriptors. read_value dispatches on the
 * descriptor's kind. Scalars are parsed from one token and stored through the descriptor's write
 * functions; records, unions and lists read their brackets and call read_value again for each
 * member, so nesting follows the type. Texts may stay views into the source or be copied to the
 * arena. List elements are gathered in a Growing buffer and moved to the arena once their count is
 * known.
 */
#include "action/json/reader.hpp"

#include <cstdlib>
#include <cstring>

#include "action/enum_text.hpp"
#include "action/json/numbers.hpp"

namespace keywren::json {
namespace {

using action::Kind;
using action::TypeDesc;

// Bytes gathered before their count is known (list elements, a text written as an array);
// a small inline buffer first, the heap beyond it, released on every path.
class Growing {
 public:
  Growing() = default;
  ~Growing() {
    if (data_ != inline_) std::free(data_);
  }
  Growing(const Growing&) = delete;
  Growing& operator=(const Growing&) = delete;

  // Room for `n` more bytes, aligned for any described type; nullptr when memory runs out.
  unsigned char* extend(std::size_t n) noexcept {
    // Capacity doubles until the request fits: from 256 bytes, adding 300 to 200 used gives 512.
    // The block may move, so a pointer returned earlier is stale after a call that grows it.
    if (len_ + n > cap_) {
      std::size_t cap = cap_ * 2;
      while (cap < len_ + n) cap *= 2;
      void* fresh = std::malloc(cap);
      if (!fresh) return nullptr;
      std::memcpy(fresh, data_, len_);
      if (data_ != inline_) std::free(data_);
      data_ = static_cast<unsigned char*>(fresh);
      cap_ = cap;
    }
    unsigned char* at = data_ + len_;
    len_ += n;
    return at;
  }
  const unsigned char* data() const noexcept { return data_; }
  std::size_t size() const noexcept { return len_; }

 private:
  alignas(std::max_align_t) unsigned char inline_[256];
  unsigned char* data_ = inline_;
  std::size_t len_ = 0;
  std::size_t cap_ = sizeof(inline_);
};

bool is_scalar_text(const Token& t) noexcept { return t.kind == TokenKind::Number || t.kind == TokenKind::String; }

Error read_bytes_array(TokenSource& src, Growing& bytes) noexcept {
  for (;;) {
    Token t;
    if (Error e = src.next(t); e != Error::None) return e;
    if (t.kind == TokenKind::ArrayEnd) return Error::None;
    if (!is_scalar_text(t)) return Error::UnexpectedToken;
    // Each element is a number or numeric string from 0 to 255: [1, "2"] gives two bytes, and 256
    // gives Overflow.
    auto b = parse_uint(t.text, 255);
    if (!b) return b.error();
    unsigned char* at = bytes.extend(1);
    if (!at) return Error::OutOfMemory;
    *at = static_cast<unsigned char>(*b);
  }
}

Error read_record(TokenSource& src, const TypeDesc& t, void* out, base::Arena& arena,
                  const ReadOptions& options) noexcept {
  Token open;
  if (Error e = src.next(open); e != Error::None) return e;
  if (open.kind != TokenKind::ObjectBegin) return Error::UnexpectedToken;
  const action::RecordDesc& rec = *t.record;
  constexpr std::size_t kMaxFields = 256;
  // One bit per field index, four words covering indices 0 to 255; field 70 lives in word 1, bit
  // 6.
  std::uint64_t seen[kMaxFields / 64] = {};
  for (;;) {
    Token key;
    if (Error e = src.next(key); e != Error::None) return e;
    if (key.kind == TokenKind::ObjectEnd) break;
    if (key.kind != TokenKind::String) return Error::UnexpectedToken;
    // The key may live in the scratch buffer: compare it before taking another token.
    const int i = action::find_field(rec, key.text);
    // Unknown keys, and indices past the bitset, are skipped with their whole value only when
    // ignore_unknown_fields is set.
    if (i < 0 || static_cast<std::size_t>(i) >= kMaxFields) {
      if (!options.ignore_unknown_fields) return Error::UnknownField;
      if (Error e = src.skip_value(); e != Error::None) return e;
      continue;
    }
    std::uint64_t& word = seen[i / 64];
    const std::uint64_t bit = std::uint64_t{1} << (i % 64);
    // A key given twice is refused even with the same value, so a later one never replaces the
    // first.
    if (word & bit) return Error::DuplicateField;
    word |= bit;
    const action::FieldDesc& f = rec.fields[static_cast<std::size_t>(i)];
    if (Error e = read_value(src, *f.type, f.at(out), arena, options); e != Error::None) return e;
  }
  // Checked only after the closing brace, so required fields may come in any order.
  for (std::size_t i = 0; i < rec.fields.size() && i < kMaxFields; ++i)
    if (rec.fields[i].required && !(seen[i / 64] >> (i % 64) & 1)) return Error::MissingField;
  return Error::None;
}

Error read_union(TokenSource& src, const TypeDesc& t, void* out, base::Arena& arena,
                 const ReadOptions& options) noexcept {
  Token open;
  if (Error e = src.next(open); e != Error::None) return e;
  if (open.kind != TokenKind::ObjectBegin) return Error::UnexpectedToken;
  Token key;
  if (Error e = src.next(key); e != Error::None) return e;
  if (key.kind != TokenKind::String) return Error::UnexpectedToken;  // `{}` too
  const action::UnionDesc& u = *t.union_desc;
  const int i = action::find_variant(u, key.text);
  if (i < 0) return Error::UnknownField;  // whatever ignore_unknown_fields says
  // emplace makes the chosen variant active in `out` and returns where its payload lives; the
  // payload is read straight into it.
  void* payload = u.emplace(out, static_cast<std::size_t>(i));
  if (!payload) return Error::Unexpected;
  if (Error e = read_value(src, *u.variants[static_cast<std::size_t>(i)].type, payload, arena, options);
      e != Error::None)
    return e;
  Token close;
  if (Error e = src.next(close); e != Error::None) return e;
  // A union object holds exactly one member: {"a": 1, "b": 2} fails here on the second key.
  if (close.kind != TokenKind::ObjectEnd) return Error::UnexpectedToken;  // a second member
  return Error::None;
}

Error read_list(TokenSource& src, const TypeDesc& t, void* out, base::Arena& arena,
                const ReadOptions& options) noexcept {
  Token open;
  if (Error e = src.next(open); e != Error::None) return e;
  if (open.kind != TokenKind::ArrayBegin) return Error::UnexpectedToken;
  const TypeDesc& elem = *t.inner;
  Growing items;
  std::size_t count = 0;
  for (;;) {
    auto kind = src.peek();
    if (!kind) return kind.error();
    if (*kind == TokenKind::ArrayEnd) {
      (void)src.next();
      break;
    }
    unsigned char* slot = items.extend(elem.size);
    if (!slot) return Error::OutOfMemory;
    // Each slot is constructed before reading so that members absent from the element's text keep
    // their defaults.
    elem.construct(slot);
    if (Error e = read_value(src, elem, slot, arena, options); e != Error::None) return e;
    ++count;
  }
  // The arena block is sized only now, once the count is known.
  auto mem = action::alloc_list(t, arena, count);
  if (!mem) return mem.error();
  // Described values are plain bytes: the arena copy is the value.
  if (count) std::memcpy(*mem, items.data(), count * elem.size);
  action::set_list(t, out, *mem, count);
  return Error::None;
}

}  // namespace

Result<std::string_view> read_text(TokenSource& src, base::Arena& arena, bool nul_terminated,
                                   const ReadOptions& options) noexcept {
  Token t;
  if (Error e = src.next(t); e != Error::None) return fail(e);
  if (t.kind == TokenKind::String) {
    // A plain string token can be handed out as its own view; an escaped token, a NUL-terminated
    // field or copy_all_texts takes an arena copy instead.
    if (!nul_terminated && !t.escaped && !options.copy_all_texts) return t.text;
    return arena.dup(t.text);
  }
  // A text may also be written as an array of byte values, gathered and then copied to the arena.
  if (t.kind != TokenKind::ArrayBegin) return fail(Error::UnexpectedToken);
  Growing bytes;
  if (Error e = read_bytes_array(src, bytes); e != Error::None) return fail(e);
  return arena.dup(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

Error read_value(TokenSource& src, const TypeDesc& t, void* out, base::Arena& arena,
                 const ReadOptions& options) noexcept {
  switch (t.kind) {
    case Kind::Optional: {
      auto kind = src.peek();
      if (!kind) return kind.error();
      // null clears the optional; any other token makes it hold a value, read as the inner type.
      if (*kind == TokenKind::Null) {
        (void)src.next();
        t.optional->reset(out);
        return Error::None;
      }
      return read_value(src, *t.inner, t.optional->emplace(out), arena, options);
    }
    case Kind::Bool: {
      Token tok;
      if (Error e = src.next(tok); e != Error::None) return e;
      if (tok.kind != TokenKind::True && tok.kind != TokenKind::False) return Error::UnexpectedToken;
      action::write_bool(t, out, tok.kind == TokenKind::True);
      return Error::None;
    }
    case Kind::Int: {
      Token tok;
      if (Error e = src.next(tok); e != Error::None) return e;
      if (!is_scalar_text(tok)) return Error::UnexpectedToken;
      // Bounds come from the field descriptor, so "300" into an 8-bit unsigned field is Overflow
      // from parse_int; a refusal by write_int is reported as Overflow too.
      auto v = parse_int(tok.text, action::int_min(t), action::int_max(t));
      if (!v) return v.error();
      return action::write_int(t, out, *v) ? Error::None : Error::Overflow;
    }
    case Kind::Float: {
      Token tok;
      if (Error e = src.next(tok); e != Error::None) return e;
      if (!is_scalar_text(tok)) return Error::UnexpectedToken;
      // Every Float field is parsed at 32-bit width before write_float stores it.
      auto v = parse_f32(tok.text);
      if (!v) return v.error();
      action::write_float(t, out, *v);
      return Error::None;
    }
    case Kind::Enum: {
      Token tok;
      if (Error e = src.next(tok); e != Error::None) return e;
      if (!is_scalar_text(tok)) return Error::UnexpectedToken;
      // An enum field without a descriptor cannot match any text, so it reports the same error as
      // an unknown tag.
      if (!t.enum_desc) return Error::InvalidEnumTag;
      auto v = action::enum_from_text(*t.enum_desc, tok.text);
      // A number must name a declared option and write_enum must accept it; either failure is
      // InvalidEnumTag.
      if (!v || !action::write_enum(t, out, *v)) return Error::InvalidEnumTag;
      return Error::None;
    }
    case Kind::Text: {
      auto text = read_text(src, arena, t.nul_terminated, options);
      if (!text) return text.error();
      action::write_text(t, out, *text);
      return Error::None;
    }
    // clang-format off
    case Kind::List: return read_list(src, t, out, arena, options);
    case Kind::Record: return read_record(src, t, out, arena, options);
    case Kind::Union: return read_union(src, t, out, arena, options);
      // clang-format on
  }
  return Error::Unexpected;
}

Error read_document(std::string_view text, const TypeDesc& t, void* out, base::Arena& arena,
                    const ReadOptions& options) noexcept {
  ScanOptions scan;
  scan.max_value_len = text.size();
  TokenSource src(text, scan);
  // Defaults go in first so that fields the text leaves out keep them; on an error `out` may hold
  // a partly read value.
  action::construct_default(t, out);
  if (Error e = read_value(src, t, out, arena, options); e != Error::None) return e;
  Token end;
  if (Error e = src.next(end); e != Error::None) return e;
  // Any token after the value other than End makes the whole read SyntaxError.
  return end.kind == TokenKind::End ? Error::None : Error::SyntaxError;
}

}  // namespace keywren::json
