// The indented JSON export: one descriptor walk, laid out by the writer's position
// (start, first item, next item, after a key).
#include <cmath>

#include "action/json/escape.hpp"
#include "base/utf8.hpp"
#include "config/export_numbers.hpp"
#include "config/export_writer.hpp"

namespace keywren::config {
namespace {

using action::Kind;
using action::TypeDesc;

class JsonExport {
 public:
  explicit JsonExport(const Output& out) noexcept : out_(out) {}

  Error value(const TypeDesc& t, const void* p) noexcept {
    switch (t.kind) {
      case Kind::Bool: return scalar(action::read_bool(t, p) ? "true" : "false");
      case Kind::Int: {
        char buf[detail::kNumberBufferSize];
        return scalar(detail::integer_text(action::read_int(t, p), buf));
      }
      case Kind::Float: return float_value(action::read_float(t, p));
      case Kind::Text: return text(action::read_text(t, p));
      case Kind::Enum: {
        const std::int64_t v = action::read_enum(t, p);
        const std::string_view name = action::enum_name(*t.enum_desc, v);
        if (name.empty()) {  // not a declared member: the number still reads back
          char buf[detail::kNumberBufferSize];
          return scalar(detail::integer_text(v, buf));
        }
        return string(name);
      }
      case Kind::Optional:
        if (const void* inner = t.optional->get(p)) return value(*t.inner, inner);
        return scalar("null");
      case Kind::List: {
        const action::ListView l = action::get_list(t, p);
        if (Error e = open('['); e != Error::None) return e;
        const auto* data = static_cast<const unsigned char*>(l.data);
        for (std::size_t i = 0; i < l.count; ++i)
          if (Error e = value(*t.inner, data + i * t.inner->size); e != Error::None) return e;
        return close(']');
      }
      case Kind::Record: {
        if (Error e = open('{'); e != Error::None) return e;
        for (const action::FieldDesc& f : t.record->fields) {
          const void* field = f.at_const(p);
          // An absent optional is left out when absence is its default; one whose default is
          // a value (or that has none) is written as null, so it reads back absent.
          if (f.nullable && !f.type->optional->has(field) && action::is_default(f, p)) continue;
          if (Error e = key(f.name); e != Error::None) return e;
          if (Error e = value(*f.type, field); e != Error::None) return e;
        }
        return close('}');
      }
      case Kind::Union: {
        const action::UnionDesc& u = *t.union_desc;
        const action::VariantDesc& v = u.variants[u.active(p)];
        if (Error e = open('{'); e != Error::None) return e;
        if (Error e = key(v.name); e != Error::None) return e;
        if (Error e = value(*v.type, u.payload(p)); e != Error::None) return e;
        return close('}');
      }
    }
    return Error::Unexpected;
  }

 private:
  enum class Position { Start, First, Next, Value };

  Error put(std::string_view bytes) noexcept { return out_.put(bytes); }

  Error newline_indent() noexcept { return out_.newline_indent(depth_); }

  // What comes before a value or a key, by position.
  Error before() noexcept {
    switch (position_) {
      case Position::Start: return Error::None;
      case Position::First: return newline_indent();
      case Position::Next:
        if (Error e = put(","); e != Error::None) return e;
        return newline_indent();
      case Position::Value: return put(": ");
    }
    return Error::None;
  }

  Error scalar(std::string_view text) noexcept {
    if (Error e = before(); e != Error::None) return e;
    if (Error e = put(text); e != Error::None) return e;
    position_ = Position::Next;
    return Error::None;
  }

  Error open(char bracket) noexcept {
    if (Error e = before(); e != Error::None) return e;
    if (Error e = put({&bracket, 1}); e != Error::None) return e;
    ++depth_;
    position_ = Position::First;
    return Error::None;
  }

  Error close(char bracket) noexcept {
    --depth_;
    if (position_ == Position::Next)
      if (Error e = newline_indent(); e != Error::None) return e;
    if (Error e = put({&bracket, 1}); e != Error::None) return e;
    position_ = Position::Next;
    return Error::None;
  }

  Error key(std::string_view name) noexcept {
    if (Error e = before(); e != Error::None) return e;
    if (Error e = quoted(name); e != Error::None) return e;
    position_ = Position::Value;
    return Error::None;
  }

  Error string(std::string_view text) noexcept {
    if (Error e = before(); e != Error::None) return e;
    if (Error e = quoted(text); e != Error::None) return e;
    position_ = Position::Next;
    return Error::None;
  }

  // A text that is not UTF-8 cannot be a JSON string: it goes out as its byte values,
  // which the text rule reads back unchanged.
  Error text(std::string_view bytes) noexcept {
    if (base::is_utf8(bytes)) return string(bytes);
    if (Error e = open('['); e != Error::None) return e;
    for (unsigned char c : bytes) {
      char buf[detail::kNumberBufferSize];
      if (Error e = scalar(detail::integer_text(c, buf)); e != Error::None) return e;
    }
    return close(']');
  }

  // JSON has no infinities or NaN; the float rule reads these strings back as them.
  Error float_value(float v) noexcept {
    if (std::isnan(v)) return string(std::signbit(v) ? "-nan" : "nan");
    if (std::isinf(v)) return string(v < 0 ? "-inf" : "inf");
    char buf[detail::kNumberBufferSize];
    return scalar(detail::positional_text(static_cast<double>(v), buf));
  }

  // Texts reach here as UTF-8 (see text()), names are ours: bytes from 0x80 up go out as
  // they are.
  Error quoted(std::string_view text) noexcept {
    Error failed = Error::None;
    json::write_quoted(text, json::NonUtf8::Copy, [&](std::string_view bytes) {
      failed = put(bytes);
      return failed == Error::None;
    });
    return failed;
  }

  const Output& out_;
  std::uint32_t depth_ = 0;
  Position position_ = Position::Start;
};

}  // namespace

Error write_json_value(const action::TypeDesc& type, const void* value, const Output& out) noexcept {
  JsonExport w(out);
  return w.value(type, value);
}

Error write_json_export(std::span<const Hotkey> entries, const Output& out) noexcept {
  return write_json_value(hotkey_list_type(), &entries, out);
}

}  // namespace keywren::config
