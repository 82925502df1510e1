#pragma once
// Renders a described value as short text by walking its descriptor, so a test can state a
// whole record's expected value on one line: {a:1,b:"x",c:null,d:Name,e:["",""],f:<0>{}}.
// Unions render as <variant>payload.
#include <cstdio>
#include <string>

#include "action/descriptor.hpp"

namespace keywren::action::test {

inline void render(const TypeDesc& t, const void* p, std::string& out) {
  switch (t.kind) {
    // clang-format off
    case Kind::Bool: out += read_bool(t, p) ? "true" : "false"; return;
    case Kind::Int: out += std::to_string(read_int(t, p)); return;
    // clang-format on
    case Kind::Float: {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%g", static_cast<double>(read_float(t, p)));
      out += buf;
      return;
    }
    case Kind::Text:
      out += '"';
      out += read_text(t, p);
      out += '"';
      return;
    case Kind::Enum: {
      const std::int64_t v = read_enum(t, p);
      const std::string_view name = enum_name(*t.enum_desc, v);
      out += name.empty() ? "?" + std::to_string(v) : std::string(name);
      return;
    }
    case Kind::Optional:
      if (const void* inner = t.optional->get(p))
        render(*t.inner, inner, out);
      else
        out += "null";
      return;
    case Kind::List: {
      const ListView l = t.list->get(p);
      out += '[';
      for (std::size_t i = 0; i < l.count; ++i) {
        if (i) out += ',';
        render(*t.inner, static_cast<const unsigned char*>(l.data) + i * t.inner->size, out);
      }
      out += ']';
      return;
    }
    case Kind::Record: {
      out += '{';
      bool first = true;
      for (const FieldDesc& f : t.record->fields) {
        if (!first) out += ',';
        first = false;
        out += f.name;
        out += ':';
        render(*f.type, f.at_const(p), out);
      }
      out += '}';
      return;
    }
    case Kind::Union: {
      const std::size_t i = t.union_desc->active(p);
      out += '<';
      out += t.union_desc->variants[i].name;
      out += '>';
      render(*t.union_desc->variants[i].type, t.union_desc->payload(p), out);
      return;
    }
  }
}

inline std::string render(const TypeDesc& t, const void* p) {
  std::string s;
  render(t, p, s);
  return s;
}

// Renders the default value of a type, made through its descriptor.
inline std::string render_default(const TypeDesc& t) {
  alignas(std::max_align_t) unsigned char mem[4096];
  if (t.size > sizeof mem) return "too big";
  construct_default(t, mem);
  return render(t, mem);
}

// Visits every type reachable from `t` once per use (depth first, declared order).
template <class Fn>
void walk(const TypeDesc& t, Fn&& fn) {
  fn(t);
  switch (t.kind) {
    case Kind::Record:
      for (const FieldDesc& f : t.record->fields) walk(*f.type, fn);
      return;
    case Kind::Union:
      for (const VariantDesc& v : t.union_desc->variants) walk(*v.type, fn);
      return;
    case Kind::List:
    // clang-format off
    case Kind::Optional: walk(*t.inner, fn); return;
    default: return;
      // clang-format on
  }
}

}  // namespace keywren::action::test
