// The `macos` handler, keypress, click_menu_for_app, the DAW focus rule and App.bundle_id,
// through the dispatcher and the bridge onto the simulated desktop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "action/enum_desc.hpp"
#include "macos/platform_bridge/menu_bar_internal.hpp"
#include "main/dispatch.hpp"
#include "main/macos_actions.hpp"
#include "platform/accessibility.hpp"
#include "platform/clock.hpp"
#include "platform/events.hpp"
#include "platform/sim/sim.hpp"
#include "platform/workspace.hpp"
#include "protools/menus.hpp"

namespace keywren::main {
namespace {

namespace sim = platform::sim;
namespace ax = platform::ax;
namespace ev = platform::events;
using action::MacosCommand;
using Trace = std::vector<std::string>;

// Bundle identifier the simulated Loomtag is registered under;
// BundleIdWithTheNewerVersionInstalledOrNot expects App::Loomtag to map to this same text.
constexpr const char* kLoomtag = "com.thornfield.loomtag";
// A fixed pid, so trace() can print this process as "Loomtag" instead of a number that would
// change between desktops.
constexpr std::int32_t kLoomtagPid = 501;

// Each test starts on an empty simulated desktop at virtual time 0. Table-driven tests call
// SetUp() again for every row, which resets the desktop and the menu cache without TearDown in
// between.
class Desktop : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::reset();
    sim::use_virtual_clock(0);
    // Forgotten so a menu bar looked up on an earlier desktop is not reused after the reset.
    bridge::menu_bar::forget_menu_cache();
  }
  void TearDown() override {
    bridge::menu_bar::forget_menu_cache();
    sim::reset();
  }

  // Everything the desktop was asked to do, grouped by kind; Loomtag's pid shown by its name,
  // attributes by the title of the element set (the application's, for its main window).
  static Trace trace() {
    // Lines are grouped by kind, not by time: every activation comes before every launch, launches
    // before quits, and so on. So {"activate Loomtag", "AXPress Open"} says nothing about which
    // happened first.
    Trace out;
    // Only pid 501 gets a name; any other process, such as the DAW, shows as its number.
    auto name = [](std::int32_t pid) { return pid == kLoomtagPid ? std::string("Loomtag") : std::to_string(pid); };
    for (auto pid : sim::activations()) out.push_back("activate " + name(pid));
    for (auto& l : sim::launched()) out.push_back("launch " + l);
    for (auto pid : sim::terminate_requests()) out.push_back("quit " + name(pid));
    // Performed accessibility actions, e.g. "AXPress OK" or "AXRaise Main"; an untitled element
    // gives a trailing space ("AXPress ").
    for (auto& a : sim::performed()) out.push_back(a.action + " " + a.title);
    // Attribute sets name the element they were set on. For focus_window that is the application
    // element, hence "set AXMainWindow Loomtag".
    for (auto& s : sim::attributes_set()) out.push_back("set " + s.attribute + " " + s.element_title);
    for (auto& s : sim::scripts_run()) out.push_back("script " + s);
    return out;
  }

  // Dispatches with a fresh arena and captures everything written to standard error into `err`, so
  // tests can compare the exact text. The dispatcher's Error is returned unchanged.
  Error run(const action::Action& a) {
    base::Arena arena;
    ::testing::internal::CaptureStderr();
    Error e = dispatch(a, arena);
    err = ::testing::internal::GetCapturedStderr();
    return e;
  }

  std::string err;
};

// Loomtag running and frontmost: a window "Main" with a button, an unchecked checkbox and a
// close button, the button focused; a File menu; one external drive.
void loomtag_desktop() {
  // The menu bar is set in the build callback, so it exists as soon as the application is added.
  auto app = sim::add_app({.bundle_id = kLoomtag,
                           .pid = kLoomtagPid,
                           .name = "Loomtag",
                           .location = "/Applications/Loomtag.app",
                           .frontmost = true,
                           .build = [](const ax::Element& app) {
                             sim::set_menu_bar(app, {{.title = "File", .submenu = {{.title = "Open"}}}});
                           }});
  auto window = sim::add_window(app, "Main", "AXStandardWindow",
                                {{.role = "AXButton", .title = "OK"},
                                 {.role = "AXCheckBox", .title = "Loop", .value = ax::Value{0.0}},
                                 {.role = "AXButton", .subrole = "AXCloseButton", .title = "close"}});
  // The focused window and element feed print_current_window and debug_focused_element, whose
  // output kFocusedLines spells out.
  sim::set_value(app, "AXFocusedWindow", window);
  sim::set_value(app, "AXFocusedUIElement", sim::find(window, "OK"));
  // One non-internal volume, so eject_all_drives has exactly one disk, "SFX", to name in its
  // Finder script.
  platform::workspace::Volume sfx;
  sfx.path = "/Volumes/SFX";
  sfx.name = "SFX";
  sfx.is_internal = false;
  sim::add_volume(sfx);
}

// Fills every text a macos command may read with something the Loomtag desktop has, so each
// command finds its target. Only `app` and `command` vary between calls.
action::Macos macos(MacosCommand command, std::optional<App> app) {
  // Static, because menu_path keeps referring to this array after the function returns.
  static constexpr action::ZText kPath[] = {"File", "Open"};
  return {.app = app,
          .window = "Main",
          .button = "OK",
          .checkbox = "Loop",
          .text = "beep",
          .menu_path = kPath,
          .command = command};
}

// What one command is expected to leave behind: its desktop trace and its standard error.
struct Outcome {
  Trace trace;
  std::string err;  // standard error, exactly
};

// The focused OK button as printed: an empty subrole and description still get their lines, each
// ending in ": ".
const std::string kFocusedLines = "  role: AXButton\n  subrole: \n  title: OK\n  description: \n";

// Every macos command runs three times: with Loomtag, with no app and with App::None. Each run
// must return Error::None.
TEST_F(Desktop, MacosCommandsByApp) {
  struct Row {
    MacosCommand command;
    Outcome with_app;   // app Loomtag
    Outcome without;    // app absent
    Outcome with_none;  // app None
  };
  // Read across a row: the commands that act on an application do nothing without one. The print
  // and eject commands act only without an app. applescript runs both without an app and with
  // App::None. show_hotkeys leaves no trace in any column.
  const Row rows[] = {
      {MacosCommand::press_button,
       {{"AXPress OK"},
        "[pressButton] window: 'Main' (looking for 'Main')\n[pressButton] found button: 'OK'\n"
        "[pressButton] button 'OK' PRESSED\n"},
       {},
       {}},
      {MacosCommand::close_window, {{"AXPress close"}}, {}, {}},
      {MacosCommand::set_checkbox, {{"AXPress Loop"}}, {}, {}},
      {MacosCommand::click_menu, {{"activate Loomtag", "AXPress Open"}}, {}, {}},
      {MacosCommand::applescript, {{"script beep"}}, {}, {{"script beep"}}},
      {MacosCommand::focus_window,
       {{"AXRaise Main", "set AXMainWindow Loomtag", "set AXFocusedWindow Loomtag"}},
       {},
       {}},
      {MacosCommand::quit, {{"quit Loomtag"}}, {}, {}},
      {MacosCommand::launch, {{"activate Loomtag"}}, {}, {}},
      {MacosCommand::print_current_app, {}, {{}, "Active app: com.thornfield.loomtag\n"}, {}},
      {MacosCommand::print_current_window, {}, {{}, "Current Window: Main\n" + kFocusedLines}, {}},
      {MacosCommand::debug_focused_element, {}, {{}, kFocusedLines}, {}},
      {MacosCommand::eject_all_drives, {}, {{"script tell application \"Finder\" to eject {disk \"SFX\"}"}}, {}},
      {MacosCommand::show_hotkeys, {}, {}, {}},
  };
  for (const auto& row : rows) {
    const std::pair<std::optional<App>, const Outcome*> columns[] = {
        {App::Loomtag, &row.with_app}, {std::nullopt, &row.without}, {App::None, &row.with_none}};
    // Each column gets a fresh desktop, so a quit or a launch in one column cannot change the
    // next.
    for (const auto& [app, expected] : columns) {
      // Names the failing case by its command's enum name and the column, e.g. "quit with
      // Loomtag".
      SCOPED_TRACE(std::string(action::enum_name(action::MacosCommand_desc, static_cast<int>(row.command))) +
                   (app ? " with " + std::string(app_name(*app)) : " without app"));
      SetUp();
      loomtag_desktop();
      EXPECT_EQ(run(macos(row.command, app)), Error::None);
      EXPECT_EQ(trace(), expected->trace);
      EXPECT_EQ(err, expected->err);
    }
  }
}

// Texts left at their defaults reach the bridge as empty texts.
TEST_F(Desktop, MacosDefaultsReachTheBridgeAsEmptyTexts) {
  auto app = sim::add_app({.bundle_id = kLoomtag, .name = "Loomtag"});
  sim::add_window(app, "First", "AXStandardWindow",
                  {{.role = "AXButton", .title = ""}, {.role = "AXCheckBox", .title = "", .value = ax::Value{1.0}}});
  // No window and no button: the untitled button of the first window.
  EXPECT_EQ(run(action::Macos{.app = App::Loomtag, .command = MacosCommand::press_button}), Error::None);
  // The default toggle asks for "on": a checked box is left alone.
  EXPECT_EQ(run(action::Macos{.app = App::Loomtag, .window = "First", .command = MacosCommand::set_checkbox}),
            Error::None);
  // Only the press_button call left a trace, an untitled press. set_checkbox saw the box already
  // at 1.0 and pressed nothing.
  EXPECT_EQ(trace(), (Trace{"AXPress "}));
}

// Launch on a stopped application opens it from its location instead of activating it. click_menu
// on a quit application launches it again and then presses the item.
TEST_F(Desktop, LaunchAndClickMenuStartAnApplicationThatDoesNotRun) {
  sim::add_app({.bundle_id = kLoomtag,
                .name = "Loomtag",
                .location = "/Applications/Loomtag.app",
                .running = false,
                .build = [](const ax::Element& app) {
                  sim::set_menu_bar(app, {{.title = "File", .submenu = {{.title = "Open"}}}});
                }});
  EXPECT_EQ(run(macos(MacosCommand::launch, App::Loomtag)), Error::None);
  EXPECT_EQ(trace(), (Trace{"launch /Applications/Loomtag.app"}));
  // Quit so that click_menu finds Loomtag not running and must launch it itself.
  sim::quit(sim::pid_of(kLoomtag));
  EXPECT_EQ(run(macos(MacosCommand::click_menu, App::Loomtag)), Error::None);
  // The trace still holds the first launch; the second launch comes from click_menu and makes the
  // build callback's menu bar available for the press.
  EXPECT_EQ(trace(), (Trace{"launch /Applications/Loomtag.app", "launch /Applications/Loomtag.app", "AXPress Open"}));
}

// Each case expects either nothing posted or exactly one key-down followed by one key-up for
// keycode 49. They go either to the DAW's pid or to the session stream.
TEST_F(Desktop, Keypress) {
  struct Case {
    const char* what;
    std::optional<App> app;
    std::uint64_t flags;
    std::uint64_t held;  // modifiers the user holds meanwhile
    bool fail_creation;
    bool to_daw;   // posted to the DAW's process
    bool session;  // posted to the session stream
  };
  // Command plus Shift, the flags of the ordinary cases.
  constexpr std::uint64_t kCmdShift = ev::kFlagCommand | ev::kFlagShift;
  const Case cases[] = {
      {"to the process", App::Protools, kCmdShift, 0, false, true, false},
      {"to the session", std::nullopt, kCmdShift, 0, false, false, true},
      {"flags 0 carry no modifier", App::Protools, 0, ev::kFlagOption, false, true, false},
      {"flags replace the held ones", std::nullopt, ev::kFlagControl, ev::kFlagOption, false, false, true},
      {"application not running", App::Rx, kCmdShift, 0, false, false, false},
      {"events cannot be made", std::nullopt, kCmdShift, 0, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    // The DAW is always running; Rx is never added, which is what makes the "not running" case
    // post nothing.
    const auto daw = sim::add_app({.bundle_id = "com.avid.ProTools", .name = "DAW"});
    sim::hold_modifiers(c.held);
    sim::fail_event_creation(c.fail_creation);
    macos::actions::keypress(49, c.flags, c.app);
    const auto posted = sim::posted();
    // Covers both a missing target application and a failure to create events: no half-posted
    // press is left behind.
    if (!c.to_daw && !c.session) {
      EXPECT_TRUE(posted.empty());
      continue;
    }
    ASSERT_EQ(posted.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(posted[i].event.type, i == 0 ? ev::EventType::KeyDown : ev::EventType::KeyUp);
      EXPECT_EQ(posted[i].event.keycode, 49);
      // The posted flags always equal the requested ones. The modifiers the user holds are neither
      // added nor kept, so flags 0 posts 0 while Option is down.
      EXPECT_EQ(posted[i].event.flags, c.flags);
      // A press for an application goes to its pid with no stream; a press with no application
      // goes to the session stream with pid -1.
      if (c.to_daw) {
        EXPECT_EQ(posted[i].pid, ax::pid_of(daw));
        EXPECT_FALSE(posted[i].stream);
      } else {
        EXPECT_EQ(posted[i].stream, ev::Stream::Session);
        EXPECT_EQ(posted[i].pid, -1);
      }
    }
  }
}

// For Soundminer, Rx and SpectraLayers, the newer bundle identifier is chosen only when that
// version has a known location. Otherwise the older one is returned.
TEST_F(Desktop, BundleIdWithTheNewerVersionInstalledOrNot) {
  struct Case {
    App app;
    const char* newer;  // installed in the second round
    const char* older;
  };
  const Case cases[] = {
      {App::Soundminer, "com.soundminer.v7", "com.soundminer.v6"},
      {App::Rx, "com.izotope.RX11", "com.izotope.RX10"},
      {App::Spectralayers, "com.Steinberg.SpectraLayers13", "com.Steinberg.SpectraLayers12"},
  };
  for (const auto& c : cases) {
    SetUp();
    // Running is not installed: only a known location counts.
    sim::add_app({.bundle_id = c.newer, .name = "new"});
    EXPECT_EQ(macos::actions::bundle_id(c.app), c.older);
    // The same identifier, now with a location but not running, is enough to select it.
    sim::add_app({.bundle_id = c.newer, .location = "/Applications/new.app", .running = false});
    EXPECT_EQ(macos::actions::bundle_id(c.app), c.newer);
  }
  // These applications map to one identifier each; App::None maps to the empty text.
  const std::pair<App, const char*> fixed[] = {
      {App::Protools, "com.avid.ProTools"},       {App::Reaper, "com.cockos.reaper"},
      {App::Loomtag, "com.thornfield.loomtag"},   {App::Matchbox, "com.thecargocult.matchbox"},
      {App::Envy, "com.thecargocult.envyeditor"}, {App::None, ""}};
  for (auto [app, id] : fixed) {
    EXPECT_EQ(macos::actions::bundle_id(app), id);
    // Checks that the character right after the returned text is a NUL, so the result can be
    // handed on as a C string.
    EXPECT_EQ(macos::actions::bundle_id(app).data()[std::string_view(id).size()], '\0');
  }
}

TEST_F(Desktop, ClickMenuForAppPath) {
  // Sixteen nested menus: only the first fifteen titles are walked.
  std::vector<sim::MenuItemSpec> level = {{.title = "m16"}};
  // Built from the inside out: the loop wraps m16 in m15, that in m14, and so on up to m1 on the
  // menu bar.
  for (int i = 15; i >= 1; --i) level = {{.title = "m" + std::to_string(i), .submenu = level}};
  sim::add_app({.bundle_id = kLoomtag, .name = "Loomtag", .build = [level](const ax::Element& app) {
                  sim::set_menu_bar(app, level);
                }});
  std::vector<action::ZText> titles;
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (int i = 1; i <= 16; ++i) n.push_back("m" + std::to_string(i));
    return n;
  }();
  for (auto& n : names) titles.push_back(action::ZText::terminated(n));
  // title_path returns an optional; the assertion requires that a path was made from all sixteen
  // titles.
  const auto path = macos::actions::title_path(titles);
  ASSERT_TRUE(path);
  EXPECT_TRUE(macos::actions::click_menu_for_app(App::Loomtag, *path));
  // With the walk stopping at fifteen titles, m15 is the item pressed; its submenu m16 is never
  // reached.
  EXPECT_EQ(trace(), (Trace{"AXPress m15"}));

  // An empty title list still makes a path, but clicking it presses nothing and returns false.
  const auto empty = macos::actions::title_path({});
  ASSERT_TRUE(empty);
  EXPECT_FALSE(macos::actions::click_menu_for_app(App::Loomtag, *empty)) << "no title, nothing pressed";
  // Reaper was never added: the click fails without launching anything, so the trace keeps its
  // single entry.
  EXPECT_FALSE(macos::actions::click_menu_for_app(App::Reaper, *path)) << "not running";
  EXPECT_EQ(trace().size(), 1u);
}

// bring_daw_to_front activates the DAW unless the DAW is already frontmost. It never launches it
// and never waits.
TEST_F(Desktop, DawFocusRule) {
  struct Case {
    const char* what;
    std::optional<std::string> frontmost;  // bundle identifier of the frontmost application
    bool daw_runs;
    Trace trace;
  };
  const Case cases[] = {
      {"DAW frontmost", "com.avid.ProTools", true, {}},
      {"another application frontmost", kLoomtag, true, {"activate DAW"}},
      {"same letters, other case", "com.avid.protools", true, {"activate DAW"}},
      {"nothing frontmost", std::nullopt, true, {"activate DAW"}},
      {"DAW not running is not launched", kLoomtag, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    // The 500 ms activation delay matters only for the clock check below: a wait for the
    // activation would move virtual time past 0.
    auto daw = sim::add_app({.bundle_id = "com.avid.ProTools",
                             .name = "DAW",
                             .location = "/Applications/DAW.app",
                             .running = c.daw_runs,
                             .frontmost = c.frontmost == "com.avid.ProTools",
                             .activation_delay_ms = 500});
    // Any other frontmost application is added under its own identifier, including the lowercase
    // look-alike, which counts as a different application.
    if (c.frontmost && *c.frontmost != "com.avid.ProTools")
      sim::add_app({.bundle_id = *c.frontmost, .name = "front", .frontmost = true});
    protools::menus::menus::bring_daw_to_front();
    Trace t;
    // Activations are named only as DAW or other, so the expected traces do not depend on pids.
    for (auto pid : sim::activations()) t.push_back(pid == ax::pid_of(daw) ? "activate DAW" : "activate other");
    for (auto& l : sim::launched()) t.push_back("launch " + l);
    EXPECT_EQ(t, c.trace);
    EXPECT_EQ(platform::clock::now_ms(), 0) << "nothing waits for the activation";
  }
}

}  // namespace
}  // namespace keywren::main
