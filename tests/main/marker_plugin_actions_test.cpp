// The `protools.marker` actions against the DAW simulator, and the `protools.plugin` actions on
// the simulated desktop: each branch with each frontmost application and each wait outcome.
#include <string>
#include <vector>

#include "action/action.hpp"
#include "daw_actions_fixture.hpp"
#include "main/protools_actions.hpp"
#include "platform/clock.hpp"
#include "support/stderr_capture.hpp"

namespace keywren::test {
namespace {

using Strings = std::vector<std::string>;
using action::Quickmarker;
using action::QuickmarkerAction;

// ---- quickmarker and goto ---------------------------------------------------------------------

class MarkerActions : public DawActions {
 protected:
  // MarkerActions feeds action::Marker records to main::run_marker and compares the PTSL requests
  // the DAW simulator received, each written as a command number and JSON body, along with the
  // stderr lines captured by captured(). PluginActions drives main::run_plugin on the simulated
  // desktop. It builds plug-in windows holding Analyze, Render and Preview Processing buttons, an
  // AudioSuite menu whose items open windows 100 ms after a press, and partner applications by
  // bundle id. It then checks raises, presses, keys posted to the partner and stderr text. Looping
  // tests call SetUp() per case so every case starts from the state SetUp builds, and every delay
  // comes from sim::after, so each wait in run_plugin ends either on that timed change or by
  // timing out.
  Error run(const action::Marker& marker) {
    return captured([&] { return main::run_marker(marker, arena); });
  }
};

// Go-to sends command 84 with the marker number plus offset. A default record addresses 31000, and
// number 7 with offset 0 addresses 7. For the largest uint32 number, 4294967295 + 31000 =
// 4294998295, which wraps modulo 2^32 to 30999.
TEST_F(MarkerActions, QuickmarkerGoToAddressesNumberPlusOffset) {
  struct Case {
    Quickmarker record;
    std::string sent;
  };
  const Case cases[] = {
      {{}, R"(84 {"number":31000})"},
      {{.number = 7, .offset = 0}, R"(84 {"number":7})"},
      {{.number = 4294967295u}, R"(84 {"number":30999})"},  // wraps in 32 bits
  };
  for (const auto& c : cases) {
    // SetUp() again clears the simulator's recorded requests, so sent() shows only this case's
    // request.
    SetUp();
    EXPECT_EQ(run(c.record), Error::None);
    EXPECT_EQ(sent(), Strings{c.sent});
    // A successful go-to writes nothing to stderr.
    EXPECT_TRUE(lines.empty());
  }
}

TEST_F(MarkerActions, QuickmarkerGoToFailures) {
  // The first command 84 is refused with that body: the action returns PtCommandFailed and logs
  // the command number and body. With the simulator stopped, the send fails as SendFailed and
  // nothing is logged.
  refuse_at(84, 1, R"({"e":"none there"})");
  EXPECT_EQ(run(Quickmarker{}), Error::PtCommandFailed);
  EXPECT_EQ(lines, Strings{R"(PTSL error (84): {"e":"none there"})"});
  sim->stop();
  EXPECT_EQ(run(Quickmarker{}), Error::SendFailed);
  EXPECT_TRUE(lines.empty());
}

// Builds the expected command 68 request for a marker spanning 00:00:01:00 to 00:00:02:00 on the
// main ruler. Only the number and name fields and the colour index vary between cases.
std::string location(const std::string& number_and_name, int colour) {
  return R"(68 {)" + number_and_name +
         R"(,"start_time":"00:00:01:00","end_time":"00:00:02:00","time_properties":"TProperties_Marker",)"
         R"("reference":"MLReference_FollowTrackTimebase","general_properties":{"zoom_settings":false,)"
         R"("pre_post_roll_times":false,"track_visibility":false,"track_heights":false,"group_enables":false,)"
         R"("window_configuration":false,"window_configuration_index":1,"venue_snapshot_index":1},"comments":"",)"
         R"("color_index":)" +
         std::to_string(colour) + R"(,"location":"MarkerLocation_MainRuler"})";
}

TEST_F(MarkerActions, QuickmarkerSetStoresTheSelection) {
  struct Case {
    Quickmarker record;
    std::string sent68;
  };
  // Set first reads the selection as timecode with command 82, then creates the marker with 68.
  // The default record becomes number 31000 named "QUICKMARKER 0" with colour index 4. Number 12
  // with offset 100 becomes 112, the quotes in the name are escaped in the JSON, and black maps to
  // colour index 16.
  const Case cases[] = {
      {{.action = QuickmarkerAction::Set}, location(R"("number":31000,"name":"QUICKMARKER 0")", 4)},
      {{.number = 12,
        .name = "Cue \"A\"",
        .color = action::QuickmarkerColor::black,
        .action = QuickmarkerAction::Set,
        .offset = 100},
       location(R"("number":112,"name":"Cue \"A\"")", 16)},
  };
  for (const auto& c : cases) {
    SetUp();
    EXPECT_EQ(run(c.record), Error::None);
    EXPECT_EQ(sent(), (Strings{R"(82 {"location_type":"TLType_TimeCode"})", c.sent68}));
  }
}

TEST_F(MarkerActions, QuickmarkerSetStopsWhenTheSelectionCannotBeRead) {
  // When the selection read (82) is refused, Set stops there and never sends 68.
  refuse_at(82, 1);
  EXPECT_EQ(run(Quickmarker{.action = QuickmarkerAction::Set}), Error::PtCommandFailed);
  EXPECT_TRUE(sim->requests_of(68).empty());
}

TEST_F(MarkerActions, GotoMovesTheSelectionToTheNextMarker) {
  // Goto reads the selection in samples (82), lists the markers (69), then sets the selection (81)
  // with every time field at the same sample position and pre- and post-roll disabled.
  EXPECT_EQ(run(action::Goto{}), Error::None);
  EXPECT_EQ(
      sent(),
      (Strings{R"(82 {"location_type":"TLType_Samples"})", "69 {}",
               R"(81 {"play_start_marker_time":"480000","in_time":"480000","out_time":"480000",)"
               R"("pre_roll_start_time":"480000","post_roll_stop_time":"480000","pre_roll_enabled":"TBool_False",)"
               R"("post_roll_enabled":"TBool_False","update_video_to":"TUVideo_In",)"
               R"("propagate_to_satellites":"TBool_False","location_type":"TLType_Samples"})"}));
}

// ---- plug-in windows and the hand-over to RX and SpectraLayers ---------------------------------

constexpr const char* kRx11 = "com.izotope.RX11";
// Bundle ids for the partner applications. The RX 10 and SpectraLayers 12 ids let cases where only
// the older version is installed still count as the partner.
constexpr const char* kRx10 = "com.izotope.RX10";
constexpr const char* kSl13 = "com.Steinberg.SpectraLayers13";
constexpr const char* kSl12 = "com.Steinberg.SpectraLayers12";

class PluginActions : public DawActions {
 protected:
  // Captures stderr for the whole call and keeps the text in err_ for the checks that follow.
  Error run(action::Plugin plugin) {
    StderrCapture err;
    const Error e = main::run_plugin(plugin, arena);
    err_ = err.text();
    return e;
  }
  // Each button's identifier is the window title, so buttons() can report which window a press
  // landed in.
  void plugin_window(const std::string& title) {
    sim::add_window(daw_, title, "AXStandardWindow",
                    {{.role = "AXButton", .title = "Analyze", .identifier = title},
                     {.role = "AXButton", .title = "Render", .identifier = title},
                     {.role = "AXButton", .title = "Preview Processing", .identifier = title}});
  }
  // The menu item opens the plug-in's window 100 ms after it is pressed.
  void menu_opens_windows() {
    // Returns a menu press handler that adds the titled window 100 ms later. The title is captured
    // by value, so the handler keeps its own copy after opens returns.
    auto opens = [this](std::string title) {
      return [this, title] { sim::after(100, [this, title] { plugin_window(title); }); };
    };
    // Menu paths: AudioSuite › iZotope › RX 11 Connect, and AudioSuite › Steinberg › SpectraLayers
    // Bridge: Edit, each opening the window of the same name.
    sim::set_menu_bar(
        daw_, {{.title = "AudioSuite",
                .submenu = {{.title = "iZotope",
                             .submenu = {{.title = "RX 11 Connect", .on_press = opens("Audio Suite: RX 11 Connect")}}},
                            {.title = "Steinberg",
                             .submenu = {{.title = "SpectraLayers Bridge: Edit",
                                          .on_press = opens("Audio Suite: SpectraLayers Bridge: Edit")}}}}}});
  }
  // A partner application; running ones come to the front.
  std::int32_t partner(const char* bundle_id, bool running = true) {
    auto app = sim::add_app({.bundle_id = bundle_id,
                             .name = bundle_id,
                             .location = std::string("/Applications/") + bundle_id + ".app",
                             .running = running,
                             .frontmost = running});
    // An application that is not running is only installed; it has no pid, so the helper returns
    // -1.
    if (!running) return -1;
    const std::int32_t pid = sim::pid_of(bundle_id);
    // Running partners are also made frontmost explicitly, so the plug-in action sees them in
    // front.
    sim::set_frontmost(pid);
    return pid;
  }
  // The buttons pressed, with the window each belongs to.
  static Strings buttons() {
    // Only AXPress actions are kept, written as "title in identifier"; raises and other actions
    // are left out.
    Strings out;
    for (const auto& r : sim::performed())
      if (r.action == "AXPress") out.push_back(r.title + " in " + r.identifier);
    return out;
  }
  std::string err_;
};

// Render and Preview raise the plug-in window and then press their own button. With no plug-in
// window, nothing is pressed and the result is still Error::None.
TEST_F(PluginActions, RenderAndPreviewPressInTheRaisedWindow) {
  struct Case {
    action::Plugin plugin;
    std::string button;
  };
  for (const Case& c : {Case{action::Plugin::Render, "Render"}, Case{action::Plugin::Preview, "Preview Processing"}}) {
    SetUp();
    plugin_window("Audio Suite: EQ 3");
    EXPECT_EQ(run(c.plugin), Error::None);
    EXPECT_EQ(pressed(), (Strings{"AXRaise Audio Suite: EQ 3", "AXPress " + c.button}));

    SetUp();  // no plug-in window: nothing to press, still a success
    EXPECT_EQ(run(c.plugin), Error::None);
    EXPECT_TRUE(pressed().empty());
  }
}

TEST_F(PluginActions, WithTheDawFrontmostTheStepOpensOrRaisesThePlugin) {
  struct Case {
    const char* what;
    action::Plugin plugin;
    bool window_open;
    bool menu_opens;
    Strings pressed;
  };
  // Pressed actions in order. An open RX window is raised twice and Analyze is pressed, with no
  // menu press. A closed one is opened through the menu item, and Analyze is pressed once it
  // appears. A window that never appears leaves only the menu press, still with Error::None.
  const Case cases[] = {
      {"RX window open: raised, no menu",
       action::Plugin::RXConnect,
       true,
       true,
       {"AXRaise Audio Suite: RX 11 Connect", "AXRaise Audio Suite: RX 11 Connect", "AXPress Analyze"}},
      {"RX window opened from the menu",
       action::Plugin::RXConnect,
       false,
       true,
       {"AXPress RX 11 Connect", "AXPress Analyze"}},
      {"RX window never appears", action::Plugin::RXConnect, false, false, {"AXPress RX 11 Connect"}},
      {"SpectraLayers window opened from the menu",
       action::Plugin::Spectralayers,
       false,
       true,
       {"AXPress SpectraLayers Bridge: Edit", "AXPress Analyze"}},
      {"SpectraLayers window never appears",
       action::Plugin::Spectralayers,
       false,
       false,
       {"AXPress SpectraLayers Bridge: Edit"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    // Both partners are installed but not running, so neither one is brought to the front.
    partner(kRx11, false);
    partner(kSl13, false);
    if (c.menu_opens) menu_opens_windows();
    if (c.window_open)
      plugin_window(c.plugin == action::Plugin::RXConnect ? "Audio Suite: RX 11 Connect"
                                                          : "Audio Suite: SpectraLayers Bridge: Edit");
    EXPECT_EQ(run(c.plugin), Error::None);
    EXPECT_EQ(pressed(), c.pressed);
  }
}

TEST_F(PluginActions, RxFrontmostSendsBackAndRendersWhenItsProgressEnds) {
  struct Case {
    const char* what;
    const char* installed_and_frontmost;
    const char* also_installed;  // not running
    bool progress_ends;
    bool sends_back;
    std::string err;
    Strings pressed;
  };
  // With RX in front, the action posts a key to RX and waits for the RX progress cancel button to
  // go away. If it closes, stderr starts with "Element Closed" and Render is pressed in the RX 11
  // Connect window; if it never closes, "Element Timeout" is written and nothing is pressed. RX 10
  // in front while RX 11 is installed is not the partner: nothing is posted and nothing is
  // written.
  const Case cases[] = {
      {"RX 11, progress ends", kRx11, nullptr, true, true, "Element Closed", {"Render in Audio Suite: RX 11 Connect"}},
      {"RX 11, progress never ends", kRx11, nullptr, false, true, "Element Timeout", {}},
      {"only RX 10 installed", kRx10, nullptr, true, true, "Element Closed", {"Render in Audio Suite: RX 11 Connect"}},
      {"RX 10 frontmost while RX 11 is installed: not the partner", kRx10, kRx11, true, false, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    // EQ 3 is added first so it is the window raised at the start, yet Render must still land in
    // the RX 11 Connect window.
    plugin_window("Audio Suite: EQ 3");  // the first window, raised at the start
    plugin_window("Audio Suite: RX 11 Connect");
    if (c.also_installed) partner(c.also_installed, false);
    const std::int32_t rx = partner(c.installed_and_frontmost);
    auto rx_window =
        sim::add_window(sim::app_element(rx), "RX 11 Audio Editor", "AXStandardWindow",
                        {{.role = "AXButton", .identifier = "cancel", .description = "TaskProgressView Cancel"}});
    if (c.progress_ends) {
      auto cancel = sim::find(rx_window, "cancel");
      // Removing the cancel button 300 ms in is what ends the progress for this case.
      sim::after(300, [cancel] { sim::remove(cancel); });
    }
    EXPECT_EQ(run(action::Plugin::RXConnect), Error::None);
    EXPECT_EQ(keys_to(rx), c.sends_back ? Strings{"36/100000"} : Strings{});
    EXPECT_TRUE(err_.starts_with(c.err)) << err_;
    // When nothing is pressed, stderr holds exactly the message, with no line feed or anything
    // after it.
    if (!c.err.empty() && c.pressed.empty()) EXPECT_EQ(err_, c.err) << "no line feed, nothing after it";
    EXPECT_EQ(buttons(), c.pressed);
  }
}

TEST_F(PluginActions, SpectraLayersFrontmostSendsBackAndRendersOnceTheDawIsFocused) {
  struct Case {
    const char* what;
    const char* frontmost;
    bool daw_comes_forward;
    bool sends_back;
    std::string err;
    Strings pressed;
  };
  // With SpectraLayers in front, the action posts a key to it and waits for the DAW to become
  // frontmost. If the DAW comes forward, "Protools is focused" is written and Render is pressed in
  // the SpectraLayers Bridge window; otherwise the timeout message is written and nothing is
  // pressed.
  const Case cases[] = {
      {"13, the DAW comes forward",
       kSl13,
       true,
       true,
       "Protools is focused",
       {"Render in Audio Suite: SpectraLayers Bridge: Edit"}},
      {"13, the DAW stays behind", kSl13, false, true, "Timeout, Protools did not focus", {}},
      {"only 12 installed",
       kSl12,
       true,
       true,
       "Protools is focused",
       {"Render in Audio Suite: SpectraLayers Bridge: Edit"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    plugin_window("Audio Suite: SpectraLayers Bridge: Edit");
    const std::int32_t sl = partner(c.frontmost);
    // The DAW is brought back to the front 200 ms after the action starts.
    if (c.daw_comes_forward) sim::after(200, [this] { sim::set_frontmost(daw_pid_); });
    EXPECT_EQ(run(action::Plugin::Spectralayers), Error::None);
    EXPECT_EQ(keys_to(sl), c.sends_back ? Strings{"36/140000"} : Strings{});
    EXPECT_TRUE(err_.starts_with(c.err)) << err_;
    // When nothing is pressed, stderr must be exactly the message.
    if (c.pressed.empty()) EXPECT_EQ(err_, c.err);
    EXPECT_EQ(buttons(), c.pressed);
  }
}

// With an unrelated application in front, only the first plug-in window is raised: the menu is
// never used, no event is posted, and nothing is written to stderr.
TEST_F(PluginActions, NeitherTheDawNorThePartnerFrontmostDoesNothingMore) {
  for (action::Plugin plugin : {action::Plugin::RXConnect, action::Plugin::Spectralayers}) {
    SetUp();
    menu_opens_windows();
    plugin_window("Audio Suite: EQ 3");
    partner("com.apple.finder");
    EXPECT_EQ(run(plugin), Error::None);
    EXPECT_EQ(pressed(), Strings{"AXRaise Audio Suite: EQ 3"});
    EXPECT_TRUE(sim::posted().empty());
    EXPECT_EQ(err_, "");
  }
}

}  // namespace
}  // namespace keywren::test
