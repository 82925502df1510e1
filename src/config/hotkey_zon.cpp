#include "config/hotkey_zon.hpp"

namespace keywren::config {

Result<Hotkey> read_hotkey_zon(const zon::Reader& r, const zon::Node& element) noexcept {
  if (element.kind != zon::Kind::Record && element.kind != zon::Kind::Empty) {
    if (r.diag) r.diag->offset = element.offset;
    return fail(Error::WrongType);
  }
  Hotkey entry;
  if (Error e = zon::read_value(r, hotkey_type(), element, &entry); e != Error::None) return fail(e);
  return entry;
}

Result<Modifier> read_modifier_zon(const zon::Node& node) noexcept {
  Result<std::int64_t> v = zon::read_enum(Modifier_desc, node);
  if (!v) return fail(v.error());
  return static_cast<Modifier>(*v);
}

Result<MidiMessage> read_midi_message_zon(const zon::Node& node) noexcept {
  Result<std::int64_t> v = zon::read_enum(MidiMessage_desc, node);
  if (!v) return fail(v.error());
  return static_cast<MidiMessage>(*v);
}

Result<std::span<const Hotkey>> read_hotkeys_zon(std::string_view text, base::Arena& arena,
                                                 zon::Diagnostic* diag) noexcept {
  // The tree is only needed while typing: every text read from it is copied into `arena`.
  // One chunk holds the tree of a usual file (it takes two to three times the text).
  base::Arena tree_arena(text.size() < (24u << 10) ? (64u << 10) : text.size() * 3);
  Result<zon::Node> root = zon::parse(text, tree_arena, diag);
  if (!root) return fail(root.error());
  if (root->kind == zon::Kind::Empty) return std::span<const Hotkey>();
  if (root->kind != zon::Kind::List) {
    if (diag) diag->offset = root->offset;
    return fail(Error::ParseZon);
  }
  Result<std::span<Hotkey>> entries = arena.alloc_array<Hotkey>(root->count);
  if (!entries) return fail(entries.error());
  const zon::Reader reader{arena, {}, diag};
  for (std::size_t i = 0; i < root->count; ++i) {
    const zon::Node& element = root->items[i];
    if (element.kind != zon::Kind::Record && element.kind != zon::Kind::Empty) {
      if (diag) diag->offset = element.offset;
      return fail(Error::ParseZon);  // what the entry reader calls WrongType
    }
    if (Error e = zon::read_value(reader, hotkey_type(), element, &(*entries)[i]); e != Error::None) return fail(e);
  }
  return std::span<const Hotkey>(*entries);
}

}  // namespace keywren::config
