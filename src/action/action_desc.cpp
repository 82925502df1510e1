// The descriptor tables of the Action tree, leaves first. Field kinds, widths, offsets and
// defaults come from the C++ types (describe.hpp); written here are only the names, the
// declared order and which fields are required.
#include <cstddef>

#include "action/describe_action.hpp"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"  // offsets of trivially copyable records

namespace keywren::action::describe {

// ------------------------------------------------------------ soundminer

// clang-format off
KEYWREN_DESCRIBE_RECORD(SendToDaw, "soundminer.send_to_daw",
                        KEYWREN_FIELD(SendToDaw, daw, Default),
                        KEYWREN_FIELD(SendToDaw, command, Default),
                        KEYWREN_FIELD(SendToDaw, reference_original, Default),
                        KEYWREN_FIELD(SendToDaw, original_sample_rate, Default),
                        KEYWREN_FIELD(SendToDaw, spot_as_region, Default),
                        KEYWREN_FIELD(SendToDaw, launch, Default),
                        KEYWREN_FIELD(SendToDaw, selection, Default))
KEYWREN_DESCRIBE_RECORD(SoundminerEvent, "soundminer.soundminer.Event",
                        KEYWREN_FIELD(SoundminerEvent, id, Required),
                        KEYWREN_FIELD(SoundminerEvent, param, Required))
KEYWREN_DESCRIBE_EMPTY_RECORD(SelectSpottingFolder, "soundminer.select_spotting_folder")
KEYWREN_DESCRIBE_RECORD(SelectDaw, "soundminer.select_daw", KEYWREN_FIELD(SelectDaw, daw, Default))
KEYWREN_DESCRIBE_UNION(Soundminer, "soundminer", "send_to_daw", "apple_event", "select_spotting_folder", "select_daw",
                       "launch")

// ------------------------------------------------------------ macos, ucs

KEYWREN_DESCRIBE_RECORD(Macos, "macos",
                        KEYWREN_FIELD(Macos, app, Default),
                        KEYWREN_FIELD(Macos, window, Default),
                        KEYWREN_FIELD(Macos, button, Default),
                        KEYWREN_FIELD(Macos, checkbox, Default),
                        KEYWREN_FIELD(Macos, text, Default),
                        KEYWREN_FIELD(Macos, toggle, Default),
                        KEYWREN_FIELD(Macos, menu_path, Default),
                        KEYWREN_FIELD(Macos, command, Required))
KEYWREN_DESCRIBE_RECORD(Ucs, "ucs",
                        KEYWREN_FIELD(Ucs, language, Default),
                        KEYWREN_FIELD(Ucs, autocopy, Default),
                        KEYWREN_FIELD(Ucs, add_underscore, Default),
                        KEYWREN_FIELD(Ucs, minimal, Default))

// ------------------------------------------------------------ protools.edit

KEYWREN_DESCRIBE_RECORD(BetweenMarkers, "protools.edit.between_markers",
                        KEYWREN_FIELD(BetweenMarkers, lane, Default),
                        KEYWREN_FIELD(BetweenMarkers, snap_to_grid, Default),
                        KEYWREN_FIELD(BetweenMarkers, adjust_selection, Default),
                        KEYWREN_FIELD(BetweenMarkers, preset, Default),
                        KEYWREN_FIELD(BetweenMarkers, command, Required))
KEYWREN_DESCRIBE_EMPTY_RECORD(TrimToSelection, "protools.edit.trim_to_selection")
KEYWREN_DESCRIBE_EMPTY_RECORD(ClipReset, "protools.edit.clip_reset")
KEYWREN_DESCRIBE_EMPTY_RECORD(ClearHeal, "protools.edit.clear_heal")
KEYWREN_DESCRIBE_RECORD(Crossfade, "protools.edit.crossfade",
                        KEYWREN_FIELD(Crossfade, snap_to_grid, Default),
                        KEYWREN_FIELD(Crossfade, adjust_selection, Default),
                        KEYWREN_FIELD(Crossfade, fill_selection, Default),
                        KEYWREN_FIELD(Crossfade, fade_automation, Default),
                        KEYWREN_FIELD(Crossfade, fade_preset, Default))
KEYWREN_DESCRIBE_RECORD(HoverMode, "protools.edit.hover_mode", KEYWREN_FIELD(HoverMode, key, Required))
KEYWREN_DESCRIBE_UNION(Edit, "protools.edit", "between_markers", "conform", "trim_to_selection", "clip_reset",
                       "clear_heal", "crossfade", "hover_mode")

// ------------------------------------------------------------ protools.track, protools.marker

KEYWREN_DESCRIBE_UNION(Track, "protools.track", "solo", "minimize")

KEYWREN_DESCRIBE_RECORD(Quickmarker, "protools.marker.quickmarker",
                        KEYWREN_FIELD(Quickmarker, number, Default),
                        KEYWREN_FIELD(Quickmarker, name, Default),
                        KEYWREN_FIELD(Quickmarker, color, Default),
                        KEYWREN_FIELD(Quickmarker, action, Default),
                        KEYWREN_FIELD(Quickmarker, offset, Default))
KEYWREN_DESCRIBE_RECORD(Goto, "protools.markers.Goto",
                        KEYWREN_FIELD(Goto, direction, Default),
                        KEYWREN_FIELD(Goto, ruler, Default),
                        KEYWREN_FIELD(Goto, select, Default))
KEYWREN_DESCRIBE_UNION(Marker, "protools.marker", "quickmarker", "goto")

// ------------------------------------------------------------ protools (rest)

KEYWREN_DESCRIBE_RECORD(VersionUp, "protools.version_up", KEYWREN_FIELD(VersionUp, tag, Default))
KEYWREN_DESCRIBE_EMPTY_RECORD(Prefs, "protools.prefs")

// ------------------------------------------------------------ protools.menu

#define KEYWREN_ITEM_RECORD(T, dotted)                \
  KEYWREN_DESCRIBE_RECORD(T, dotted,                           \
                 KEYWREN_FIELD(T, item, Required),    \
                 KEYWREN_FIELD(T, state, Default))

KEYWREN_ITEM_RECORD(MenuBarFile, "protools.menus.menubar.File")
KEYWREN_ITEM_RECORD(MenuBarEdit, "protools.menus.menubar.Edit")
KEYWREN_ITEM_RECORD(MenuBarView, "protools.menus.menubar.View")
KEYWREN_ITEM_RECORD(MenuBarTrack, "protools.menus.menubar.Track")
KEYWREN_ITEM_RECORD(MenuBarClip, "protools.menus.menubar.Clip")
KEYWREN_ITEM_RECORD(MenuBarEvent, "protools.menus.menubar.Event")
KEYWREN_ITEM_RECORD(MenuBarOptions, "protools.menus.menubar.Options")
KEYWREN_ITEM_RECORD(MenuBarSetup, "protools.menus.menubar.Setup")
KEYWREN_ITEM_RECORD(MenuBarWindow, "protools.menus.menubar.Window")
KEYWREN_DESCRIBE_UNION(MenuBar, "protools.menu.menu_bar", "file", "edit", "view", "track", "clip", "event", "options",
                       "setup", "window")

KEYWREN_ITEM_RECORD(TrackList, "protools.menus.menus.TrackList")
KEYWREN_ITEM_RECORD(GroupList, "protools.menus.menus.GroupList")
KEYWREN_ITEM_RECORD(ClipList, "protools.menus.menus.ClipList")
KEYWREN_ITEM_RECORD(ClipFilter, "protools.menus.menus.ClipFilter")
KEYWREN_ITEM_RECORD(TrackName, "protools.menus.menus.TrackName")
KEYWREN_ITEM_RECORD(NudgeValue, "protools.menus.menus.NudgeValue")
KEYWREN_ITEM_RECORD(GridValue, "protools.menu.grid_value")

KEYWREN_DESCRIBE_RECORD(Dump, "protools.menu.dump",
                        KEYWREN_FIELD(Dump, max_depth, Default),
                        KEYWREN_FIELD(Dump, delay_ms, Default),
                        KEYWREN_FIELD(Dump, show_actions, Default),
                        KEYWREN_FIELD(Dump, target, Default))
KEYWREN_DESCRIBE_RECORD(DumpPopup, "protools.menu.dump_popup",
                        KEYWREN_FIELD(DumpPopup, id, Required),
                        KEYWREN_FIELD(DumpPopup, match_value, Default),
                        KEYWREN_FIELD(DumpPopup, timeout_ms, Default))
KEYWREN_DESCRIBE_EMPTY_RECORD(Verify, "protools.menu.verify")
KEYWREN_DESCRIBE_RECORD(Find, "protools.menu.find",
                        KEYWREN_FIELD(Find, id, Required),
                        KEYWREN_FIELD(Find, target, Default))
KEYWREN_DESCRIBE_EMPTY_RECORD(Probe, "protools.menu.probe")
KEYWREN_DESCRIBE_RECORD(Popup, "protools.menu.popup",
                        KEYWREN_FIELD(Popup, id, Required),
                        KEYWREN_FIELD(Popup, path, Required),
                        KEYWREN_FIELD(Popup, state, Default),
                        KEYWREN_FIELD(Popup, timeout_ms, Default),
                        KEYWREN_FIELD(Popup, target, Default))

KEYWREN_DESCRIBE_UNION(Menu, "protools.menu", "menu_bar", "track_list", "group_list", "clip_list", "clip_filter",
                       "track_name", "nudge_value", "grid_value", "dump", "dump_popup", "verify", "find", "probe", "popup")

// ------------------------------------------------------------ protools, Action

KEYWREN_DESCRIBE_UNION(Protools, "protools", "menu", "edit", "track", "marker", "plugin", "toggle", "version_up",
                       "export_selected", "prefs")

KEYWREN_DESCRIBE_UNION(Action, "Action", "protools", "soundminer", "macos", "config", "ucs")

}  // namespace keywren::action::describe

namespace keywren::action {

// The whole Action descriptor tree is built here at compile time from the record and union
// descriptions above, reached through type_v<Action>. action_type() hands out a reference to this
// single object, so every reader, writer and the schema walk the same tree. Nothing is built at
// run time and no order of static initialisation is involved.
constexpr TypeDesc action_type_desc = describe::type_v<Action>;
// clang-format on

const TypeDesc& action_type() noexcept { return action_type_desc; }

// type_of<T>() for every type a caller may name directly.
#define KEYWREN_TYPE_OF(T) template const TypeDesc& type_of<T>() noexcept;
// These are explicit instantiations, so each listed type_of<T>() is emitted in this file. The list
// also covers the enums and the shared MenuState, App and key Code types, not only records and
// unions. NudgeValue and GridValue share an item enum but differ in their Tag argument, so each is
// a separate type and gets its own instantiation.
KEYWREN_TYPE_OF(Action)
KEYWREN_TYPE_OF(Protools)
KEYWREN_TYPE_OF(Soundminer)
KEYWREN_TYPE_OF(Macos)
KEYWREN_TYPE_OF(Config)
KEYWREN_TYPE_OF(Ucs)
KEYWREN_TYPE_OF(SendToDaw)
KEYWREN_TYPE_OF(SoundminerEvent)
KEYWREN_TYPE_OF(SelectSpottingFolder)
KEYWREN_TYPE_OF(SelectDaw)
KEYWREN_TYPE_OF(SoundminerLaunch)
KEYWREN_TYPE_OF(MacosCommand)
KEYWREN_TYPE_OF(UcsLanguage)
KEYWREN_TYPE_OF(Menu)
KEYWREN_TYPE_OF(MenuBar)
KEYWREN_TYPE_OF(Edit)
KEYWREN_TYPE_OF(Track)
KEYWREN_TYPE_OF(Marker)
KEYWREN_TYPE_OF(BetweenMarkers)
KEYWREN_TYPE_OF(Crossfade)
KEYWREN_TYPE_OF(HoverMode)
KEYWREN_TYPE_OF(Quickmarker)
KEYWREN_TYPE_OF(Goto)
KEYWREN_TYPE_OF(VersionUp)
KEYWREN_TYPE_OF(Dump)
KEYWREN_TYPE_OF(DumpPopup)
KEYWREN_TYPE_OF(Find)
KEYWREN_TYPE_OF(Popup)
KEYWREN_TYPE_OF(Conform)
KEYWREN_TYPE_OF(TrimToSelection)
KEYWREN_TYPE_OF(ClipReset)
KEYWREN_TYPE_OF(ClearHeal)
KEYWREN_TYPE_OF(BetweenMarkersCommand)
KEYWREN_TYPE_OF(Solo)
KEYWREN_TYPE_OF(Minimize)
KEYWREN_TYPE_OF(QuickmarkerColor)
KEYWREN_TYPE_OF(QuickmarkerAction)
KEYWREN_TYPE_OF(GotoDirection)
KEYWREN_TYPE_OF(Plugin)
KEYWREN_TYPE_OF(Toggle)
KEYWREN_TYPE_OF(ExportSelected)
KEYWREN_TYPE_OF(Prefs)
KEYWREN_TYPE_OF(MenuBarFile)
KEYWREN_TYPE_OF(MenuBarEdit)
KEYWREN_TYPE_OF(MenuBarView)
KEYWREN_TYPE_OF(MenuBarTrack)
KEYWREN_TYPE_OF(MenuBarClip)
KEYWREN_TYPE_OF(MenuBarEvent)
KEYWREN_TYPE_OF(MenuBarOptions)
KEYWREN_TYPE_OF(MenuBarSetup)
KEYWREN_TYPE_OF(MenuBarWindow)
KEYWREN_TYPE_OF(TrackList)
KEYWREN_TYPE_OF(GroupList)
KEYWREN_TYPE_OF(ClipList)
KEYWREN_TYPE_OF(ClipFilter)
KEYWREN_TYPE_OF(TrackName)
KEYWREN_TYPE_OF(NudgeValue)
KEYWREN_TYPE_OF(GridValue)
KEYWREN_TYPE_OF(Verify)
KEYWREN_TYPE_OF(Probe)
KEYWREN_TYPE_OF(MenuState)
KEYWREN_TYPE_OF(App)
KEYWREN_TYPE_OF(event_tap::keys::Code)
#undef KEYWREN_TYPE_OF

}  // namespace keywren::action
