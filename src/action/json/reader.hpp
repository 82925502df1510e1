#pragma once
// The typed JSON reader: one walker over the type descriptors (action/descriptor.hpp) reads
// every configuration type — the Action tree, the Hotkey records, DAW replies described the
// same way. Readers of different types differ only in their descriptors; readers of
// different uses differ only in their options.
//
// Forms, by kind:
//   union     an object with exactly one member, named after a variant; its value is the
//             payload. Not an object, `{}`, a second member: UnexpectedToken. A name that is
//             no variant: UnknownField, whatever the options say.
//   record    an object; members by field name in any order; a missing member keeps its
//             default, a missing required one is MissingField; a member given twice is
//             DuplicateField (before its value is read); a name that is no field is
//             UnknownField, or skipped whole with `ignore_unknown_fields`.
//   enum      a string or number: an option name, else the option's integer value
//             (never "-0", nor a text with '.', 'e', 'E'): else InvalidEnumTag.
//   optional  null gives absent; anything else is read as the inner type.
//   bool      true or false only.
//   int       a number or a string holding one (json/numbers.hpp).
//   float     a number or a string holding a float text (json/numbers.hpp).
//   text      a string (its decoded bytes), or an array of byte values 0..255 (always copied).
//             NUL-terminated texts are always copied with a zero byte after them; other texts
//             are views of the input unless the string held escapes or `copy_all_texts` is set.
//   list      an array, elements in order; `[]` is an empty list.
// Any other JSON kind is UnexpectedToken. The first failure ends the read; what was taken
// from the arena before it stays there (callers drop the arena or live with it).
#include <string_view>

#include "action/descriptor.hpp"
#include "action/json/token_source.hpp"
#include "base/arena.hpp"
#include "base/error.hpp"

namespace keywren::json {

struct ReadOptions {
  // true: a record member that names no field is skipped with its whole value (the control
  // socket); false: it fails with UnknownField (the configuration file).
  bool ignore_unknown_fields = false;
  // true: every text is copied into the arena, so nothing refers into the input (the control
  // socket, whose request buffer goes away); false: plain texts may be views of the input.
  bool copy_all_texts = false;
};

// Reads one value of type `t` at the source's position into `out`, which must already hold
// a value of that type (a default from construct_default, or what an optional's or a
// union's emplace made). Error::None on success.
Error read_value(TokenSource& src, const action::TypeDesc& t, void* out, base::Arena& arena,
                 const ReadOptions& options) noexcept;

// Reads one whole JSON text as a value of type `t`: exactly one value, then only whitespace.
// `out` is constructed with the type's default first. The longest value allowed is the
// length of the text. An empty or blank text is UnexpectedToken (no value where one is due).
Error read_document(std::string_view text, const action::TypeDesc& t, void* out, base::Arena& arena,
                    const ReadOptions& options) noexcept;

// Reads one text by the text rule (string, or array of byte values) — for readers written
// by hand next to described records.
Result<std::string_view> read_text(TokenSource& src, base::Arena& arena, bool nul_terminated,
                                   const ReadOptions& options) noexcept;

}  // namespace keywren::json
