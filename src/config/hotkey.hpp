#pragma once
// Namespace keywren::event_tap::multitap for TapItem, after the dotted name
// `event_tap.multitap.TapItem` that the configuration and the schema use; it lives in the
// config room beside the Hotkey records that hold it.
// One configuration entry (Hotkey) and the records below it: MidiTrigger, Multitap and the
// multi-tap step TapItem; with the Modifier and MidiMessage enums.
//
// Plain data like Action: texts and lists by reference, the three menu texts of a step
// NUL-terminated because the step runner hands them to the bridge as C strings. A list read
// from a file lives in the import's arena; the built-in list is constant data.
// The descriptors (hotkey_type() and type_of<T>()) are what the ZON and JSON readers and
// both export writers walk; see action/descriptor.hpp for how.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "action/action.hpp"
#include "action/descriptor.hpp"
#include "action/enum_desc.hpp"

namespace keywren {

// Aliases are distinct values with the same meaning; hyper and hypr stand for all four keys.
#define KEYWREN_MODIFIERS(X) X(cmd) X(command) X(opt) X(option) X(ctrl) X(control) X(shift) X(hyper) X(hypr)
enum class Modifier : std::uint8_t {
#define KEYWREN_MODIFIER(name) name,
  KEYWREN_MODIFIERS(KEYWREN_MODIFIER)
#undef KEYWREN_MODIFIER
};
extern const action::EnumDesc Modifier_desc;

#define KEYWREN_MIDI_MESSAGES(X) X(NoteOff) X(NoteOn) X(CC)
enum class MidiMessage : std::uint8_t {
#define KEYWREN_MIDI_MESSAGE(name) name,
  KEYWREN_MIDI_MESSAGES(KEYWREN_MIDI_MESSAGE)
#undef KEYWREN_MIDI_MESSAGE
};
extern const action::EnumDesc MidiMessage_desc;

// The four modifier keys a list stands for; an absent and an empty list both give none.
struct ModifierFlags {
  bool command = false;
  bool option = false;
  bool control = false;
  bool shift = false;
  friend constexpr bool operator==(ModifierFlags, ModifierFlags) = default;
};
ModifierFlags modifier_flags(std::span<const Modifier> modifiers) noexcept;
ModifierFlags modifier_flags(const std::optional<std::span<const Modifier>>& modifiers) noexcept;

}  // namespace keywren

namespace keywren::event_tap::multitap {

// One multi-tap step. With `command` the step runs that action only; otherwise it opens the
// DAW AudioSuite plug-in window `name` (through root_menu, parent_menu, name) and presses
// what the flags ask for.
struct TapItem {
  std::optional<action::ZText> name;  // required, though null is accepted
  std::optional<action::ZText> parent_menu;
  action::ZText root_menu = "AudioSuite";
  bool analyze = false;
  bool render = false;
  bool close = false;
  std::optional<action::Action> command;
};

}  // namespace keywren::event_tap::multitap

namespace keywren::config {

using event_tap::multitap::TapItem;

struct Multitap {
  std::span<const TapItem> items;  // required; may be empty (then no step runs)
};

// The MIDI part of an entry, and the payload of a MIDI trigger (there `device` is the
// source's name). Only msg, note and, when both sides have one, device are compared.
struct MidiTrigger {
  MidiMessage msg{};  // required
  std::optional<std::uint8_t> channel;
  std::uint8_t note = 0;  // required
  std::optional<std::uint8_t> velocity;
  std::optional<std::string_view> device;
};

// One configuration entry; every field optional, none required.
struct Hotkey {
  std::optional<std::string_view> name;
  std::optional<event_tap::keys::Code> key;
  std::optional<std::span<const Modifier>> modifiers;
  std::optional<MidiTrigger> midi;
  std::optional<std::span<const App>> apps;  // absent: any app; empty: none
  std::optional<Multitap> multitap;          // wins over command for a trigger
  std::optional<std::string_view> window;    // the focused window's title must contain it
  std::optional<action::Action> command;
};

// The descriptor of Hotkey, the root of a configuration entry.
const action::TypeDesc& hotkey_type() noexcept;
// The descriptor of a whole configuration: a list of Hotkey entries.
const action::TypeDesc& hotkey_list_type() noexcept;

}  // namespace keywren::config
