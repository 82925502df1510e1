#pragma once
// Type descriptors: the one description of the Action tree and of the Hotkey records.
// The JSON and ZON readers, both export writers and the schema text walk these tables;
// a special case is a flag here, never a copy of a walker.
//
// How a reader walks a value (everything is a `void*` plus its `const TypeDesc&`):
//   - Roots: `action::action_type()` (action/action.hpp) and `config::hotkey_type()`
//     (config/hotkey.hpp); `type_of<T>()` gives the descriptor of any described C++ type.
//   - Make a default value in place: `construct_default(type, mem)`; `mem` holds `type.size`
//     bytes aligned to `type.align`. A record gets every declared default, an optional is
//     absent, a union holds its first variant. Every described type is trivially copyable
//     and trivially destructible: copy with memcpy, never destroy.
//   - Record (Kind::Record): `type.record->fields`, in declared order. A key names a field
//     when `find_field(*type.record, key)` >= 0; `field.at(rec)` is the field's address, and
//     `*field.type` says how to read or write it. Fields not written keep what
//     construct_default put there (the declared default); a field with `required` set that
//     was not written is MissingField. `field.nullable` (the field's type is an Optional)
//     says `null` is accepted. `field.default_value` points at the declared default (null
//     when required); `is_default(field, rec)` lets a writer leave defaults out.
//   - Union (Kind::Union): `find_variant(*type.union_desc, key)` >= 0 names a variant;
//     `void* p = type.union_desc->emplace(u, i)` makes variant i active with a default
//     payload and returns the payload's address (its type: `variants[i].type`).
//     Writers: `type.union_desc->active(u)` is the index, `payload(u)` the address.
//   - Optional (Kind::Optional): `type.optional->emplace(p)` makes it present with the inner
//     type's default and returns the inner value's address (type `*type.inner`);
//     `reset(p)` makes it absent; `has(p)` and `get(p)` read it.
//   - Enum (Kind::Enum): names and values in `*type.enum_desc`, declared order. Values are
//     not always positions (key codes, marker colours): always go through the table.
//     `write_enum(type, p, value)` / `read_enum(type, p)`.
//   - Int (Kind::Int): `bits` and `is_signed`; `write_int(type, p, v)` is false when v is out
//     of range (nothing written); `read_int`. Float (Kind::Float, 32 bits): write/read_float.
//     Bool: write/read_bool.
//   - Text (Kind::Text): `write_text(type, p, bytes)`. When `type.nul_terminated` the bytes
//     MUST be followed by a zero byte (copy them with Arena::dup); otherwise the view may point
//     into the input. `read_text` gives the bytes (without the zero byte).
//   - List (Kind::List): element type `*type.inner`, stride `type.inner->size`.
//     `alloc_list(type, arena, n)` gives n default elements from the arena (or OutOfMemory);
//     fill them, then `set_list(type, p, data, n)`. Writers: `get_list(type, p)`.
//   - Equality (writers that leave defaults out, tests): `values_equal(type, a, b)`;
//     `values_identical` compares floats by their bits (round trips, fuzz checks).
//   - Flags that look alike but differ: `required` (must be written) and `nullable` (accepts
//     null) are independent — a TapItem's `name` is both. An optional whose default is a
//     present value (`spot_as_region` true, `fade_preset` "JQ Default") has three states.
// Describing more records the same way (DAW replies, ...): see action/describe.hpp.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "action/enum_desc.hpp"
#include "base/arena.hpp"
#include "base/error.hpp"

namespace keywren::action {

// A NUL-terminated text: `len` bytes at `ptr`, followed by one zero byte that `len` does not
// count, so it can be handed to the platform bridge as a C string (an action's text through
// c_string below, which refuses a zero byte inside). Held by reference.
struct ZText {
  const char* ptr = "";
  std::size_t len = 0;

  constexpr ZText() noexcept = default;
  template <std::size_t N>
  constexpr ZText(const char (&literal)[N]) noexcept : ptr(literal), len(N - 1) {}
  // `text` must be followed by a zero byte (Arena::dup gives such texts).
  static constexpr ZText terminated(std::string_view text) noexcept {
    ZText z;
    z.ptr = text.data() ? text.data() : "";
    z.len = text.size();
    return z;
  }
  constexpr std::string_view view() const noexcept { return {ptr, len}; }
  constexpr const char* c_str() const noexcept { return ptr; }
  friend constexpr bool operator==(ZText a, ZText b) noexcept { return a.view() == b.view(); }
};

// An action's text as a C string for the desktop. The desktop reads up to the first zero byte:
// a text holding one would be cut there and the part before it acted on, so it is refused.
inline Result<const char*> c_string(ZText text) noexcept {
  if (text.view().find('\0') != std::string_view::npos) return fail(Error::InvalidCharacter);
  return text.c_str();
}
// An absent text is a null pointer.
inline Result<const char*> c_string(const std::optional<ZText>& text) noexcept {
  if (!text) return nullptr;
  return c_string(*text);
}
// The texts one call hands over, all or none, so that nothing runs when one of them is refused.
template <class... Texts>
Result<std::array<const char*, sizeof...(Texts)>> c_strings(const Texts&... texts) noexcept {
  const Result<const char*> each[] = {c_string(texts)...};
  std::array<const char*, sizeof...(Texts)> out{};
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (!each[i]) return fail(each[i].error());
    out[i] = *each[i];
  }
  return out;
}

// A plain text (not NUL-terminated) is a std::string_view; a list is a std::span<const T>.

enum class Kind : std::uint8_t { Bool, Int, Float, Text, Enum, Record, Union, List, Optional };

struct TypeDesc;
struct RecordDesc;
struct UnionDesc;

struct FieldDesc {
  std::string_view name;  // the configuration key, exactly
  const TypeDesc* type;
  std::size_t offset;         // from the start of the record
  bool required;              // no default: must be written
  bool nullable;              // the type is an Optional: `null` makes it absent
  const void* default_value;  // the declared default (inside the record's default value); null when required
  void* (*at)(void* record) noexcept;
  const void* (*at_const)(const void* record) noexcept;
};

struct RecordDesc {
  std::string_view name;              // dotted type name, e.g. "protools.edit.between_markers"
  std::span<const FieldDesc> fields;  // declared order; empty for records without fields
};

struct VariantDesc {
  std::string_view name;  // the variant name, exactly
  const TypeDesc* type;   // the payload's type
};

struct UnionDesc {
  std::string_view name;                  // dotted type name, e.g. "protools.menu"
  std::span<const VariantDesc> variants;  // declared order; the index is the tag
  std::size_t (*active)(const void* u) noexcept;
  void* (*emplace)(void* u, std::size_t index) noexcept;  // default payload of that variant
  const void* (*payload)(const void* u) noexcept;
  void* (*payload_mut)(void* u) noexcept;
};

struct OptionalOps {
  bool (*has)(const void* p) noexcept;
  const void* (*get)(const void* p) noexcept;  // null when absent
  void* (*emplace)(void* p) noexcept;          // present, default inner value; returns it
  void (*reset)(void* p) noexcept;             // absent
};

struct ListView {
  const void* data;
  std::size_t count;
};

struct ListOps {
  ListView (*get)(const void* p) noexcept;
  void (*set)(void* p, const void* data, std::size_t count) noexcept;
};

struct TypeDesc {
  Kind kind;
  std::uint8_t bits;            // Int, Float, Enum: width of the stored value
  bool is_signed;               // Int, Enum
  bool nul_terminated;          // Text: ZText (always copied, zero byte after) vs std::string_view
  std::uint32_t size;           // sizeof the C++ object
  std::uint32_t align;          // alignof the C++ object
  std::string_view name;        // records, unions: the dotted type name; else the kind ("enum": see enum_desc->name)
  const EnumDesc* enum_desc;    // Enum
  const RecordDesc* record;     // Record
  const UnionDesc* union_desc;  // Union
  const TypeDesc* inner;        // List element, Optional inner
  const OptionalOps* optional;  // Optional
  const ListOps* list;          // List
  void (*construct)(void* mem) noexcept;  // default value in place
};

// Described C++ type -> its descriptor (defined for every type of the two trees).
template <class T>
const TypeDesc& type_of() noexcept;

// --- walking helpers (descriptor.cpp) ---

// Field or variant index by exact name, -1 when none.
int find_field(const RecordDesc& r, std::string_view name) noexcept;
int find_variant(const UnionDesc& u, std::string_view name) noexcept;

inline void construct_default(const TypeDesc& t, void* mem) noexcept { t.construct(mem); }

bool read_bool(const TypeDesc& t, const void* p) noexcept;
void write_bool(const TypeDesc& t, void* p, bool v) noexcept;

std::int64_t int_min(const TypeDesc& t) noexcept;
std::int64_t int_max(const TypeDesc& t) noexcept;  // unsigned 64 is not used by the trees
std::int64_t read_int(const TypeDesc& t, const void* p) noexcept;
bool write_int(const TypeDesc& t, void* p, std::int64_t v) noexcept;  // false: out of range

float read_float(const TypeDesc& t, const void* p) noexcept;
void write_float(const TypeDesc& t, void* p, float v) noexcept;

std::string_view read_text(const TypeDesc& t, const void* p) noexcept;
// For a NUL-terminated text, `v` must be followed by a zero byte.
void write_text(const TypeDesc& t, void* p, std::string_view v) noexcept;

std::int64_t read_enum(const TypeDesc& t, const void* p) noexcept;
// False (nothing written) when `v` is not a declared value of the enum.
bool write_enum(const TypeDesc& t, void* p, std::int64_t v) noexcept;

// n default elements of the list's element type, from the arena.
Result<void*> alloc_list(const TypeDesc& list_type, base::Arena& arena, std::size_t n) noexcept;
inline void set_list(const TypeDesc& t, void* p, const void* data, std::size_t n) noexcept { t.list->set(p, data, n); }
inline ListView get_list(const TypeDesc& t, const void* p) noexcept { return t.list->get(p); }

// Deep equality by the descriptor: numbers by value (-0.0 equals 0.0, a NaN equals nothing),
// texts by bytes, lists element by element, optionals when both absent or both equal.
bool values_equal(const TypeDesc& t, const void* a, const void* b) noexcept;
// The same, but floats by their bits: a NaN equals the same NaN, -0.0 does not equal 0.0
// (checks that a value read, written and read again comes back unchanged).
bool values_identical(const TypeDesc& t, const void* a, const void* b) noexcept;
// True when the field holds its declared default (never for a required field).
bool is_default(const FieldDesc& f, const void* record) noexcept;

}  // namespace keywren::action
