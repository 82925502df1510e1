/*
 * Reads hotkey configuration from JSON through the shared descriptor-driven reader.
 * read_hotkey_json hands the Hotkey descriptor to json::read_value. read_hotkeys_json runs it over
 * a top-level array, gathering entries in a heap buffer and then copying them into the arena in
 * one block. The member readers look up the member's descriptor in the Hotkey record by name, so a
 * member read alone parses exactly as it would inside an entry. The enum readers take one string
 * or number token and map it through enum_from_text; every reader stops at the first error.
 */
#include "config/hotkey_json.hpp"

#include <cstdlib>
#include <cstring>

#include "action/enum_text.hpp"

namespace keywren::config {
namespace {

// Finds the named field in the Hotkey record descriptor and returns its type; callers pass only
// names of Hotkey members described in hotkey_desc.cpp.
const action::TypeDesc& field_type(std::string_view name) noexcept {
  const action::RecordDesc& rec = *hotkey_type().record;
  return *rec.fields[static_cast<std::size_t>(action::find_field(rec, name))].type;
}

// Reads one value of the Hotkey member `name`'s type into a T.
template <class T>
Result<T> read_member(std::string_view name, json::TokenSource& src, base::Arena& arena,
                      action::JsonReadOptions options) noexcept {
  T value{};
  // read_value writes through an untyped pointer, so T must match the described field type, e.g.
  // "modifiers" is read into an optional span of Modifier, as Hotkey.modifiers is described.
  if (Error e = json::read_value(src, field_type(name), &value, arena, options); e != Error::None) return fail(e);
  return value;
}

Result<std::int64_t> read_enum(json::TokenSource& src, const action::EnumDesc& desc) noexcept {
  auto t = src.next();
  if (!t) return fail(t.error());
  // Exactly one token is consumed; null, arrays and objects are refused here before any name
  // lookup, so a bad shape never reports InvalidEnumTag.
  if (t->kind != json::TokenKind::String && t->kind != json::TokenKind::Number) return fail(Error::UnexpectedToken);
  auto v = action::enum_from_text(desc, t->text);
  if (!v) return fail(Error::InvalidEnumTag);
  return *v;
}

}  // namespace

Result<Hotkey> read_hotkey_json(json::TokenSource& src, base::Arena& arena, action::JsonReadOptions options) noexcept {
  Hotkey entry{};
  if (Error e = json::read_value(src, hotkey_type(), &entry, arena, options); e != Error::None) return fail(e);
  return entry;
}

Result<std::span<const Hotkey>> read_hotkeys_json(std::string_view text, base::Arena& arena,
                                                  action::JsonReadOptions options) noexcept {
  // No token can be longer than the whole text, so capping values at text.size() means nothing in
  // the file is refused for length alone.
  json::ScanOptions scan;
  scan.max_value_len = text.size();
  json::TokenSource src(text, scan);
  auto open = src.next();
  if (!open) return fail(open.error());
  if (open->kind != json::TokenKind::ArrayBegin) return fail(Error::UnexpectedToken);

  // Entries gather on the heap until the count is known, then move to the arena whole.
  Hotkey* items = nullptr;
  // Release holds a reference to items, so it frees whatever realloc last returned, on error paths
  // and after the final copy alike.
  std::size_t count = 0, cap = 0;
  struct Release {
    Hotkey*& p;
    ~Release() { std::free(p); }
  } release{items};
  for (;;) {
    // Peeking leaves the entry's opening token for read_hotkey_json to consume.
    auto kind = src.peek();
    if (!kind) return fail(kind.error());
    if (*kind == json::TokenKind::ArrayEnd) break;
    auto entry = read_hotkey_json(src, arena, options);
    if (!entry) return fail(entry.error());
    if (count == cap) {
      // Capacity runs 16, 32, 64 and so on, so the 17th entry grows the buffer to 32 slots; when
      // realloc fails the old block stays in items and Release frees it.
      cap = cap ? cap * 2 : 16;
      void* grown = std::realloc(static_cast<void*>(items), cap * sizeof(Hotkey));
      if (!grown) return fail(Error::OutOfMemory);
      items = static_cast<Hotkey*>(grown);
    }
    // Hotkey is trivially copyable, so a byte copy into the raw heap slot is enough.
    std::memcpy(static_cast<void*>(items + count), &*entry, sizeof(Hotkey));
    ++count;
  }
  (void)src.next();  // the ']'
  auto end = src.next();
  if (!end) return fail(end.error());
  // Anything after the closing bracket except the end of input is refused, e.g. "[] 1" gives
  // SyntaxError.
  if (end->kind != json::TokenKind::End) return fail(Error::SyntaxError);

  auto list = arena.alloc_array<Hotkey>(count);
  if (!list) return fail(list.error());
  // At zero entries items is still null, so the copy is skipped.
  if (count) std::memcpy(static_cast<void*>(list->data()), items, count * sizeof(Hotkey));
  return std::span<const Hotkey>(list->data(), count);
}

// Each member reader reuses the entry's own field descriptor, so a member read alone keeps the
// entry's rules.
Result<std::optional<std::span<const Modifier>>> read_modifiers_json(json::TokenSource& src, base::Arena& arena,
                                                                     action::JsonReadOptions options) noexcept {
  return read_member<std::optional<std::span<const Modifier>>>("modifiers", src, arena, options);
}

Result<std::optional<std::span<const App>>> read_apps_json(json::TokenSource& src, base::Arena& arena,
                                                           action::JsonReadOptions options) noexcept {
  return read_member<std::optional<std::span<const App>>>("apps", src, arena, options);
}

Result<std::optional<MidiTrigger>> read_midi_json(json::TokenSource& src, base::Arena& arena,
                                                  action::JsonReadOptions options) noexcept {
  return read_member<std::optional<MidiTrigger>>("midi", src, arena, options);
}

Result<std::optional<Multitap>> read_multitap_json(json::TokenSource& src, base::Arena& arena,
                                                   action::JsonReadOptions options) noexcept {
  return read_member<std::optional<Multitap>>("multitap", src, arena, options);
}

// The enum readers share read_enum and cast its 64-bit value back to the enum type.
Result<MidiMessage> read_midi_message_json(json::TokenSource& src) noexcept {
  auto v = read_enum(src, MidiMessage_desc);
  if (!v) return fail(v.error());
  return static_cast<MidiMessage>(*v);
}

Result<event_tap::keys::Code> read_key_json(json::TokenSource& src) noexcept {
  auto v = read_enum(src, event_tap::keys::Code_desc);
  if (!v) return fail(v.error());
  return static_cast<event_tap::keys::Code>(*v);
}

Result<App> read_app_json(json::TokenSource& src) noexcept {
  auto v = read_enum(src, App_desc);
  if (!v) return fail(v.error());
  return static_cast<App>(*v);
}

}  // namespace keywren::config
