/*
 * Walks a type descriptor and a parsed ZON node side by side, writing the typed value into memory
 * the caller provides. read_into dispatches on the descriptor's kind. Scalars go through the
 * typing helpers and are stored with the descriptor's write functions. Records, unions and lists
 * recurse into read_into for each field, payload or element. A failure goes through refuse, which
 * notes the node's offset, and callers above return the error unchanged, so the noted offset is
 * the innermost one.
 */
#include "action/zon/read.hpp"

#include <cstdint>

#include "action/zon/typing.hpp"

namespace keywren::zon {
namespace {

using action::Kind;
using action::TypeDesc;

// Notes where the read was refused; called only where a refusal is found, so the
// innermost place wins.
Error refuse(const Reader& r, std::uint32_t offset, Error e = Error::ParseZon) noexcept {
  if (r.diag) r.diag->offset = offset;
  return e;
}

// Turns a failed typing result into a refusal at `n` and keeps the result's own error, so an
// OutOfMemory from an arena copy is not turned into ParseZon.
template <class T>
Error refuse_if(const Reader& r, const Node& n, const Result<T>& res) noexcept {
  return res ? Error::None : refuse(r, n.offset, res.error());
}

// Declared ahead because records, unions and lists recurse into it for their parts.
Error read_into(const Reader& r, const TypeDesc& t, const Node& n, void* out) noexcept;

// Names are compared by length and first byte before the bytes: most candidates differ there.
bool same_name(std::string_view a, std::string_view b) noexcept {
  return a.size() == b.size() && (a.empty() || (a[0] == b[0] && a == b));
}

// Searches in declaration order, so the index returned also indexes rec.fields and the seen
// bitmap; -1 when no field has the name.
int field_index(const action::RecordDesc& rec, std::string_view name) noexcept {
  for (std::size_t i = 0; i < rec.fields.size(); ++i)
    if (same_name(rec.fields[i].name, name)) return static_cast<int>(i);
  return -1;
}

int variant_index(const action::UnionDesc& u, std::string_view name) noexcept {
  for (std::size_t i = 0; i < u.variants.size(); ++i)
    if (same_name(u.variants[i].name, name)) return static_cast<int>(i);
  return -1;
}

std::optional<std::int64_t> option_value(const action::EnumDesc& d, std::string_view name) noexcept {
  for (const action::EnumValue& v : d.values)
    if (same_name(v.name, name)) return v.value;
  return std::nullopt;
}

// Constructs the record first so every field not written holds its declared default. Each written
// field is then read in place at fd.at(out), and at the end each required field must have been
// marked seen.
Error read_record(const Reader& r, const TypeDesc& t, const Node& n, void* out) noexcept {
  Result<std::span<const Field>> fields = to_fields(n);
  if (!fields) return refuse(r, n.offset);
  t.construct(out);
  const action::RecordDesc& rec = *t.record;
  constexpr std::size_t kMaxFields = 256;  // no described record comes near
  // One bit per field index, in four words for 256 fields: field 70 sets bit 6 of seen[1]. Fields
  // at index 256 or beyond get no bit and are handled as unknown.
  std::uint64_t seen[kMaxFields / 64] = {};
  for (const Field& f : *fields) {
    int i = field_index(rec, f.name());
    if (i < 0 || static_cast<std::size_t>(i) >= kMaxFields) {
      // With skipping on, an unknown field's value is never typed, so any plain value there is
      // accepted.
      if (r.options.skip_unknown_fields) continue;
      return refuse(r, f.offset);
    }
    const action::FieldDesc& fd = rec.fields[static_cast<std::size_t>(i)];
    // A name given twice was refused by the notation already.
    seen[i / 64] |= std::uint64_t{1} << (i % 64);
    if (Error e = read_into(r, *fd.type, f.value, fd.at(out)); e != Error::None) return e;
  }
  // Runs only after all written fields, so field order in the text does not matter; a missing
  // required field is reported at the record's own offset.
  for (std::size_t i = 0; i < rec.fields.size() && i < kMaxFields; ++i)
    if (rec.fields[i].required && !(seen[i / 64] >> (i % 64) & 1)) return refuse(r, n.offset);
  return Error::None;
}

Error read_union(const Reader& r, const TypeDesc& t, const Node& n, void* out) noexcept {
  // `.{}` is Kind::Empty and an enum literal is Kind::Enum, so both fail the Record test.
  if (n.kind != zon::Kind::Record || n.count != 1) return refuse(r, n.offset);
  const Field& f = n.record()[0];
  const action::UnionDesc& u = *t.union_desc;
  int i = variant_index(u, f.name());
  if (i < 0) return refuse(r, f.offset);
  // emplace switches `out` to variant i and returns where its payload lives, and the payload is
  // read there.
  void* payload = u.emplace(out, static_cast<std::size_t>(i));
  return read_into(r, *u.variants[static_cast<std::size_t>(i)].type, f.value, payload);
}

Error read_list(const Reader& r, const TypeDesc& t, const Node& n, void* out) noexcept {
  Result<std::span<const Node>> elems = to_elements(n);
  if (!elems) return refuse(r, n.offset);
  // Storage for all elements is taken up front, t.inner->size bytes apart: element 3 of 8-byte
  // elements starts at byte 24.
  Result<void*> data = action::alloc_list(t, r.arena, elems->size());
  if (!data) return refuse(r, n.offset, data.error());
  auto* bytes = static_cast<unsigned char*>(*data);
  const std::size_t stride = t.inner->size;
  for (std::size_t k = 0; k < elems->size(); ++k)
    if (Error e = read_into(r, *t.inner, (*elems)[k], bytes + k * stride); e != Error::None) return e;
  // Attached only after every element is read, so a refusal leaves `out` with its earlier list
  // while the arena keeps the storage.
  action::set_list(t, out, *data, elems->size());
  return Error::None;
}

Error read_into(const Reader& r, const TypeDesc& t, const Node& n, void* out) noexcept {
  switch (t.kind) {
    case Kind::Optional: {
      // Only `null` means absent; any other node, `.{}` included, is read as the inner type into
      // storage the optional emplaces.
      if (n.kind == zon::Kind::Null) {
        t.optional->reset(out);
        return Error::None;
      }
      return read_into(r, *t.inner, n, t.optional->emplace(out));
    }
    case Kind::Bool: {
      Result<bool> v = to_bool(n);
      if (!v) return refuse(r, n.offset);
      action::write_bool(t, out, *v);
      return Error::None;
    }
    case Kind::Int: {
      // to_integer checks the type's bounds, write_int may still refuse the value, and both
      // refusals are noted at this node.
      Result<std::int64_t> v = to_integer(n, action::int_min(t), action::int_max(t));
      if (!v || !action::write_int(t, out, *v)) return refuse(r, n.offset);
      return Error::None;
    }
    case Kind::Float: {
      Result<float> v = to_f32(n);
      if (Error e = refuse_if(r, n, v); e != Error::None) return e;
      action::write_float(t, out, *v);
      return Error::None;
    }
    case Kind::Text: {
      Result<std::string_view> v = to_text(n, r.arena);
      if (Error e = refuse_if(r, n, v); e != Error::None) return e;
      action::write_text(t, out, *v);
      return Error::None;
    }
    case Kind::Enum: {
      Result<std::string_view> name = to_enum_name(n);
      if (!name) return refuse(r, n.offset);
      std::optional<std::int64_t> v = option_value(*t.enum_desc, *name);
      if (!v || !action::write_enum(t, out, *v)) return refuse(r, n.offset);
      return Error::None;
    }
    case Kind::Record:
      return read_record(r, t, n, out);
    case Kind::Union:
      return read_union(r, t, n, out);
    case Kind::List:
      return read_list(r, t, n, out);
  }
  return refuse(r, n.offset);
}

}  // namespace

// Constructed before reading, so `out` is a constructed object even when an error is returned
// partway.
Error read_value(const Reader& r, const action::TypeDesc& t, const Node& node, void* out) noexcept {
  t.construct(out);
  return read_into(r, t, node, out);
}

Result<std::int64_t> read_enum(const action::EnumDesc& desc, const Node& node) noexcept {
  // No diagnostic offset is noted by these readers: they take no Reader.
  if (node.kind != zon::Kind::Enum) return fail(Error::WrongType);
  std::optional<std::int64_t> v = option_value(desc, node.str());
  if (!v) return fail(Error::ParseZon);
  return *v;
}

Result<App> read_app(const Node& node) noexcept {
  Result<std::int64_t> v = read_enum(App_desc, node);
  if (!v) return fail(v.error());
  return static_cast<App>(*v);
}

Result<event_tap::keys::Code> read_key(const Node& node) noexcept {
  Result<std::int64_t> v = read_enum(event_tap::keys::Code_desc, node);
  if (!v) return fail(v.error());
  return static_cast<event_tap::keys::Code>(*v);
}

Result<action::Action> read_action(const Reader& r, const Node& node) noexcept {
  action::Action a;
  if (Error e = read_value(r, action::action_type(), node, &a); e != Error::None) return fail(e);
  return a;
}

Result<std::optional<action::Action>> read_optional_action(const Reader& r, const Node& node) noexcept {
  // Null is answered here without touching the reader or its arena; any other node must read as a
  // whole Action.
  if (node.kind == zon::Kind::Null) return std::optional<action::Action>();
  Result<action::Action> a = read_action(r, node);
  if (!a) return fail(a.error());
  return std::optional<action::Action>(*a);
}

}  // namespace keywren::zon
