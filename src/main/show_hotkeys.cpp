/*
 * Builds the rows of the hotkey list window from the list in use. For each entry, key_text,
 * mods_text and apps_text turn its trigger and filters into NUL-terminated texts copied into the
 * caller's arena, and show_hotkeys hands the row array to show_hotkey_window. A key trigger shows
 * its key text and modifier symbols, and a MIDI trigger shows its note number and message name. An
 * entry with neither shows the em dash and an empty modifier text. Any null text ends the build
 * with OutOfMemory before the window is called.
 */
#include "main/show_hotkeys.hpp"

#include <charconv>
#include <string_view>

#include "action/apps.hpp"
#include "action/key_codes.hpp"
#include "config/hotkey.hpp"
#include "event_tap/process_state.hpp"
#include "macos/platform_bridge/hotkey_window.h"

namespace keywren::macos::actions {
namespace {

constexpr std::string_view kNone = "—";  // em dash: no trigger, no name
constexpr std::string_view kGlobal = "global";
constexpr std::string_view kAppSeparator = ", ";

// A NUL-terminated copy of its own; null when memory runs out.
const char* copy(base::Arena& arena, std::string_view text) noexcept {
  auto dup = arena.dup(text);
  return dup ? dup->data() : nullptr;
}

const char* key_text(const config::Hotkey& entry, base::Arena& arena) noexcept {
  if (entry.key) return copy(arena, event_tap::keys::key_display_text(*entry.key));
  if (entry.midi) {
    char digits[4];
    const auto end = std::to_chars(digits, digits + sizeof digits, entry.midi->note).ptr;
    return copy(arena, std::string_view(digits, static_cast<std::size_t>(end - digits)));
  }
  return copy(arena, kNone);
}

// The modifier symbols in the system's order: control, option, shift, command.
const char* mods_text(const config::Hotkey& entry, base::Arena& arena) noexcept {
  if (entry.key) {
    const ModifierFlags flags = modifier_flags(entry.modifiers);
    // Each symbol is three bytes of UTF-8, so twelve bytes hold all four.
    char text[4 * 3];
    std::size_t len = 0;
    auto put = [&](bool on, std::string_view symbol) {
      if (!on) return;
      symbol.copy(text + len, symbol.size());
      len += symbol.size();
    };
    put(flags.control, "⌃");
    put(flags.option, "⌥");
    put(flags.shift, "⇧");
    put(flags.command, "⌘");
    return copy(arena, std::string_view(text, len));
  }
  if (entry.midi) return copy(arena, action::enum_name(MidiMessage_desc, static_cast<std::int64_t>(entry.midi->msg)));
  return copy(arena, "");
}

const char* apps_text(const config::Hotkey& entry, base::Arena& arena) noexcept {
  // An entry with no application filter, or an empty one, shows as global.
  if (!entry.apps || entry.apps->empty()) return copy(arena, kGlobal);
  std::size_t size = 0;
  for (App app : *entry.apps) size += app_display_name(app).size() + kAppSeparator.size();
  // Takes back the separator counted after the last name. For example, names of 5 and 7 bytes give
  // 5+2+7+2-2 = 14, plus one byte for the NUL.
  size -= kAppSeparator.size();
  auto buf = arena.alloc_array<char>(size + 1);
  if (!buf) return nullptr;
  char* out = buf->data();
  for (std::size_t i = 0; i < entry.apps->size(); ++i) {
    if (i) out += kAppSeparator.copy(out, kAppSeparator.size());
    const std::string_view name = app_display_name((*entry.apps)[i]);
    out += name.copy(out, name.size());
  }
  *out = '\0';
  return buf->data();
}

}  // namespace

Error show_hotkeys(base::Arena& arena) noexcept {
  const std::span<const config::Hotkey> list = event_tap::active_hotkeys();
  if (list.empty()) {
    show_hotkey_window(nullptr, 0);
    return Error::None;
  }
  auto rows = arena.alloc_array<HotkeyRow>(list.size());
  if (!rows) return Error::OutOfMemory;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const config::Hotkey& entry = list[i];
    HotkeyRow& row = (*rows)[i];
    row.key = key_text(entry, arena);
    // Each text is built only when the one before it succeeded, so a null name stands for a
    // failure at any of the four steps.
    row.mods = row.key ? mods_text(entry, arena) : nullptr;
    row.apps = row.mods ? apps_text(entry, arena) : nullptr;
    row.name = row.apps ? copy(arena, entry.name ? *entry.name : kNone) : nullptr;
    if (!row.name) return Error::OutOfMemory;
  }
  show_hotkey_window(rows->data(), rows->size());
  return Error::None;
}

}  // namespace keywren::macos::actions
