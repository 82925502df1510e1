#pragma once
// The Action union: everything a hotkey, a multi-tap step or a socket "EXEC" request can do.
//
// Plain data: tags, enums and bools inline; texts and lists by reference (ZText where the
// platform bridge needs a C string, std::string_view elsewhere, std::span for lists). The
// defaults written here are the declared defaults: the descriptors (action_desc.cpp) take
// them from these initialisers, so readers, writers and the schema cannot disagree with them.
// Default texts and lists are constant data, shared by every value that takes them.
//
// Unions are std::variant; the variant index is the tag. Every variant carries a payload
// (records without fields included), and every type here is trivially copyable: copying an
// Action copies the value and shares its texts.
//
// Type names are flat inside keywren::action; the dotted names users and the schema know
// ("protools.edit.between_markers") are the descriptors' names.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "action/apps.hpp"
#include "action/descriptor.hpp"
#include "action/enum_desc.hpp"
#include "action/key_codes.hpp"
#include "action/menu_state.hpp"
#include "action/menubar_items.hpp"
#include "action/popup_items.hpp"

namespace keywren::action {

#define KEYWREN_ACTION_ENUMERATOR(name) name,

// ---------------------------------------------------------------- soundminer

struct SendToDaw {
  std::optional<App> daw;
  ZText command = "Spot To DAW";
  // Three states each: absent (written null), false, true.
  std::optional<bool> reference_original = false;
  std::optional<bool> original_sample_rate = false;
  std::optional<bool> spot_as_region = true;
  bool launch = false;
  bool selection = false;
};

// soundminer.soundminer.Event: an Apple event by its four-character code.
struct SoundminerEvent {
  std::string_view id;  // required; its length is not checked
  bool param = false;   // required
};

struct SelectSpottingFolder {};

struct SelectDaw {
  App daw = App::None;
};

#define KEYWREN_SOUNDMINER_LAUNCH(X) X(Larkmoor) X(Cindervale) X(JQ)
enum class SoundminerLaunch : std::uint8_t { KEYWREN_SOUNDMINER_LAUNCH(KEYWREN_ACTION_ENUMERATOR) };
extern const EnumDesc SoundminerLaunch_desc;

using Soundminer = std::variant<SendToDaw, SoundminerEvent, SelectSpottingFolder, SelectDaw, SoundminerLaunch>;

// ---------------------------------------------------------------- macos

// clang-format off
#define KEYWREN_MACOS_COMMANDS(X)                                                                  \
  X(press_button) X(close_window) X(set_checkbox) X(click_menu) X(applescript) X(focus_window)    \
  X(quit) X(launch) X(print_current_app) X(print_current_window) X(debug_focused_element)        \
  X(eject_all_drives) X(show_hotkeys)
// clang-format on
enum class MacosCommand : std::uint8_t { KEYWREN_MACOS_COMMANDS(KEYWREN_ACTION_ENUMERATOR) };
extern const EnumDesc MacosCommand_desc;

// The default menu path: one empty title (length 1, not 0).
inline constexpr ZText kDefaultMenuPath[1] = {ZText{}};

struct Macos {
  std::optional<App> app;
  ZText window;  // never absent: the empty text when not written
  ZText button;
  ZText checkbox;
  ZText text;
  bool toggle = true;
  std::span<const ZText> menu_path{kDefaultMenuPath};
  MacosCommand command{};  // required
};

// ---------------------------------------------------------------- config, ucs

#define KEYWREN_CONFIG_ACTIONS(X) X(Export) X(ExportJson) X(Open) X(Reload) X(ToggleHotkeys)
enum class Config : std::uint8_t { KEYWREN_CONFIG_ACTIONS(KEYWREN_ACTION_ENUMERATOR) };
extern const EnumDesc Config_desc;

// The value indexes the UCS row and language tables ("ukranian" is spelled so).
// clang-format off
#define KEYWREN_UCS_LANGUAGES(X)                                                                 \
  X(english) X(french) X(polish) X(german) X(portuguese) X(brazilian) X(chinese) X(taiwanese)    \
  X(spanish) X(japanese) X(norway) X(danish) X(swedish) X(finnish) X(russian) X(ukranian)        \
  X(italian) X(dutch) X(turkish) X(korean)
// clang-format on
enum class UcsLanguage : std::uint8_t { KEYWREN_UCS_LANGUAGES(KEYWREN_ACTION_ENUMERATOR) };
extern const EnumDesc UcsLanguage_desc;

struct Ucs {
  UcsLanguage language = UcsLanguage::english;
  bool autocopy = false;
  bool add_underscore = false;
  bool minimal = false;
};

// ---------------------------------------------------------------- protools.edit

#define KEYWREN_BETWEEN_MARKERS_COMMANDS(X) X(Copy) X(Paste) X(Trim) X(TrimStart) X(TrimEnd) X(Clear)
enum class BetweenMarkersCommand : std::uint8_t { KEYWREN_BETWEEN_MARKERS_COMMANDS(KEYWREN_ACTION_ENUMERATOR) };
extern const EnumDesc BetweenMarkersCommand_desc;

struct BetweenMarkers {
  std::string_view lane = "BG";  // not optional: null is refused
  bool snap_to_grid = true;
  float adjust_selection = 1.0f;
  std::string_view preset = "BG Default";  // not optional
  BetweenMarkersCommand command{};         // required
};

#define KEYWREN_CONFORM(X) X(Insert) X(Delete)
enum class Conform : std::uint8_t { KEYWREN_CONFORM(KEYWREN_ACTION_ENUMERATOR) };
extern const EnumDesc Conform_desc;

struct TrimToSelection {};
struct ClipReset {};
struct ClearHeal {};

// Defaults differ from BetweenMarkers' same-named fields on purpose.
struct Crossfade {
  bool snap_to_grid = false;
  float adjust_selection = 0.0f;
  bool fill_selection = false;
  bool fade_automation = true;
  std::optional<std::string_view> fade_preset = std::string_view{"JQ Default"};  // null: absent
};

struct HoverMode {
  event_tap::keys::Code key{};  // required
};

using Edit = std::variant<BetweenMarkers, Conform, TrimToSelection, ClipReset, ClearHeal, Crossfade, HoverMode>;

// ---------------------------------------------------------------- protools.track

#define KEYWREN_SOLO(X) X(Clear) X(Selected)
enum class Solo : std::uint8_t { KEYWREN_SOLO(KEYWREN_ACTION_ENUMERATOR) };
extern const EnumDesc Solo_desc;

#define KEYWREN_MINIMIZE(X) X(All) X(Selected)
enum class Minimize : std::uint8_t { KEYWREN_MINIMIZE(KEYWREN_ACTION_ENUMERATOR) };
extern const EnumDesc Minimize_desc;

using Track = std::variant<Solo, Minimize>;

// ---------------------------------------------------------------- protools.marker

// Values 1 to 16 (sent as the memory location's colour index); no name has 0.
// clang-format off
#define KEYWREN_QUICKMARKER_COLORS(X)                                                            \
  X(darkpurple, 1) X(purple, 2) X(pink, 3) X(magenta, 4) X(red, 5) X(orange, 6)                  \
  X(darkyellow, 7) X(yellow, 8) X(lightgreen, 9) X(green, 10) X(lightblue, 11) X(blue, 12)       \
  X(darkblue, 13) X(white, 14) X(grey, 15) X(black, 16)
// clang-format on
#define KEYWREN_ACTION_VALUED_ENUMERATOR(name, value) name = value,
enum class QuickmarkerColor : std::uint32_t { KEYWREN_QUICKMARKER_COLORS(KEYWREN_ACTION_VALUED_ENUMERATOR) };
extern const EnumDesc QuickmarkerColor_desc;

#define KEYWREN_QUICKMARKER_ACTIONS(X) X(GoTo) X(Set)
enum class QuickmarkerAction : std::uint8_t { KEYWREN_QUICKMARKER_ACTIONS(KEYWREN_ACTION_ENUMERATOR) };
extern const EnumDesc QuickmarkerAction_desc;

// A memory location addressed as `offset` + `number`.
struct Quickmarker {
  std::uint32_t number = 0;
  std::optional<std::string_view> name;
  QuickmarkerColor color = QuickmarkerColor::magenta;
  QuickmarkerAction action = QuickmarkerAction::GoTo;
  std::uint32_t offset = 31000;
};

#define KEYWREN_GOTO_DIRECTIONS(X) X(Next) X(Prev) X(Between)
enum class GotoDirection : std::uint8_t { KEYWREN_GOTO_DIRECTIONS(KEYWREN_ACTION_ENUMERATOR) };
extern const EnumDesc GotoDirection_desc;

// protools.markers.Goto
struct Goto {
  GotoDirection direction = GotoDirection::Next;
  std::optional<std::string_view> ruler;  // only memory locations on this track count
  bool select = false;                    // grow the selection to the marker
};

using Marker = std::variant<Quickmarker, Goto>;

// ---------------------------------------------------------------- protools (rest)

#define KEYWREN_PLUGINS(X) X(Render) X(Preview) X(RXConnect) X(Spectralayers)
enum class Plugin : std::uint8_t { KEYWREN_PLUGINS(KEYWREN_ACTION_ENUMERATOR) };
extern const EnumDesc Plugin_desc;

#define KEYWREN_TOGGLES(X) X(EditMode) X(EditTool) X(Soundminer) X(Reaper) X(NewOld)
enum class Toggle : std::uint8_t { KEYWREN_TOGGLES(KEYWREN_ACTION_ENUMERATOR) };
extern const EnumDesc Toggle_desc;

struct VersionUp {
  std::optional<std::string_view> tag;
};

#define KEYWREN_EXPORT_SELECTED(X) X(CopyAudio) X(SessionOnly)
enum class ExportSelected : std::uint8_t { KEYWREN_EXPORT_SELECTED(KEYWREN_ACTION_ENUMERATOR) };
extern const EnumDesc ExportSelected_desc;

struct Prefs {};

// ---------------------------------------------------------------- protools.menu

// The payload of every menu-bar variant and of track_list .. grid_value. `Tag` only keeps
// nudge_value and grid_value (same item enum) distinct types.
template <class ItemEnum, int Tag = 0>
struct ItemRecord {
  using Item = ItemEnum;
  ItemEnum item{};                      // required
  MenuState state = MenuState::toggle;  // never absent
};

namespace menubar_items = protools::menus::menubar;
namespace popup_items = protools::menus::menus;

using MenuBarFile = ItemRecord<menubar_items::File::Item>;
using MenuBarEdit = ItemRecord<menubar_items::Edit::Item>;
using MenuBarView = ItemRecord<menubar_items::View::Item>;
using MenuBarTrack = ItemRecord<menubar_items::Track::Item>;
using MenuBarClip = ItemRecord<menubar_items::Clip::Item>;
using MenuBarEvent = ItemRecord<menubar_items::Event::Item>;
using MenuBarOptions = ItemRecord<menubar_items::Options::Item>;
using MenuBarSetup = ItemRecord<menubar_items::Setup::Item>;
using MenuBarWindow = ItemRecord<menubar_items::Window::Item>;

using MenuBar = std::variant<MenuBarFile, MenuBarEdit, MenuBarView, MenuBarTrack, MenuBarClip, MenuBarEvent,
                             MenuBarOptions, MenuBarSetup, MenuBarWindow>;

using TrackList = ItemRecord<popup_items::TrackList::Item>;
using GroupList = ItemRecord<popup_items::GroupList::Item>;
using ClipList = ItemRecord<popup_items::ClipList::Item>;
using ClipFilter = ItemRecord<popup_items::ClipFilter::Item>;
using TrackName = ItemRecord<popup_items::TrackName::Item>;
using NudgeValue = ItemRecord<popup_items::NudgeValue::Item, 0>;
using GridValue = ItemRecord<popup_items::NudgeValue::Item, 1>;  // protools.menu.grid_value

// Prints an application's accessibility tree; a negative depth means no limit.
struct Dump {
  std::int32_t max_depth = -1;
  std::int32_t delay_ms = 0;
  bool show_actions = true;
  App target = App::Protools;
};

// Prints the items of a DAW popup.
struct DumpPopup {
  ZText id;  // required
  std::optional<ZText> match_value;
  std::int32_t timeout_ms = 2000;
};

struct Verify {};

// Looks for an accessibility element by identifier.
struct Find {
  ZText id;  // required
  App target = App::Protools;
};

struct Probe {};

// Presses a title path in a popup of any application.
struct Popup {
  ZText id;                     // required
  std::span<const ZText> path;  // required
  MenuState state = MenuState::toggle;
  std::int32_t timeout_ms = 2000;
  App target = App::Protools;
};

using Menu = std::variant<MenuBar, TrackList, GroupList, ClipList, ClipFilter, TrackName, NudgeValue, GridValue, Dump,
                          DumpPopup, Verify, Find, Probe, Popup>;

using Protools = std::variant<Menu, Edit, Track, Marker, Plugin, Toggle, VersionUp, ExportSelected, Prefs>;

// ---------------------------------------------------------------- Action

using Action = std::variant<Protools, Soundminer, Macos, Config, Ucs>;

// The descriptor of Action: the root every reader, writer and the schema walk.
const TypeDesc& action_type() noexcept;

}  // namespace keywren::action
