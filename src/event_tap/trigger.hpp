#pragma once
// What the matcher compares against the hotkey list: a key-down or a MIDI message.
#include <cstdint>
#include <optional>
#include <variant>

#include "config/hotkey.hpp"

namespace keywren::event_tap {

struct KeyTrigger {
  std::optional<std::uint16_t> key;  // present only for one of the known key codes
  bool cmd = false;
  bool opt = false;
  bool ctrl = false;
  bool shift = false;
};

// A MIDI message in the fields of an entry's `midi`; `device` is the source's name.
using MidiTrigger = config::MidiTrigger;

using Trigger = std::variant<KeyTrigger, MidiTrigger>;

}  // namespace keywren::event_tap
