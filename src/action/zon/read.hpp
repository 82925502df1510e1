#pragma once
// The typed ZON reader: one walker over the type descriptors (action/descriptor.hpp)
// maps plain ZON values (zon.hpp) onto any described type — the Action tree, the
// Hotkey records. Readers of different types differ only in their descriptors.
//
// Forms, by kind (every refusal is ParseZon, a failed allocation OutOfMemory):
//   union     a record literal with exactly one field, named after a variant; its value
//             is the payload. An enum literal (even one naming a variant), `.{}` and two
//             or more fields are refused: no variant is without payload.
//   record    a record literal (fields in any order) or `.{}`; a field not written keeps
//             its declared default; a required field not written, and a name that is no
//             field (unless `skip_unknown_fields`), are refused.
//   enum      an enum literal naming an option exactly; never a number or a string.
//   optional  `null` gives absent; anything else is read as the inner type.
//   bool      `true` or `false`.
//   int       a whole number in range: integer, character, or float literal with no
//             fraction.
//   float     any number, a character, `inf`, `-inf`, `nan`.
//   text      a string, `.{}` (empty) or a list of byte values; always copied from the
//             arena, with a zero byte after it.
//   list      a list literal, or `.{}` for the empty list.
// The first refusal ends the read. What was taken from the arena before it stays there:
// a caller that must give it back reads into an arena of its own and drops it.
#include <optional>

#include "action/action.hpp"
#include "action/descriptor.hpp"
#include "action/zon/zon.hpp"
#include "base/arena.hpp"
#include "base/error.hpp"

namespace keywren::zon {

struct ReadOptions {
  // A record field whose name the record does not declare is skipped instead of refused.
  // The configuration import leaves this off.
  bool skip_unknown_fields = false;
};

// One read: where results are allocated, the options, and where to note the byte
// offset of the first refusal (may be null).
struct Reader {
  base::Arena& arena;
  ReadOptions options{};
  Diagnostic* diag = nullptr;
};

// Reads `node` as a value of type `t` into `out` (t.size bytes aligned to t.align; it is
// constructed here, so it need not hold a value yet). Error::None on success.
Error read_value(const Reader& r, const action::TypeDesc& t, const Node& node, void* out) noexcept;

// Reads `node` as a value of any described type (action::type_of<T>() must exist).
template <class T>
Result<T> read_as(const Reader& r, const Node& node) noexcept {
  T value{};
  if (Error e = read_value(r, action::type_of<T>(), node, &value); e != Error::None) return fail(e);
  return value;
}

// One enum value: an enum literal naming an option exactly. Any other kind of value is
// WrongType (callers inside a record make it ParseZon); an unknown name is ParseZon.
Result<std::int64_t> read_enum(const action::EnumDesc& desc, const Node& node) noexcept;
Result<App> read_app(const Node& node) noexcept;
Result<event_tap::keys::Code> read_key(const Node& node) noexcept;

// The ZON reader of an optional Action (a `command` field): `null` is absent; anything
// else must be an Action.
Result<std::optional<action::Action>> read_optional_action(const Reader& r, const Node& node) noexcept;

// One Action.
Result<action::Action> read_action(const Reader& r, const Node& node) noexcept;

}  // namespace keywren::zon
