#include "action/schema.hpp"

#include "action/action.hpp"

namespace keywren::action {
namespace {

// Every variant, field and option name is letters, digits and '_', so no escaping is needed.
void put_name(std::string_view name, std::string& out) {
  out += '"';
  out += name;
  out += '"';
}

}  // namespace

void write_schema_node(const TypeDesc& type, std::string& out) {
  switch (type.kind) {
    case Kind::Union: {
      out += R"({"kind":"union","variants":[)";
      bool first = true;
      for (const VariantDesc& v : type.union_desc->variants) {
        if (!first) out += ',';
        first = false;
        out += R"({"name":)";
        put_name(v.name, out);
        out += R"(,"schema":)";
        write_schema_node(*v.type, out);
        out += '}';
      }
      out += "]}";
      return;
    }
    case Kind::Record: {
      out += R"({"kind":"struct","fields":[)";
      bool first = true;
      for (const FieldDesc& f : type.record->fields) {
        if (!first) out += ',';
        first = false;
        out += R"({"name":)";
        put_name(f.name, out);
        out += f.required ? R"(,"required":true,"schema":)" : R"(,"required":false,"schema":)";
        write_schema_node(*f.type, out);
        out += '}';
      }
      out += "]}";
      return;
    }
    case Kind::Enum: {
      out += R"({"kind":"enum","options":[)";
      bool first = true;
      for (const EnumValue& v : type.enum_desc->values) {
        if (!first) out += ',';
        first = false;
        put_name(v.name, out);
      }
      out += "]}";
      return;
    }
    case Kind::List:
      out += R"({"kind":"array","schema":)";
      write_schema_node(*type.inner, out);
      out += '}';
      return;
    case Kind::Optional: write_schema_node(*type.inner, out); return;
    case Kind::Int: out += R"({"kind":"int"})"; return;
    case Kind::Float: out += R"({"kind":"float"})"; return;
    case Kind::Bool: out += R"({"kind":"bool"})"; return;
    case Kind::Text: out += R"({"kind":"string"})"; return;
  }
}

std::string_view action_schema() noexcept {
  static const std::string text = [] {
    std::string s;
    s.reserve(1 << 16);
    write_schema_node(action_type(), s);
    return s;
  }();
  return text;
}

}  // namespace keywren::action
