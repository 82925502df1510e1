/*
 * Serializes a described value to compact JSON in an arena-backed buffer. write_value walks the
 * TypeDesc recursively, writing records as objects in field order and lists as arrays. It routes
 * every string through put_string, which escapes it. write_request is the entry point: it wraps
 * the buffer and turns any failed step into WriteFailed. The text it returns lives as long as the
 * arena.
 */
#include "ptsl/request_writer.hpp"

#include <charconv>
#include <cstring>

namespace keywren::ptsl {

using action::Kind;
using action::TypeDesc;

bool RequestBuffer::put(std::string_view bytes) noexcept {
  // Growth starts at 128 bytes, or at the current capacity, and doubles until the bytes fit. For
  // example, with cap_ 0 and 300 bytes, cap goes 128, 256, 512. Doubling stops with false once cap
  // passes a quarter of size_t's range, so it cannot wrap.
  if (bytes.size() > cap_ - len_) {
    std::size_t cap = cap_ ? cap_ : 128;
    while (cap - len_ < bytes.size()) {
      if (cap > (~std::size_t{0} >> 2)) return false;
      cap *= 2;
    }
    char* fresh = static_cast<char*>(arena_.allocate(cap, 1));
    if (!fresh) return false;
    // The old block is not released here; only the filled part is carried over.
    if (len_) std::memcpy(fresh, data_, len_);
    data_ = fresh;
    cap_ = cap;
  }
  // Skipping the empty case keeps memcpy from being given a null data_ when nothing has been
  // allocated yet.
  if (!bytes.empty()) std::memcpy(data_ + len_, bytes.data(), bytes.size());
  len_ += bytes.size();
  return true;
}

bool RequestBuffer::put_string(std::string_view text) noexcept {
  static constexpr char kHex[] = "0123456789abcdef";
  if (!put('"')) return false;
  // Bytes from run up to the next escaped byte are flushed in one put, not one byte at a time.
  std::size_t run = 0;  // start of the bytes copied as they are
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    if (!put(text.substr(run, i - run))) return false;
    run = i + 1;
    char esc[6] = {'\\', 0, 0, 0, 0, 0};
    std::size_t n = 2;
    switch (c) {
      case '"': esc[1] = '"'; break;
      case '\\': esc[1] = '\\'; break;
      case '\b': esc[1] = 'b'; break;
      case '\f': esc[1] = 'f'; break;
      case '\n': esc[1] = 'n'; break;
      case '\r': esc[1] = 'r'; break;
      case '\t': esc[1] = 't'; break;
      default:
        esc[1] = 'u';
        esc[2] = '0';
        esc[3] = '0';
        esc[4] = kHex[c >> 4];
        esc[5] = kHex[c & 15];
        n = 6;
    }
    if (!put(std::string_view(esc, n))) return false;
  }
  return put(text.substr(run)) && put('"');
}

namespace {

bool write_value(RequestBuffer& out, const TypeDesc& t, const void* p) noexcept;

bool write_record(RequestBuffer& out, const TypeDesc& t, const void* p) noexcept {
  if (!out.put('{')) return false;
  bool first = true;
  for (const action::FieldDesc& f : t.record->fields) {
    const void* v = f.at_const(p);
    // An absent optional drops the whole member, key included, so the first flag is not cleared
    // and no stray comma follows.
    if (f.type->kind == Kind::Optional && !f.type->optional->has(v)) continue;
    if (!first && !out.put(',')) return false;
    first = false;
    if (!out.put_string(f.name) || !out.put(':') || !write_value(out, *f.type, v)) return false;
  }
  return out.put('}');
}

bool write_value(RequestBuffer& out, const TypeDesc& t, const void* p) noexcept {
  switch (t.kind) {
    case Kind::Bool: return out.put(action::read_bool(t, p) ? std::string_view("true") : std::string_view("false"));
    case Kind::Int: {
      // 24 bytes hold the longest int64, "-9223372036854775808" at 20 characters, so to_chars
      // cannot run short.
      char digits[24];
      const std::int64_t v = action::read_int(t, p);
      // Unsigned fields are at most 32 bits wide here, so the int64 holds them unsigned.
      auto r = std::to_chars(digits, digits + sizeof digits, v);
      return out.put(std::string_view(digits, static_cast<std::size_t>(r.ptr - digits)));
    }
    case Kind::Text: return out.put_string(action::read_text(t, p));
    case Kind::Enum: {
      const std::string_view name = action::enum_name(*t.enum_desc, action::read_enum(t, p));
      // A number with no name in its enum family yields an empty name, and the write fails.
      return !name.empty() && out.put_string(name);
    }
    case Kind::Optional: {
      const void* inner = t.optional->get(p);
      return inner && write_value(out, *t.inner, inner);
    }
    case Kind::List: {
      const action::ListView list = action::get_list(t, p);
      if (!out.put('[')) return false;
      const auto* bytes = static_cast<const unsigned char*>(list.data);
      for (std::size_t i = 0; i < list.count; ++i) {
        if (i && !out.put(',')) return false;
        // Elements sit back to back, each the inner type's size apart.
        if (!write_value(out, *t.inner, bytes + i * t.inner->size)) return false;
      }
      return out.put(']');
    }
    case Kind::Record: return write_record(out, t, p);
    case Kind::Float:
    case Kind::Union: return false;  // no request holds one
  }
  return false;
}

}  // namespace

// write_value stops at the first failed put or unwritable value. The partial text is discarded as
// WriteFailed.
Result<std::string_view> write_request(base::Arena& arena, const TypeDesc& type, const void* value) noexcept {
  RequestBuffer out(arena);
  if (!write_value(out, type, value)) return fail(Error::WriteFailed);
  return out.text();
}

}  // namespace keywren::ptsl
