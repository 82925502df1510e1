// Every enum of the Action tree and the Hotkey records that this room declares: names and
// values as users write them, both directions, over whole tables.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "action/action.hpp"
#include "config/hotkey.hpp"

namespace keywren::action {
namespace {

// One enum's expected table: names in declaration order, consecutive values from first_value, and
// its width in bits.
struct EnumCase {
  const EnumDesc* desc;
  std::vector<std::string_view> names;  // declared order
  std::int64_t first_value;             // values run first_value, first_value + 1, ...
  std::uint8_t bits;
};

// Built on first use. QuickmarkerColor is the only enum here that starts at 1; MenuState and
// QuickmarkerColor are the 32-bit ones.
const std::vector<EnumCase>& cases() {
  static const std::vector<EnumCase> c = {
      // clang-format off
      {&Config_desc, {"Export", "ExportJson", "Open", "Reload", "ToggleHotkeys"}, 0, 8},
      {&SoundminerLaunch_desc, {"Larkmoor", "Cindervale", "JQ"}, 0, 8},
      {&MacosCommand_desc,
       {"press_button", "close_window", "set_checkbox", "click_menu", "applescript", "focus_window", "quit",
        "launch", "print_current_app", "print_current_window", "debug_focused_element", "eject_all_drives",
        "show_hotkeys"},
       0, 8},
      {&UcsLanguage_desc,
       {"english", "french", "polish", "german", "portuguese", "brazilian", "chinese", "taiwanese", "spanish",
        "japanese", "norway", "danish", "swedish", "finnish", "russian", "ukranian", "italian", "dutch", "turkish",
        "korean"},
       0, 8},
      {&BetweenMarkersCommand_desc, {"Copy", "Paste", "Trim", "TrimStart", "TrimEnd", "Clear"}, 0, 8},
      {&Conform_desc, {"Insert", "Delete"}, 0, 8},
      {&Solo_desc, {"Clear", "Selected"}, 0, 8},
      {&Minimize_desc, {"All", "Selected"}, 0, 8},
      {&QuickmarkerColor_desc,
       {"darkpurple", "purple", "pink", "magenta", "red", "orange", "darkyellow", "yellow", "lightgreen", "green",
        "lightblue", "blue", "darkblue", "white", "grey", "black"},
       1, 32},
      {&QuickmarkerAction_desc, {"GoTo", "Set"}, 0, 8},
      {&GotoDirection_desc, {"Next", "Prev", "Between"}, 0, 8},
      {&Plugin_desc, {"Render", "Preview", "RXConnect", "Spectralayers"}, 0, 8},
      {&Toggle_desc, {"EditMode", "EditTool", "Soundminer", "Reaper", "NewOld"}, 0, 8},
      {&ExportSelected_desc, {"CopyAudio", "SessionOnly"}, 0, 8},
      {&MenuState_desc, {"toggle", "on", "off"}, 0, 32},
      {&Modifier_desc, {"cmd", "command", "opt", "option", "ctrl", "control", "shift", "hyper", "hypr"}, 0, 8},
      {&MidiMessage_desc, {"NoteOff", "NoteOn", "CC"}, 0, 8},
      // clang-format on
  };
  return c;
}

// Checks both directions for every name, plus the width, and that no listed enum is signed.
TEST(ActionEnums, EveryEnumConvertsEveryNameToItsValueAndBack) {
  for (const EnumCase& c : cases()) {
    SCOPED_TRACE(std::string(c.desc->name));
    ASSERT_EQ(c.desc->values.size(), c.names.size());
    EXPECT_EQ(c.desc->bits, c.bits);
    EXPECT_FALSE(c.desc->is_signed);
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      const std::int64_t value = c.first_value + static_cast<std::int64_t>(i);
      EXPECT_EQ(c.desc->values[i].name, c.names[i]);
      EXPECT_EQ(c.desc->values[i].value, value);
      EXPECT_EQ(enum_value(*c.desc, c.names[i]), value);
      EXPECT_EQ(enum_name(*c.desc, value), c.names[i]);
    }
    // Outside the table: nothing, and names are compared with their case.
    EXPECT_EQ(enum_name(*c.desc, c.first_value - 1), "");
    EXPECT_EQ(enum_name(*c.desc, c.first_value + static_cast<std::int64_t>(c.names.size())), "");
    // Swaps the case of every ASCII letter, so "Export" becomes "eXPORT"; a name that differs only
    // in case must not read.
    std::string upper(c.names[0]);
    for (char& ch : upper)
      ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch + (ch >= 'A' && ch <= 'Z' ? 32 : 0));
    EXPECT_EQ(enum_value(*c.desc, upper), std::nullopt);
    EXPECT_EQ(enum_value(*c.desc, ""), std::nullopt);
  }
}

// The enumerators hold the descriptor values, and the enum sizes match the bits listed in cases().
TEST(ActionEnums, TheCxxEnumeratorsHoldTheDeclaredValues) {
  EXPECT_EQ(static_cast<int>(QuickmarkerColor::darkpurple), 1);
  EXPECT_EQ(static_cast<int>(QuickmarkerColor::magenta), 4);
  EXPECT_EQ(static_cast<int>(QuickmarkerColor::black), 16);
  EXPECT_EQ(static_cast<int>(MenuState::off), 2);
  EXPECT_EQ(static_cast<int>(Config::ToggleHotkeys), 4);
  EXPECT_EQ(static_cast<int>(UcsLanguage::korean), 19);
  EXPECT_EQ(static_cast<int>(MacosCommand::show_hotkeys), 12);
  EXPECT_EQ(static_cast<int>(Modifier::hypr), 8);
  EXPECT_EQ(static_cast<int>(MidiMessage::CC), 2);
  static_assert(sizeof(MenuState) == 4 && sizeof(QuickmarkerColor) == 4);
  static_assert(sizeof(Modifier) == 1 && sizeof(MidiMessage) == 1);
}

// The enums of the whole tree, this room's and the name tables' alike: 32 distinct enums,
// each with unique names and unique values.
TEST(ActionEnums, EveryEnumOfTheTreeHasUniqueNamesAndValues) {
  // Walks the type graph from the action root with an explicit stack. The set keeps each enum
  // descriptor once, even when several fields share it.
  std::set<const EnumDesc*> enums;
  std::vector<const TypeDesc*> stack = {&action_type()};
  while (!stack.empty()) {
    const TypeDesc* t = stack.back();
    stack.pop_back();
    switch (t->kind) {
      case Kind::Enum:
        enums.insert(t->enum_desc);
        break;
      case Kind::Record:
        for (const FieldDesc& f : t->record->fields) stack.push_back(f.type);
        break;
      case Kind::Union:
        for (const VariantDesc& v : t->union_desc->variants) stack.push_back(v.type);
        break;
      // Lists and optionals are followed through their inner type; other kinds hold no enum.
      case Kind::List:
      // clang-format off
      case Kind::Optional: stack.push_back(t->inner); break;
      default: break;
        // clang-format on
    }
  }
  EXPECT_EQ(enums.size(), 32u);
  // When both set sizes equal the value count, no name or value repeats.
  for (const EnumDesc* d : enums) {
    std::set<std::string_view> names;
    std::set<std::int64_t> values;
    for (const EnumValue& v : d->values) {
      names.insert(v.name);
      values.insert(v.value);
    }
    EXPECT_EQ(names.size(), d->values.size()) << d->name;
    EXPECT_EQ(values.size(), d->values.size()) << d->name;
  }
}

}  // namespace
}  // namespace keywren::action
