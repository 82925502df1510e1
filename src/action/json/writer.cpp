#include "action/json/writer.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace keywren::json {
namespace {

// Same rules as the reader: no overlongs, no encoded surrogates, nothing above U+10FFFF.
int utf8_length(const unsigned char* p, const unsigned char* end) noexcept {
  const unsigned char c = p[0];
  int n;
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) n = 2;
  else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;
    else if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    else if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (end - p < n) return 0;
  for (int i = 1; i < n; ++i) {
    const unsigned char b = p[i];
    if (i == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return 0;
  }
  return n;
}

}  // namespace

Writer::~Writer() { std::free(data_); }

bool Writer::grow(std::size_t need) noexcept {
  if (error_ != Error::None) return false;
  if (len_ + need <= cap_) return true;
  std::size_t cap = cap_ ? cap_ * 2 : 256;
  while (cap < len_ + need) cap *= 2;
  char* fresh = static_cast<char*>(std::realloc(data_, cap));
  if (!fresh) {
    error_ = Error::OutOfMemory;
    return false;
  }
  data_ = fresh;
  cap_ = cap;
  return true;
}

void Writer::put(std::string_view bytes) noexcept {
  if (!grow(bytes.size())) return;
  std::memcpy(data_ + len_, bytes.data(), bytes.size());
  len_ += bytes.size();
}

void Writer::put(char c) noexcept {
  if (!grow(1)) return;
  data_[len_++] = c;
}

void Writer::before_value() noexcept {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (need_comma_) put(',');
}

Writer& Writer::begin_object() noexcept {
  before_value();
  put('{');
  ++depth_;
  need_comma_ = false;
  return *this;
}

Writer& Writer::end_object() noexcept {
  put('}');
  if (depth_) --depth_;
  need_comma_ = true;
  return *this;
}

Writer& Writer::begin_array() noexcept {
  before_value();
  put('[');
  ++depth_;
  need_comma_ = false;
  return *this;
}

Writer& Writer::end_array() noexcept {
  put(']');
  if (depth_) --depth_;
  need_comma_ = true;
  return *this;
}

Writer& Writer::key(std::string_view name) noexcept {
  if (need_comma_) put(',');
  put_escaped(name);
  put(':');
  after_key_ = true;
  need_comma_ = false;
  return *this;
}

Writer& Writer::string(std::string_view text) noexcept {
  before_value();
  put_escaped(text);
  need_comma_ = true;
  return *this;
}

Writer& Writer::integer(std::int64_t v) noexcept {
  before_value();
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  put(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
  need_comma_ = true;
  return *this;
}

Writer& Writer::unsigned_integer(std::uint64_t v) noexcept {
  before_value();
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  put(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
  need_comma_ = true;
  return *this;
}

Writer& Writer::number(double v) noexcept {
  if (!std::isfinite(v)) {
    if (error_ == Error::None) error_ = Error::InvalidNumber;  // JSON has no infinities
    return *this;
  }
  before_value();
  char buf[40];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  put(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
  need_comma_ = true;
  return *this;
}

Writer& Writer::number_f32(float v) noexcept {
  if (!std::isfinite(v)) {
    if (error_ == Error::None) error_ = Error::InvalidNumber;
    return *this;
  }
  before_value();
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  put(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
  need_comma_ = true;
  return *this;
}

Writer& Writer::boolean(bool v) noexcept {
  before_value();
  put(v ? std::string_view("true") : std::string_view("false"));
  need_comma_ = true;
  return *this;
}

Writer& Writer::null() noexcept {
  before_value();
  put(std::string_view("null"));
  need_comma_ = true;
  return *this;
}

Writer& Writer::raw(std::string_view json) noexcept {
  before_value();
  put(json);
  need_comma_ = true;
  return *this;
}

Result<std::string_view> Writer::finish(base::Arena& arena) const noexcept {
  if (error_ != Error::None) return fail(error_);
  if (depth_ != 0 || after_key_) return fail(Error::Unexpected);
  return arena.dup(text());
}

void Writer::put_escaped(std::string_view text) noexcept {
  static constexpr char kHex[] = "0123456789abcdef";
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  put('"');
  while (p < end) {
    const auto* run = p;
    while (p < end && *p >= 0x20 && *p < 0x80 && *p != '"' && *p != '\\') ++p;
    if (p > run) put(std::string_view(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run)));
    if (p == end) break;
    const unsigned char c = *p;
    if (c >= 0x80) {
      const int n = utf8_length(p, end);
      if (n == 0) {
        put(std::string_view("\xEF\xBF\xBD"));  // U+FFFD for a byte that is not UTF-8
        ++p;
      } else {
        put(std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n)));
        p += n;
      }
      continue;
    }
    ++p;
    switch (c) {
      case '"': put(std::string_view("\\\"")); break;
      case '\\': put(std::string_view("\\\\")); break;
      case '\b': put(std::string_view("\\b")); break;
      case '\f': put(std::string_view("\\f")); break;
      case '\n': put(std::string_view("\\n")); break;
      case '\r': put(std::string_view("\\r")); break;
      case '\t': put(std::string_view("\\t")); break;
      default: {
        const char u[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
        put(std::string_view(u, 6));
      }
    }
  }
  put('"');
}

}  // namespace keywren::json

#include "action/descriptor.hpp"

namespace keywren::json {

void write_value(Writer& w, const action::TypeDesc& t, const void* value) noexcept {
  using action::Kind;
  switch (t.kind) {
    case Kind::Bool: w.boolean(action::read_bool(t, value)); return;
    case Kind::Int: w.integer(action::read_int(t, value)); return;
    case Kind::Float: {
      const float f = action::read_float(t, value);
      // JSON numbers hold no infinity or NaN; the float rule reads these strings back.
      if (std::isnan(f)) w.string("nan");
      else if (std::isinf(f)) w.string(f > 0 ? "inf" : "-inf");
      else w.number_f32(f);
      return;
    }
    case Kind::Text: {
      // Texts need not be UTF-8; one that is not keeps its bytes as an array of numbers.
      const std::string_view text = action::read_text(t, value);
      const auto* p = reinterpret_cast<const unsigned char*>(text.data());
      const auto* end = p + text.size();
      bool utf8 = true;
      while (p < end && utf8) {
        if (*p < 0x80) {
          ++p;
        } else if (const int n = utf8_length(p, end); n > 0) {
          p += n;
        } else {
          utf8 = false;
        }
      }
      if (utf8) {
        w.string(text);
      } else {
        w.begin_array();
        for (unsigned char c : text) w.integer(c);
        w.end_array();
      }
      return;
    }
    case Kind::Enum: {
      const std::int64_t v = action::read_enum(t, value);
      const std::string_view name = t.enum_desc ? action::enum_name(*t.enum_desc, v) : std::string_view{};
      if (name.empty()) w.integer(v);  // not a declared value: keep the number
      else w.string(name);
      return;
    }
    case Kind::Optional: {
      const void* inner = t.optional->get(value);
      if (inner) write_value(w, *t.inner, inner);
      else w.null();
      return;
    }
    case Kind::List: {
      const action::ListView list = action::get_list(t, value);
      const auto* bytes = static_cast<const unsigned char*>(list.data);
      w.begin_array();
      for (std::size_t i = 0; i < list.count; ++i) write_value(w, *t.inner, bytes + i * t.inner->size);
      w.end_array();
      return;
    }
    case Kind::Record:
      w.begin_object();
      for (const action::FieldDesc& f : t.record->fields) {
        const void* field = f.at_const(value);
        if (f.type->kind == Kind::Optional && !f.type->optional->has(field)) {
          // Absent is left out, unless leaving it out would read back as a present default.
          const bool default_present = f.default_value && f.type->optional->has(f.default_value);
          if (!default_present) continue;
          w.key(f.name).null();
          continue;
        }
        w.key(f.name);
        write_value(w, *f.type, field);
      }
      w.end_object();
      return;
    case Kind::Union: {
      const action::UnionDesc& u = *t.union_desc;
      const std::size_t i = u.active(value);
      w.begin_object().key(u.variants[i].name);
      write_value(w, *u.variants[i].type, u.payload(value));
      w.end_object();
      return;
    }
  }
}

}  // namespace keywren::json
