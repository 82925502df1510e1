#pragma once
// Reading config.zon: a list literal (or `.{}`) of Hotkey entries, each read by the
// descriptor walker of the ZON notation with unknown fields refused.
#include <span>
#include <string_view>

#include "action/zon/read.hpp"
#include "action/zon/zon.hpp"
#include "base/arena.hpp"
#include "base/error.hpp"
#include "config/hotkey.hpp"

namespace keywren::config {

// One element of the top-level list: a record literal, or `.{}` for an entry with every
// field absent. Any other kind of value is WrongType (the list reader makes that
// ParseZon); a refusal inside the entry is ParseZon, no memory OutOfMemory.
Result<Hotkey> read_hotkey_zon(const zon::Reader& r, const zon::Node& element) noexcept;

// Single enum values, as the entry reader reads them: an enum literal naming a value.
// Any other kind of value is WrongType; an unknown name is ParseZon. (App and key codes:
// zon::read_app and zon::read_key.)
Result<Modifier> read_modifier_zon(const zon::Node& node) noexcept;
Result<MidiMessage> read_midi_message_zon(const zon::Node& node) noexcept;

// A whole config.zon text. The entries, their texts, lists and actions come from `arena`;
// nothing refers into `text`, and the parse tree lives only during the call. Every
// refusal is ParseZon; `diag`, when given, gets the byte offset of the first one.
Result<std::span<const Hotkey>> read_hotkeys_zon(std::string_view text, base::Arena& arena,
                                                 zon::Diagnostic* diag = nullptr) noexcept;

}  // namespace keywren::config
