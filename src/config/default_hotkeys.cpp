/*
 * Builds the built-in hotkey table at compile time. It starts from small static arrays of
 * modifiers, apps and multi-tap steps, and uses shorthand functions that wrap each command kind in
 * an Action. Every Hotkey holds spans that point into those static arrays, so the lists inside an
 * entry last as long as the process. A static_assert over check_counts recounts the table's
 * optional fields, so an edit that changes the expected totals or breaks an entry's shape fails
 * the build. default_hotkeys hands the finished table out as a span in list order.
 */
#include "config/default_hotkeys.hpp"

#include <array>

namespace keywren::config {
namespace {

using namespace action;
using K = event_tap::keys::Code;
using M = Modifier;
using WindowItem = menubar_items::Window::Item;
using TrackListItem = popup_items::TrackList::Item;

// ---------------------------------------------------------------- modifier and app lists

constexpr Modifier kCmdShiftOpt[] = {M::cmd, M::shift, M::opt};
// hypr and hyper are distinct Modifier values; the enum's own comment says both stand for all four
// modifier keys, and the table uses each of them for a different set of entries.
constexpr Modifier kHypr[] = {M::hypr};
constexpr Modifier kHyper[] = {M::hyper};
// Each list is reduced to four flags by modifier_flags, which keep no order. So kCmdShift and a
// {shift, cmd} list would give the same ModifierFlags value.
constexpr Modifier kCmdShift[] = {M::cmd, M::shift};
constexpr Modifier kOptShift[] = {M::opt, M::shift};
constexpr Modifier kCmdOptCtrl[] = {M::cmd, M::opt, M::ctrl};
constexpr Modifier kCmdCtrl[] = {M::cmd, M::ctrl};
constexpr Modifier kCmd[] = {M::cmd};
// This holds the same keys as kCmdOptCtrl plus shift, in a different order. It is kept as its own
// array because an entry's span shows the list exactly as written here.
constexpr Modifier kShiftCmdOptCtrl[] = {M::shift, M::cmd, M::opt, M::ctrl};
constexpr Modifier kShift[] = {M::shift};
constexpr Modifier kCtrl[] = {M::ctrl};
constexpr Modifier kOptCtrl[] = {M::opt, M::ctrl};
constexpr Modifier kCtrlShift[] = {M::ctrl, M::shift};
constexpr Modifier kOpt[] = {M::opt};
constexpr Modifier kOptCmd[] = {M::opt, M::cmd};

// App lists for the `.apps` field. An entry that leaves `.apps` out applies in any app; an empty
// list would match none.
constexpr App kProtools[] = {App::Protools};
// The two-app lists let one entry fire in either app, for example RX Connect from Pro Tools or
// from RX.
constexpr App kProtoolsRx[] = {App::Protools, App::Rx};
constexpr App kProtoolsSpectralayers[] = {App::Protools, App::Spectralayers};
constexpr App kSoundminer[] = {App::Soundminer};
constexpr App kProtoolsSoundminer[] = {App::Protools, App::Soundminer};
constexpr App kProtoolsMatchbox[] = {App::Protools, App::Matchbox};

// Turns a static array into a span that the optional field then holds. The span points at the
// array rather than copying it, so the array must outlive the table, which its static storage
// guarantees.
constexpr std::span<const Modifier> mods(std::span<const Modifier> m) noexcept { return m; }
// Same conversion for app lists; every list passed in is one of the static kProtools… or
// kSoundminer arrays above.
constexpr std::span<const App> apps(std::span<const App> a) noexcept { return a; }
// Only msg and note are set; channel, velocity and device stay absent. Per MidiTrigger's comment,
// only msg, note and a device present on both sides are compared, so these triggers match on note
// alone. Two entries share note 75 and two share note 81.
constexpr MidiTrigger note_on(std::uint8_t note) noexcept { return {.msg = MidiMessage::NoteOn, .note = note}; }

// ---------------------------------------------------------------- action shorthands

constexpr Action macos(MacosCommand command) noexcept { return Action{Macos{.command = command}}; }
// menu, edit, marker and plugin all build Action{Protools{…}}. They differ only in the parameter
// type, which selects the matching alternative inside Protools.
constexpr Action menu(Menu m) noexcept { return Action{Protools{m}}; }
constexpr Action edit(Edit e) noexcept { return Action{Protools{e}}; }
constexpr Action marker(Marker m) noexcept { return Action{Protools{m}}; }
constexpr Action plugin(Plugin p) noexcept { return Action{Protools{p}}; }
// Unlike the four above, a Soundminer command is a direct alternative of Action, not wrapped in
// Protools.
constexpr Action soundminer(Soundminer s) noexcept { return Action{s}; }
// A between-markers command is an Edit, so it goes through edit(). For example, "Trim to
// Backgrounds" becomes Protools{BetweenMarkers{.command = Trim}}.
constexpr Action between_markers(BetweenMarkersCommand c) noexcept { return edit(BetweenMarkers{.command = c}); }
// ruler is passed through unchanged. Entries give either "BG" or std::nullopt, which leaves the
// field absent, and select is set per entry.
constexpr Action go_to(GotoDirection direction, std::optional<std::string_view> ruler, bool select) noexcept {
  return marker(Goto{.direction = direction, .ruler = ruler, .select = select});
}
// All three Quickmarker fields are set explicitly. "Go To Quickmarker 0" instead uses
// marker(Quickmarker{}) and takes the struct's defaults.
constexpr Action quickmarker(std::uint32_t number, QuickmarkerColor color, QuickmarkerAction action) noexcept {
  return marker(Quickmarker{.number = number, .color = color, .action = action});
}

// ---------------------------------------------------------------- multi-tap steps

constexpr TapItem step(ZText name, ZText parent_menu, bool analyze = false) noexcept {
  // Sets only name, parent_menu and analyze. root_menu keeps its default "AudioSuite", render and
  // close stay false, and command stays absent. The step therefore opens the plug-in window at
  // AudioSuite > parent_menu > name.
  return {.name = name, .parent_menu = parent_menu, .analyze = analyze};
}

// A one-step list written out in full because it needs render and close set, which step() cannot
// express.
constexpr TapItem kReverseClip[] = {
    {.name = ZText{"Reverse"}, .parent_menu = ZText{"Avid"}, .render = true, .close = true},
};
// Each selector array is one Multitap's items in list order; the entry's `.multitap` holds a span
// over the whole array. String literals convert to ZText, keeping the NUL terminator the step
// runner needs.
constexpr TapItem kReverbSelector[] = {
    step("Altiverb 8", "Reverb"),
    step("ValhallaVintageVerb", "Reverb"),
    step("ValhallaSupermassive", "Reverb"),
    step("Irid", "Reverb"),
};
constexpr TapItem kDelaySelector[] = {
    step("ValhallaDelay", "Delay"),
    step("Slapper", "Delay"),
    step("GRM Delays", "Delay"),
    step("ValhallaFreqEcho", "Delay"),
};
constexpr TapItem kDynamicsSelector[] = {
    step("Black Box Analog Design HG-2", "Plugin Alliance"),
    step("6060 Ultimate MC", "Dynamics"),
    step("Analog Channel AC202", "Dynamics"),
    step("ML8000 Limiter", "Dynamics"),
};
constexpr TapItem kDopplerSelector[] = {
    step("DopplerPro", "Tonsturm"),
    step("TRAVELER", "Tonsturm"),
};
// The third argument of step() sets analyze, so this list's second step runs with analyze set.
constexpr TapItem kPitchShiftSelector[] = {
    step("Pitch Shift Legacy", "Pitch Shift"),
    step("Pitch 'n Time Pro", "Pitch Shift", true),
    step("X-Form", "Pitch Shift"),
    step("Vari-Fi", "Pitch Shift"),
};
constexpr TapItem kSciFi[] = {
    step("MCombMB", "MeldaProduction"),
    step("FrqShift", "Tonsturm", true),
};
constexpr TapItem kModulation[] = {
    step("Tremolator", "SoundToys"),
    step("Envy", "The Cargo Cult", true),
};
// With five items this is the longest list; three of its steps set analyze.
constexpr TapItem kNoiseReductionSelector[] = {
    step("Brusfri", "Noise Reduction"),
    step("SpectraLayers Bridge: Edit", "Steinberg", true),
    step("RX 11 Spectral De-noise", "Noise Reduction", true),
    step("RX 11 De-click", "Noise Reduction"),
    step("RX 11 De-clip", "Noise Reduction"),
};
// These steps override root_menu to "View", so the path becomes View > parent_menu > name. The
// leading spaces in "    Clip Effects" are part of the name as written.
constexpr TapItem kViewToggle[] = {
    {.name = ZText{"    Clip Effects"}, .parent_menu = ZText{"Other Displays"}, .root_menu = "View"},
    {.name = ZText{"Pinned Tracks"}, .parent_menu = ZText{"Edit Window Views"}, .root_menu = "View"},
};
// Each step sets command, so per TapItem's rule only that action runs. name is present but empty,
// which keeps it non-null, and it takes no part in the step.
constexpr TapItem kToggleClipsWithinSelection[] = {
    {.name = ZText{""}, .command = menu(TrackList{.item = TrackListItem::ShowOnlyTracksWithClipsInSelection})},
    {.name = ZText{""}, .command = menu(TrackList{.item = TrackListItem::RestorePreviouslyShownTracks})},
};

// The two menu levels for the Matchbox click_menu entry, outermost first. The entry's menu_path
// takes a span over this array.
constexpr ZText kMatchboxMenuPath[] = {"Reconform", "Jump DAW between Old / New"};

// ---------------------------------------------------------------- the list

constexpr std::array<Hotkey, kDefaultHotkeyCount> kDefaultHotkeys = {{
    // clang-format off
    {.name = "Debug info about current window", .key = K::w, .modifiers = mods(kCmdShiftOpt),
     .command = macos(MacosCommand::print_current_window)},
    {.name = "Import Config File", .key = K::i, .modifiers = mods(kHypr), .command = Action{Config::Reload}},
    {.name = "Export Config File", .key = K::w, .modifiers = mods(kHypr), .command = Action{Config::ExportJson}},
    {.name = "Debug info about current application", .key = K::a, .modifiers = mods(kCmdShiftOpt),
     .command = macos(MacosCommand::print_current_app)},
    {.name = "Eject All Drives", .key = K::e, .modifiers = mods(kHyper),
     .command = macos(MacosCommand::eject_all_drives)},
    {.name = "Dump Pro Tools AX tree", .key = K::d, .modifiers = mods(kHypr), .command = menu(Dump{})},
    {.name = "Dump Pro Tools AX tree (delayed, catch popup)", .key = K::m, .modifiers = mods(kHypr),
     .command = menu(Dump{.delay_ms = 3000})},
    {.name = "Find Track options popup (id=opts)", .key = K::f, .modifiers = mods(kHypr),
     .command = menu(Find{.id = "opts"})},
    {.name = "Probe element under mouse", .key = K::o, .modifiers = mods(kHypr), .command = menu(Probe{})},
    {.name = "Grid Value: 1 frame", .key = K::semicolon, .modifiers = mods(kHypr),
     .command = menu(GridValue{.item = popup_items::NudgeValue::Item::OneFrame})},
    {.name = "Nudge Value: 1 frame", .key = K::quote, .modifiers = mods(kHypr),
     .command = menu(NudgeValue{.item = popup_items::NudgeValue::Item::OneFrame})},
    {.name = "Verify menu triggers", .key = K::y, .modifiers = mods(kHypr), .command = menu(Verify{})},
    {.name = "Set Preferences to JQ Favorites", .key = K::p, .modifiers = mods(kHypr),
     .command = Action{Protools{Prefs{}}}},
    {.name = "Clip menu: Sort by Descending", .key = K::k, .modifiers = mods(kHypr),
     .command = menu(ClipList{.item = popup_items::ClipList::Item::SortDescending})},
    {.name = "Relink Menu", .key = K::r, .modifiers = mods(kHypr),
     .command = menu(MenuBar{MenuBarWindow{.item = WindowItem::Relink}})},
    {.name = "Minimize All Tracks", .key = K::f17, .apps = apps(kProtools),
     .command = Action{Protools{Track{Minimize::All}}}},
    {.name = "Solo Only Selected Tracks", .key = K::s, .modifiers = mods(kCmdShift), .apps = apps(kProtools),
     .command = Action{Protools{Track{Solo::Selected}}}},
    {.name = "Clear All Track Solos", .key = K::s, .modifiers = mods(kOptShift), .apps = apps(kProtools),
     .command = Action{Protools{Track{Solo::Clear}}}},
    {.name = "Conform Insertion", .key = K::keypad_plus, .modifiers = mods(kCmdOptCtrl), .apps = apps(kProtools),
     .command = edit(Conform::Insert)},
    {.name = "Conform Deletion", .key = K::keypad_minus, .modifiers = mods(kCmdOptCtrl), .apps = apps(kProtools),
     .command = edit(Conform::Delete)},
    {.name = "Trim to Backgrounds", .key = K::t, .modifiers = mods(kHyper), .apps = apps(kProtools),
     .command = between_markers(BetweenMarkersCommand::Trim)},
    {.name = "Trim Start to Backgrounds", .key = K::b, .modifiers = mods(kHyper), .apps = apps(kProtools),
     .command = between_markers(BetweenMarkersCommand::TrimStart)},
    {.name = "Trim End to Backgrounds", .key = K::g, .modifiers = mods(kHyper), .apps = apps(kProtools),
     .command = between_markers(BetweenMarkersCommand::TrimEnd)},
    {.name = "Paste Backgrounds", .key = K::v, .modifiers = mods(kHyper), .apps = apps(kProtools),
     .command = between_markers(BetweenMarkersCommand::Paste)},
    {.name = "Copy Backgrounds", .key = K::c, .modifiers = mods(kHyper), .apps = apps(kProtools),
     .command = between_markers(BetweenMarkersCommand::Copy)},
    {.name = "Remove Backgrounds", .key = K::x, .modifiers = mods(kHyper), .apps = apps(kProtools),
     .command = between_markers(BetweenMarkersCommand::Clear)},
    {.name = "Crossfade with Automation", .key = K::f, .apps = apps(kProtools), .window = "EDIT",
     .command = edit(Crossfade{})},
    {.name = "Crossfade Adjust", .key = K::f, .modifiers = mods(kCmdCtrl), .apps = apps(kProtools),
     .command = edit(Crossfade{.snap_to_grid = true, .adjust_selection = 1.0f, .fill_selection = true})},
    {.name = "Heal", .key = K::h, .modifiers = mods(kCmdShift), .apps = apps(kProtools), .command = edit(ClearHeal{})},
    {.name = "Trim to Match Selection", .key = K::t, .modifiers = mods(kCmd), .apps = apps(kProtools),
     .command = edit(TrimToSelection{})},
    {.name = "Pro Tools Version Up Session", .key = K::up, .modifiers = mods(kCmdOptCtrl), .apps = apps(kProtools),
     .command = Action{Protools{VersionUp{.tag = "JQ"}}}},
    {.name = "Export Selection", .key = K::s, .modifiers = mods(kCmdOptCtrl), .apps = apps(kProtools),
     .command = Action{Protools{ExportSelected::SessionOnly}}},
    {.name = "Export Selection with Copy", .key = K::e, .modifiers = mods(kShiftCmdOptCtrl), .apps = apps(kProtools),
     .command = Action{Protools{ExportSelected::CopyAudio}}},
    {.name = "Select to Previous Marker", .key = K::keypad_minus, .modifiers = mods(kShift), .apps = apps(kProtools),
     .command = go_to(GotoDirection::Prev, std::nullopt, true)},
    {.name = "Select to Next Marker", .key = K::keypad_plus, .modifiers = mods(kShift), .apps = apps(kProtools),
     .command = go_to(GotoDirection::Next, std::nullopt, true)},
    {.name = "Select to Previous Marker BG", .key = K::keypad_7, .modifiers = mods(kShift), .apps = apps(kProtools),
     .command = go_to(GotoDirection::Prev, "BG", true)},
    {.name = "Select BG", .key = K::keypad_8, .modifiers = mods(kShift), .apps = apps(kProtools),
     .command = go_to(GotoDirection::Between, "BG", true)},
    {.name = "Select to Next Marker BG", .key = K::keypad_9, .modifiers = mods(kShift), .apps = apps(kProtools),
     .command = go_to(GotoDirection::Next, "BG", true)},
    {.name = "Select Between Markers", .key = K::keypad_multiply, .modifiers = mods(kShift), .apps = apps(kProtools),
     .command = go_to(GotoDirection::Between, std::nullopt, false)},
    {.name = "Go To Next Marker", .key = K::tab, .modifiers = mods(kCtrl), .apps = apps(kProtools),
     .command = marker(Goto{})},
    {.name = "Go To Previous Marker", .key = K::tab, .modifiers = mods(kOptCtrl), .apps = apps(kProtools),
     .command = go_to(GotoDirection::Prev, std::nullopt, false)},
    {.name = "Go To Quickmarker 0", .key = K::keypad_0, .modifiers = mods(kShift), .apps = apps(kProtools),
     .command = marker(Quickmarker{})},
    {.name = "Update Quickmarker 0", .key = K::keypad_0, .modifiers = mods(kCtrlShift), .apps = apps(kProtools),
     .command = quickmarker(0, QuickmarkerColor::green, QuickmarkerAction::Set)},
    {.name = "Go To Quickmarker 1", .key = K::keypad_1, .modifiers = mods(kShift), .apps = apps(kProtools),
     .command = quickmarker(1, QuickmarkerColor::magenta, QuickmarkerAction::GoTo)},
    {.name = "Update Quickmarker 1", .key = K::keypad_1, .modifiers = mods(kCtrlShift), .apps = apps(kProtools),
     .command = quickmarker(1, QuickmarkerColor::magenta, QuickmarkerAction::Set)},
    {.name = "Go To Quickmarker 2", .key = K::keypad_2, .modifiers = mods(kShift), .apps = apps(kProtools),
     .command = quickmarker(2, QuickmarkerColor::magenta, QuickmarkerAction::GoTo)},
    {.name = "Update Quickmarker 2", .key = K::keypad_2, .modifiers = mods(kCtrlShift), .apps = apps(kProtools),
     .command = quickmarker(2, QuickmarkerColor::magenta, QuickmarkerAction::Set)},
    {.name = "Go To Quickmarker 3", .key = K::keypad_3, .modifiers = mods(kShift), .apps = apps(kProtools),
     .command = quickmarker(3, QuickmarkerColor::magenta, QuickmarkerAction::GoTo)},
    {.name = "Update Quickmarker 3", .key = K::keypad_3, .modifiers = mods(kCtrlShift), .apps = apps(kProtools),
     .command = quickmarker(3, QuickmarkerColor::magenta, QuickmarkerAction::Set)},
    {.name = "Preview Audiosuite", .key = K::space, .modifiers = mods(kCtrl), .apps = apps(kProtools),
     .command = plugin(Plugin::Preview)},
    {.name = "Render Audiosuite", .key = K::keypad_enter, .modifiers = mods(kCtrl), .apps = apps(kProtools),
     .command = plugin(Plugin::Render)},
    {.name = "Reverse Clip", .key = K::keypad_divide, .modifiers = mods(kCtrl), .midi = note_on(77),
     .apps = apps(kProtools), .multitap = Multitap{kReverseClip}},
    {.name = "iZotope RX 11 Connect", .key = K::keypad_multiply, .modifiers = mods(kCtrl), .midi = note_on(80),
     .apps = apps(kProtoolsRx), .command = plugin(Plugin::RXConnect)},
    {.name = "Reverb Selector", .key = K::keypad_1, .modifiers = mods(kCtrl), .midi = note_on(83),
     .apps = apps(kProtools), .multitap = Multitap{kReverbSelector}},
    {.name = "Delay Selector", .key = K::keypad_2, .modifiers = mods(kCtrl), .midi = note_on(82),
     .apps = apps(kProtools), .multitap = Multitap{kDelaySelector}},
    {.name = "Dynamics Selector", .key = K::keypad_4, .modifiers = mods(kCtrl), .midi = note_on(79),
     .apps = apps(kProtools), .multitap = Multitap{kDynamicsSelector}},
    {.name = "Doppler Selector", .key = K::keypad_6, .modifiers = mods(kCtrl), .midi = note_on(75),
     .apps = apps(kProtools), .multitap = Multitap{kDopplerSelector}},
    {.name = "Pitch Shift Selector", .key = K::keypad_7, .modifiers = mods(kCtrl), .midi = note_on(75),
     .apps = apps(kProtools), .multitap = Multitap{kPitchShiftSelector}},
    {.name = "Sci-Fi", .key = K::keypad_8, .modifiers = mods(kCtrl), .midi = note_on(76), .apps = apps(kProtools),
     .multitap = Multitap{kSciFi}},
    {.name = "Modulation", .key = K::keypad_9, .modifiers = mods(kCtrl), .midi = note_on(78),
     .apps = apps(kProtools), .multitap = Multitap{kModulation}},
    {.name = "Noise Reduction Selector", .key = K::keypad_0, .modifiers = mods(kCtrl), .midi = note_on(81),
     .apps = apps(kProtools), .multitap = Multitap{kNoiseReductionSelector}},
    {.name = "SpectraLayers", .key = K::digit_0, .modifiers = mods(kCtrl), .midi = note_on(81),
     .apps = apps(kProtoolsSpectralayers), .command = plugin(Plugin::Spectralayers)},
    {.name = "View Toggle", .key = K::escape, .apps = apps(kProtools), .multitap = Multitap{kViewToggle},
     .window = "Edit"},
    {.name = "Toggle Clips within selection", .key = K::grave, .apps = apps(kProtools),
     .multitap = Multitap{kToggleClipsWithinSelection}},
    {.name = "Spot to DAW", .key = K::s, .modifiers = mods(kCtrl), .apps = apps(kSoundminer),
     .command = soundminer(SendToDaw{})},
    {.name = "Spot to Pro Tools", .key = K::s, .modifiers = mods(kCtrl), .apps = apps(kProtools),
     .command = soundminer(SendToDaw{.daw = App::Protools})},
    {.name = "BG Spot to Pro Tools", .key = K::s, .modifiers = mods(kHypr), .apps = apps(kProtoolsSoundminer),
     .command = soundminer(SendToDaw{.daw = App::Protools, .selection = true})},
    {.name = "Send to Pro Tools", .key = K::f1, .apps = apps(kSoundminer),
     .command = soundminer(SendToDaw{.daw = App::Protools, .command = "Bring Into DAW"})},
    {.name = "Send Selection to Pro Tools", .key = K::f1, .modifiers = mods(kHypr), .apps = apps(kSoundminer),
     .command = soundminer(SendToDaw{.daw = App::Protools, .command = "Bring Into DAW", .spot_as_region = false})},
    {.name = "Send to RX 11", .key = K::f3, .apps = apps(kSoundminer),
     .command = soundminer(SendToDaw{.daw = App::Rx, .command = "Send Files to DAW", .launch = true})},
    {.name = "Copy Files", .key = K::f12, .apps = apps(kSoundminer),
     .command = soundminer(SendToDaw{.daw = App::None, .command = "Bring Into DAW", .original_sample_rate = true})},
    {.name = "Select Spotting Folder", .key = K::f11, .apps = apps(kSoundminer),
     .command = soundminer(SelectSpottingFolder{})},
    {.name = "Select No DAW", .key = K::f10, .apps = apps(kSoundminer), .command = soundminer(SelectDaw{})},
    {.name = "Launch SM JQ", .key = K::digit_0, .modifiers = mods(kHypr),
     .command = soundminer(SoundminerLaunch::JQ)},
    {.name = "Launch SM Larkmoor", .key = K::digit_9, .modifiers = mods(kHypr),
     .command = soundminer(SoundminerLaunch::Larkmoor)},
    {.name = "Launch SM Cindervale", .key = K::digit_8, .modifiers = mods(kHypr),
     .command = soundminer(SoundminerLaunch::Cindervale)},
    {.name = "Launch Loomtag", .key = K::digit_7, .modifiers = mods(kHypr),
     .command = Action{Macos{.app = App::Loomtag, .command = MacosCommand::launch}}},
    {.name = "Toggle Protools/Soundminer", .key = K::tab, .modifiers = mods(kOpt),
     .command = Action{Protools{Toggle::Soundminer}}},
    {.name = "Toggle Protools/Reaper", .key = K::tab, .modifiers = mods(kOptCmd),
     .command = Action{Protools{Toggle::Reaper}}},
    {.name = "Toggle New Old Timeline", .key = K::y, .modifiers = mods(kHypr), .apps = apps(kProtoolsMatchbox),
     .command = Action{Macos{.app = App::Matchbox, .menu_path = kMatchboxMenuPath, .command = MacosCommand::click_menu}}},
    {.name = "Show Hotkey Reference", .key = K::h, .modifiers = mods(kHypr),
     .command = macos(MacosCommand::show_hotkeys)},
    {.name = "Show UCS", .key = K::u, .modifiers = mods(kHypr),
     .command = Action{Ucs{.add_underscore = true, .minimal = true}}},
    // clang-format on
}};

// The counts the list is known by; a slip in the table above shows here at compile time.
constexpr bool check_counts() {
  // Counts how many entries set each optional field, plus the total number of multi-tap steps, for
  // comparison with the figures below.
  std::size_t modifiers = 0, apps_ = 0, midi = 0, window = 0, multitap = 0, steps = 0, command = 0;
  // kDefaultHotkeyCount fixes the array length. Extra initializers fail to compile. Too few leave
  // trailing entries value-initialized with every field absent, and the name check below then
  // rejects them.
  for (const Hotkey& h : kDefaultHotkeys) {
    // Hotkey makes name and key optional, but every built-in entry must have both; returning false
    // makes the static_assert fail.
    if (!h.name || !h.key) return false;
    // Comparing the two has_value results rejects an entry with both multitap and command as well
    // as one with neither. Each entry therefore carries exactly one of the two.
    if (h.multitap.has_value() == h.command.has_value()) return false;
    modifiers += h.modifiers.has_value();
    apps_ += h.apps.has_value();
    midi += h.midi.has_value();
    window += h.window.has_value();
    command += h.command.has_value();
    if (h.multitap) {
      ++multitap;
      // Adds each list's length. For example 1 + 4 + 4 + 4 + 2 + 4 + 2 + 2 + 5 + 2 + 2 gives the
      // 32 steps across the 11 multi-tap entries.
      steps += h.multitap->items.size();
    }
  }
  // The figures agree with each other: 11 multitap entries plus 71 command entries make the 82
  // entries. Of those 82, 9 have no modifiers and 23 apply in any app. Adding, removing or
  // reshaping an entry needs these numbers updated as well.
  return modifiers == 73 && apps_ == 59 && midi == 11 && window == 2 && multitap == 11 && steps == 32 && command == 71;
}
// The check runs at compile time over the constexpr table, so a mismatch stops the build instead
// of showing up at run time.
static_assert(check_counts());

}  // namespace

// The std::array converts to a span of all 82 entries. The array has static storage and is
// constant, so the span stays valid for the whole process.
std::span<const Hotkey> default_hotkeys() noexcept { return kDefaultHotkeys; }

}  // namespace keywren::config
