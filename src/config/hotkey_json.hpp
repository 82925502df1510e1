#pragma once
// Reading config.json: one JSON array of Hotkey objects, by the JSON form every
// configuration type shares (action/json/reader.hpp). The import uses the configuration's
// options: unknown keys refused, repeated keys refused, plain texts left as views of the
// file text (which must then live as long as the entries).
//
// The readers of single members and enums are here too, for callers that read an entry's
// parts by hand; each takes the token source just before one value and consumes exactly it.
#include <optional>
#include <span>
#include <string_view>

#include "action/apps.hpp"
#include "action/json/action_json.hpp"
#include "action/json/token_source.hpp"
#include "action/key_codes.hpp"
#include "base/arena.hpp"
#include "base/error.hpp"
#include "config/hotkey.hpp"

namespace keywren::config {

// The configuration import's options.
inline constexpr action::JsonReadOptions kConfigJsonOptions{false, false};

// A whole config.json text: an array of entry objects, then only whitespace. `[]` is an
// empty list; an empty text is UnexpectedToken. Entries, lists and copied texts come from
// `arena`. The first failure ends the read with its error name.
Result<std::span<const Hotkey>> read_hotkeys_json(std::string_view text, base::Arena& arena,
                                                  action::JsonReadOptions options = kConfigJsonOptions) noexcept;

// One entry object.
Result<Hotkey> read_hotkey_json(json::TokenSource& src, base::Arena& arena, action::JsonReadOptions options) noexcept;

// Hotkey.modifiers and Hotkey.apps: null (absent) or an array of enum values.
Result<std::optional<std::span<const Modifier>>> read_modifiers_json(json::TokenSource& src, base::Arena& arena,
                                                                     action::JsonReadOptions options) noexcept;
Result<std::optional<std::span<const App>>> read_apps_json(json::TokenSource& src, base::Arena& arena,
                                                           action::JsonReadOptions options) noexcept;
// Hotkey.midi and Hotkey.multitap: null (absent) or an object.
Result<std::optional<MidiTrigger>> read_midi_json(json::TokenSource& src, base::Arena& arena,
                                                  action::JsonReadOptions options) noexcept;
Result<std::optional<Multitap>> read_multitap_json(json::TokenSource& src, base::Arena& arena,
                                                   action::JsonReadOptions options) noexcept;

// Single enum values: a string holding a declared name, else the value as a number or as a
// string of decimal digits. Not a string or number (null included): UnexpectedToken;
// anything else: InvalidEnumTag. Key names are tried before key codes, so 1 is the key "1".
Result<MidiMessage> read_midi_message_json(json::TokenSource& src) noexcept;
Result<event_tap::keys::Code> read_key_json(json::TokenSource& src) noexcept;
Result<App> read_app_json(json::TokenSource& src) noexcept;

}  // namespace keywren::config
