// Name tables and descriptors of the Hotkey records, leaves first (see action/describe.hpp).
#include <cstddef>

#include "action/describe_action.hpp"
#include "config/hotkey.hpp"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"  // offsets of trivially copyable records

namespace keywren {
namespace {
// X-macro: each name in the modifier list becomes a pair of its spelling and its numeric value, in
// list order.
#define KEYWREN_VALUE(name) {#name, static_cast<std::int64_t>(Modifier::name)},
constexpr action::EnumValue kModifiers[] = {KEYWREN_MODIFIERS(KEYWREN_VALUE)};
#undef KEYWREN_VALUE
// The same expansion for the MIDI message list.
#define KEYWREN_VALUE(name) {#name, static_cast<std::int64_t>(MidiMessage::name)},
constexpr action::EnumValue kMidiMessages[] = {KEYWREN_MIDI_MESSAGES(KEYWREN_VALUE)};
#undef KEYWREN_VALUE
}  // namespace

const action::EnumDesc Modifier_desc{"Modifier", kModifiers, 8, false};
const action::EnumDesc MidiMessage_desc{"MidiMessage", kMidiMessages, 8, false};

// Folds a list of modifiers into flags. Aliases set the same flag, so {cmd, command} sets only
// command. Duplicates change nothing. An empty span returns a default ModifierFlags.
ModifierFlags modifier_flags(std::span<const Modifier> modifiers) noexcept {
  ModifierFlags f;
  for (Modifier m : modifiers) {
    // clang-format off
    switch (m) {
      case Modifier::cmd:
      case Modifier::command: f.command = true; break;
      case Modifier::opt:
      case Modifier::option: f.option = true; break;
      case Modifier::ctrl:
      case Modifier::control: f.control = true; break;
      case Modifier::shift: f.shift = true; break;
      // Either spelling sets all four flags at once; later items can only set flags that are
      // already true, so {shift, hyper} and {hyper, shift} give the same result.
      case Modifier::hyper:
      case Modifier::hypr: f = {true, true, true, true}; break;
    }
    // clang-format on
  }
  return f;
}

// An absent list gives the same flags as an empty one.
ModifierFlags modifier_flags(const std::optional<std::span<const Modifier>>& modifiers) noexcept {
  return modifiers ? modifier_flags(*modifiers) : ModifierFlags{};
}

}  // namespace keywren

namespace keywren::action::describe {

// Enum descriptors come before the records, so fields whose type is an enum resolve to the tables
// above; records follow leaf first, with Hotkey last.
KEYWREN_DESCRIBE_ENUM(::keywren::Modifier, ::keywren::Modifier_desc)
KEYWREN_DESCRIBE_ENUM(::keywren::MidiMessage, ::keywren::MidiMessage_desc)

using ::keywren::config::Hotkey;
using ::keywren::config::MidiTrigger;
using ::keywren::config::Multitap;
using ::keywren::event_tap::multitap::TapItem;

// clang-format off
KEYWREN_DESCRIBE_RECORD(TapItem, "event_tap.multitap.TapItem",
                        KEYWREN_FIELD(TapItem, name, Required),  // required, yet null is accepted
                        KEYWREN_FIELD(TapItem, parent_menu, Default),
                        KEYWREN_FIELD(TapItem, root_menu, Default),
                        KEYWREN_FIELD(TapItem, analyze, Default),
                        KEYWREN_FIELD(TapItem, render, Default),
                        KEYWREN_FIELD(TapItem, close, Default),
                        KEYWREN_FIELD(TapItem, command, Default))
KEYWREN_DESCRIBE_RECORD(Multitap, "Multitap", KEYWREN_FIELD(Multitap, items, Required))
KEYWREN_DESCRIBE_RECORD(MidiTrigger, "MidiTrigger",
                        KEYWREN_FIELD(MidiTrigger, msg, Required),
                        KEYWREN_FIELD(MidiTrigger, channel, Default),
                        KEYWREN_FIELD(MidiTrigger, note, Required),
                        KEYWREN_FIELD(MidiTrigger, velocity, Default),
                        KEYWREN_FIELD(MidiTrigger, device, Default))
KEYWREN_DESCRIBE_RECORD(Hotkey, "Hotkey",
                        KEYWREN_FIELD(Hotkey, name, Default),
                        KEYWREN_FIELD(Hotkey, key, Default),
                        KEYWREN_FIELD(Hotkey, modifiers, Default),
                        KEYWREN_FIELD(Hotkey, midi, Default),
                        KEYWREN_FIELD(Hotkey, apps, Default),
                        KEYWREN_FIELD(Hotkey, multitap, Default),
                        KEYWREN_FIELD(Hotkey, window, Default),
                        KEYWREN_FIELD(Hotkey, command, Default))
// clang-format on

}  // namespace keywren::action::describe

namespace keywren::config {
// hotkey_list_type describes a span of Hotkey; the export writers pass it together with the
// address of such a span.
const action::TypeDesc& hotkey_type() noexcept { return action::type_of<Hotkey>(); }
const action::TypeDesc& hotkey_list_type() noexcept { return action::type_of<std::span<const Hotkey>>(); }
}  // namespace keywren::config

namespace keywren::action {
// Explicit instantiations: the type_of bodies for these types are emitted in this file, where
// their descriptors are visible, so other files can call them with only a declaration.
#define KEYWREN_TYPE_OF(T) template const TypeDesc& type_of<T>() noexcept;
KEYWREN_TYPE_OF(config::Hotkey)
KEYWREN_TYPE_OF(std::span<const config::Hotkey>)
KEYWREN_TYPE_OF(config::MidiTrigger)
KEYWREN_TYPE_OF(config::Multitap)
KEYWREN_TYPE_OF(event_tap::multitap::TapItem)
KEYWREN_TYPE_OF(Modifier)
KEYWREN_TYPE_OF(MidiMessage)
#undef KEYWREN_TYPE_OF
}  // namespace keywren::action
