// The ZON export: one descriptor walk. Records, lists and unions are all ".{ ... }"
// containers whose layout follows from the number of items they will hold: three or more
// take one line per item, one or two stay on the line, and a list of one item has no
// inner spaces. Fields equal to their declared defaults are left out before a record is
// opened, so they count for nothing.
#include <cmath>

#include "action/json/number_text.hpp"
#include "config/export_writer.hpp"

namespace keywren::config {
namespace {

using action::Kind;
using action::TypeDesc;

bool is_plain_identifier(std::string_view name) noexcept {
  if (name.empty()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    if (!letter && (i == 0 || c < '0' || c > '9')) return false;
  }
  return true;
}

class ZonExport {
 public:
  explicit ZonExport(const Output& out) noexcept : out_(out) {}

  Error value(const TypeDesc& t, const void* p) noexcept {
    switch (t.kind) {
      case Kind::Bool:
        return put(action::read_bool(t, p) ? "true" : "false");
      case Kind::Int: {
        char buf[json::kNumberBufferSize];
        return put(json::integer_text(action::read_int(t, p), buf));
      }
      // clang-format off
      case Kind::Float: return float_value(action::read_float(t, p));
      case Kind::Text: return string(action::read_text(t, p));
      // clang-format on
      case Kind::Enum: {
        const std::int64_t v = action::read_enum(t, p);
        const std::string_view name = action::enum_name(*t.enum_desc, v);
        if (name.empty()) {  // not a declared member; no reader takes a number here
          char buf[json::kNumberBufferSize];
          return put(json::integer_text(v, buf));
        }
        if (Error e = put("."); e != Error::None) return e;
        return name_text(name);
      }
      case Kind::Optional:
        if (const void* inner = t.optional->get(p)) return value(*t.inner, inner);
        return put("null");
      case Kind::List: {
        const action::ListView l = action::get_list(t, p);
        Container c = open(l.count, /*list=*/true);
        if (c.error != Error::None) return c.error;
        const auto* data = static_cast<const unsigned char*>(l.data);
        for (std::size_t i = 0; i < l.count; ++i) {
          if (Error e = item(c); e != Error::None) return e;
          if (Error e = value(*t.inner, data + i * t.inner->size); e != Error::None) return e;
        }
        return close(c);
      }
      case Kind::Record: {
        std::size_t count = 0;
        for (const action::FieldDesc& f : t.record->fields) count += !action::is_default(f, p);
        Container c = open(count, /*list=*/false);
        if (c.error != Error::None) return c.error;
        for (const action::FieldDesc& f : t.record->fields) {
          if (action::is_default(f, p)) continue;
          if (Error e = field(c, f.name); e != Error::None) return e;
          if (Error e = value(*f.type, f.at_const(p)); e != Error::None) return e;
        }
        return close(c);
      }
      case Kind::Union: {
        // A record of one field: the variant, holding its payload.
        const action::UnionDesc& u = *t.union_desc;
        const action::VariantDesc& v = u.variants[u.active(p)];
        Container c = open(1, /*list=*/false);
        if (c.error != Error::None) return c.error;
        if (Error e = field(c, v.name); e != Error::None) return e;
        if (Error e = value(*v.type, u.payload(p)); e != Error::None) return e;
        return close(c);
      }
    }
    return Error::Unexpected;
  }

 private:
  struct Container {
    bool multi_line = false;
    bool tight = false;  // a list of exactly one item
    bool has_item = false;
    Error error = Error::None;
  };

  Error put(std::string_view bytes) noexcept { return out_.put(bytes); }

  Error newline_indent() noexcept { return out_.newline_indent(level_); }

  Container open(std::size_t count, bool list) noexcept {
    Container c;
    c.multi_line = count > 2;
    c.tight = list && count == 1;
    if (c.multi_line && level_ < 255) ++level_;
    c.error = put(".{");
    return c;
  }

  Error item(Container& c) noexcept {
    if (c.has_item)
      if (Error e = put(","); e != Error::None) return e;
    c.has_item = true;
    if (c.multi_line) return newline_indent();
    if (!c.tight) return put(" ");
    return Error::None;
  }

  Error field(Container& c, std::string_view name) noexcept {
    if (Error e = item(c); e != Error::None) return e;
    if (Error e = put("."); e != Error::None) return e;
    if (Error e = name_text(name); e != Error::None) return e;
    return put(" = ");
  }

  Error close(Container& c) noexcept {
    if (c.multi_line && level_ > 0) --level_;
    if (c.has_item) {
      if (c.multi_line) {
        if (Error e = put(","); e != Error::None) return e;
        if (Error e = newline_indent(); e != Error::None) return e;
      } else if (!c.tight) {
        if (Error e = put(" "); e != Error::None) return e;
      }
    }
    return put("}");
  }

  // A name after "." (enum member or field): bare when it is a plain identifier, else quoted.
  Error name_text(std::string_view name) noexcept {
    if (is_plain_identifier(name)) return put(name);
    if (Error e = put("@"); e != Error::None) return e;
    return string(name);
  }

  Error float_value(float v) noexcept {
    if (std::isnan(v)) return put("nan");
    if (std::isinf(v)) return put(v < 0 ? "-inf" : "inf");
    if (v == 0 && std::signbit(v)) return put("-0.0");  // "-0" would be refused by the reader
    char buf[json::kNumberBufferSize];
    return put(json::positional_text(v, buf));
  }

  // A string literal; bytes from 0x80 up are copied as they are.
  Error string(std::string_view text) noexcept {
    static constexpr char kHex[] = "0123456789abcdef";
    if (Error e = put("\""); e != Error::None) return e;
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c >= 0x20 && c != 0x7F && c != '"' && c != '\\') continue;
      if (Error e = put(text.substr(run, i - run)); e != Error::None) return e;
      run = i + 1;
      char x[4] = {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
      std::string_view esc{x, 4};
      switch (c) {
        // clang-format off
        case '\t': esc = "\\t"; break;
        case '\n': esc = "\\n"; break;
        case '\r': esc = "\\r"; break;
        case '"': esc = "\\\""; break;
        case '\\': esc = "\\\\"; break;
        default: break;
          // clang-format on
      }
      if (Error e = put(esc); e != Error::None) return e;
    }
    if (Error e = put(text.substr(run)); e != Error::None) return e;
    return put("\"");
  }

  const Output& out_;
  std::uint8_t level_ = 0;  // open multi-line containers
};

}  // namespace

Error write_zon_value(const action::TypeDesc& type, const void* value, const Output& out) noexcept {
  ZonExport w(out);
  const Error e = w.value(type, value);
  return e == Error::None ? e : Error::WriteFailed;
}

Error write_zon_export(std::span<const Hotkey> entries, const Output& out) noexcept {
  return write_zon_value(hotkey_list_type(), &entries, out);
}

}  // namespace keywren::config
