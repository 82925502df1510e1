/*
 * Turns a type descriptor tree into the compact JSON schema text by a recursive walk.
 * write_schema_node runs schema_node over one TypeDesc into a json::Writer and appends the
 * finished text. action_schema builds the text for action_type() once and then hands out views of
 * it. Each descriptor kind maps to one node form, and an Optional writes its inner node unchanged.
 * A writer error is rethrown as std::bad_alloc before anything is appended to the output.
 */
#include "action/schema.hpp"

#include <new>

#include "action/action.hpp"
#include "action/json/writer.hpp"

namespace keywren::action {
namespace {

// Recurses once per nested type, so the output depth follows the descriptor tree, and a type used
// in two places is written out twice.
void schema_node(json::Writer& w, const TypeDesc& type) {
  switch (type.kind) {
    case Kind::Union:
      w.begin_object().member("kind", "union").key("variants").begin_array();
      for (const VariantDesc& v : type.union_desc->variants) {
        w.begin_object().member("name", v.name).key("schema");
        schema_node(w, *v.type);
        w.end_object();
      }
      w.end_array().end_object();
      return;
    case Kind::Record:
      w.begin_object().member("kind", "struct").key("fields").begin_array();
      for (const FieldDesc& f : type.record->fields) {
        w.begin_object().member("name", f.name).member("required", f.required).key("schema");
        schema_node(w, *f.type);
        w.end_object();
      }
      w.end_array().end_object();
      return;
    case Kind::Enum:
      w.begin_object().member("kind", "enum").key("options").begin_array();
      for (const EnumValue& v : type.enum_desc->values) w.string(v.name);
      w.end_array().end_object();
      return;
    case Kind::List:
      w.begin_object().member("kind", "array").key("schema");
      schema_node(w, *type.inner);
      w.end_object();
      return;
    // clang-format off
    case Kind::Optional: schema_node(w, *type.inner); return;
    case Kind::Int: w.begin_object().member("kind", "int").end_object(); return;
    case Kind::Float: w.begin_object().member("kind", "float").end_object(); return;
    case Kind::Bool: w.begin_object().member("kind", "bool").end_object(); return;
    case Kind::Text: w.begin_object().member("kind", "string").end_object(); return;
      // clang-format on
  }
}

}  // namespace

void write_schema_node(const TypeDesc& type, std::string& out) {
  json::Writer w;
  schema_node(w, type);
  if (w.error() != Error::None) throw std::bad_alloc();  // as the string itself would
  out += w.text();
}

std::string_view action_schema() noexcept {
  // The local static is initialized once, on the first call, and C++ makes that initialization
  // thread-safe; the 65536 bytes reserved up front hold the text as it is appended.
  static const std::string text = [] {
    std::string s;
    s.reserve(1 << 16);
    write_schema_node(action_type(), s);
    return s;
  }();
  return text;
}

}  // namespace keywren::action
