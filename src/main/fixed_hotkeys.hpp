#pragma once
// Namespace keywren::macos::carbon, after the dotted names `macos.carbon.*`: the two fixed
// global hotkeys. Each types a stored text, then Return, into whatever has the keyboard focus.
// They are not in the hotkey list and keep working while the keyboard hotkeys are off.
//
// The texts live in the platform's secret store under "typed_text_1" and "typed_text_2" and are
// never written anywhere by the daemon. Nothing is stored with them at first: an absent or
// empty setting types nothing at all.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/error.hpp"

namespace keywren::macos::carbon {

struct FixedHotkey {
  std::uint32_t id;
  std::uint32_t keycode;
  std::uint32_t modifiers;  // Carbon mask
  const char* setting;      // the secret store name of its text
};

// Return with Command, Option and Control; Return with Command, Shift and Option.
extern const std::array<FixedHotkey, 2> kFixedHotkeys;

struct KeyPress {
  std::uint16_t keycode;
  bool shift;
  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

// The presses of one character on a US keyboard; nothing for a character outside the table
// (letters, digits, space and the printable ASCII punctuation).
std::optional<KeyPress> us_key_press(char c) noexcept;

// The presses that type `text` and then Return; InvalidCharacter when a character has no key.
Result<std::vector<KeyPress>> presses_for_text(std::string_view text);

// Installs the handler and registers both rows (start-up). Results are not looked at: a
// combination another program holds simply never fires.
void register_fixed_hotkeys() noexcept;

// The hotkey callback: id 1 types the first setting, id 2 the second, any other id nothing.
void on_hotkey(std::uint32_t id) noexcept;

void pw1() noexcept;
void pw2() noexcept;

}  // namespace keywren::macos::carbon
