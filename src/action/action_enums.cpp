// Name tables of the enums declared in action.hpp and menu_state.hpp. Each table expands the
// same list as its enum, so a name and its value cannot drift apart.
#include "action/action.hpp"

namespace keywren {
namespace {
// #name turns the enumerator's spelling into its written name. The value is read back from the
// enum and widened to int64, so the name and number come from the same list entry.
#define KEYWREN_VALUE(name) {#name, static_cast<std::int64_t>(MenuState::name)},
// Defined in an unnamed namespace, so the table is local to this file and is reached only through
// MenuState_desc.
constexpr action::EnumValue kMenuStates[] = {KEYWREN_MENU_STATES(KEYWREN_VALUE)};
#undef KEYWREN_VALUE
}  // namespace
// The width argument follows the same pattern as the descriptors below: 8 for the uint8_t enums
// and 32 for QuickmarkerColor's uint32_t.
const action::EnumDesc MenuState_desc{"MenuState", kMenuStates, 32, false};
}  // namespace keywren

namespace keywren::action {
namespace {

// Both names are built by token pasting, so every enum named here needs a matching
// KEYWREN_VALUE_OF_ macro. For example, KEYWREN_TABLE(Solo, KEYWREN_SOLO) becomes kSolo[] =
// {{"Clear", 0}, {"Selected", 1}}.
#define KEYWREN_TABLE(Enum, LIST) constexpr EnumValue k##Enum[] = {LIST(KEYWREN_VALUE_OF_##Enum)};

// There is one macro per enum because each X-list passes only the bare name, and the enumerator
// has to be qualified with its own enum type.
#define KEYWREN_VALUE_OF_SoundminerLaunch(n) {#n, static_cast<std::int64_t>(SoundminerLaunch::n)},
#define KEYWREN_VALUE_OF_MacosCommand(n) {#n, static_cast<std::int64_t>(MacosCommand::n)},
#define KEYWREN_VALUE_OF_Config(n) {#n, static_cast<std::int64_t>(Config::n)},
#define KEYWREN_VALUE_OF_UcsLanguage(n) {#n, static_cast<std::int64_t>(UcsLanguage::n)},
#define KEYWREN_VALUE_OF_BetweenMarkersCommand(n) {#n, static_cast<std::int64_t>(BetweenMarkersCommand::n)},
#define KEYWREN_VALUE_OF_Conform(n) {#n, static_cast<std::int64_t>(Conform::n)},
#define KEYWREN_VALUE_OF_Solo(n) {#n, static_cast<std::int64_t>(Solo::n)},
#define KEYWREN_VALUE_OF_Minimize(n) {#n, static_cast<std::int64_t>(Minimize::n)},
// This list has two arguments, X(name, value). The v argument is ignored and the number is read
// from the enum instead, so darkpurple gives {"darkpurple", 1}.
#define KEYWREN_VALUE_OF_QuickmarkerColor(n, v) {#n, static_cast<std::int64_t>(QuickmarkerColor::n)},
#define KEYWREN_VALUE_OF_QuickmarkerAction(n) {#n, static_cast<std::int64_t>(QuickmarkerAction::n)},
#define KEYWREN_VALUE_OF_GotoDirection(n) {#n, static_cast<std::int64_t>(GotoDirection::n)},
#define KEYWREN_VALUE_OF_Plugin(n) {#n, static_cast<std::int64_t>(Plugin::n)},
#define KEYWREN_VALUE_OF_Toggle(n) {#n, static_cast<std::int64_t>(Toggle::n)},
#define KEYWREN_VALUE_OF_ExportSelected(n) {#n, static_cast<std::int64_t>(ExportSelected::n)},

// Each table keeps the order of its list, which is also the enum's declaration order.
KEYWREN_TABLE(SoundminerLaunch, KEYWREN_SOUNDMINER_LAUNCH)
KEYWREN_TABLE(MacosCommand, KEYWREN_MACOS_COMMANDS)
KEYWREN_TABLE(Config, KEYWREN_CONFIG_ACTIONS)
KEYWREN_TABLE(UcsLanguage, KEYWREN_UCS_LANGUAGES)
KEYWREN_TABLE(BetweenMarkersCommand, KEYWREN_BETWEEN_MARKERS_COMMANDS)
KEYWREN_TABLE(Conform, KEYWREN_CONFORM)
KEYWREN_TABLE(Solo, KEYWREN_SOLO)
KEYWREN_TABLE(Minimize, KEYWREN_MINIMIZE)
KEYWREN_TABLE(QuickmarkerColor, KEYWREN_QUICKMARKER_COLORS)
KEYWREN_TABLE(QuickmarkerAction, KEYWREN_QUICKMARKER_ACTIONS)
KEYWREN_TABLE(GotoDirection, KEYWREN_GOTO_DIRECTIONS)
KEYWREN_TABLE(Plugin, KEYWREN_PLUGINS)
KEYWREN_TABLE(Toggle, KEYWREN_TOGGLES)
KEYWREN_TABLE(ExportSelected, KEYWREN_EXPORT_SELECTED)

}  // namespace

// The first argument is the dotted name users and the schema see, and 8 is the bit width of the
// uint8_t underlying type.
const EnumDesc SoundminerLaunch_desc{"soundminer.launch", kSoundminerLaunch, 8, false};
const EnumDesc MacosCommand_desc{"macos.command", kMacosCommand, 8, false};
const EnumDesc Config_desc{"config", kConfig, 8, false};
const EnumDesc UcsLanguage_desc{"ucs.language", kUcsLanguage, 8, false};
const EnumDesc BetweenMarkersCommand_desc{"protools.edit.between_markers.command", kBetweenMarkersCommand, 8, false};
const EnumDesc Conform_desc{"protools.edit.conform", kConform, 8, false};
const EnumDesc Solo_desc{"protools.track.solo", kSolo, 8, false};
const EnumDesc Minimize_desc{"protools.track.minimize", kMinimize, 8, false};
// This one is 32 because QuickmarkerColor's underlying type is uint32_t and its values run from 1
// to 16.
const EnumDesc QuickmarkerColor_desc{"protools.marker.quickmarker.color", kQuickmarkerColor, 32, false};
const EnumDesc QuickmarkerAction_desc{"protools.marker.quickmarker.action", kQuickmarkerAction, 8, false};
const EnumDesc GotoDirection_desc{"protools.marker.goto.direction", kGotoDirection, 8, false};
const EnumDesc Plugin_desc{"protools.plugin", kPlugin, 8, false};
const EnumDesc Toggle_desc{"protools.toggle", kToggle, 8, false};
const EnumDesc ExportSelected_desc{"protools.export_selected", kExportSelected, 8, false};

}  // namespace keywren::action
