// The menu dispatcher's popup of any application and its accessibility diagnostics (verify,
// dump, dump_popup, find, probe) on the simulated desktop, in virtual time: what is activated,
// pressed and printed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_desktop.hpp"

namespace keywren::test {
namespace {

using action::Menu;
using action::ZText;
using platform::Point;
using platform::Size;

// ---------------------------------------------------------------- popup of any application

using AnyPopup = MenuDesktop;

// A two-title path: the "Spot" submenu, then its "To Timeline" item.
const ZText kSpotPath[] = {"Spot", "To Timeline"};

// Popup contents that match kSpotPath. The press handler writes through the reference, so the
// caller's flag must outlive the dispatch.
Items spot_items(bool& pressed) {
  return {{.title = "Spot", .submenu = {{.title = "To Timeline", .on_press = [&pressed] { pressed = true; }}}}};
}

// Two versions are registered under different bundle identifiers. When the newer identifier has an
// install location, the newer version is pressed; without one, the older version is.
TEST_F(AnyPopup, TargetIsFoundByItsBundleIdentifierAtEachUse) {
  struct Case {
    const char* what;
    bool newer_installed;
    const char* pressed_in;
  };
  const Case cases[] = {
      {"newer version installed", true, "com.soundminer.v7"},
      {"only the older one installed", false, "com.soundminer.v6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // fresh() resets the simulated desktop, so activations and presses from the first case do not
    // carry into the second.
    fresh();
    add_daw({});
    bool in_daw = false, in_v6 = false, in_v7 = false;
    trigger("list", spot_items(in_daw));
    // The older version always has a location; the newer one has a location only in the first
    // case.
    auto v6 = sim::add_app({.bundle_id = "com.soundminer.v6", .location = "/Applications/SM6.app"});
    auto v7 = sim::add_app(
        {.bundle_id = "com.soundminer.v7",
         .location = c.newer_installed ? std::optional<std::string>("/Applications/SM7.app") : std::nullopt});
    // Each version gets its own "list" trigger whose popup sets only that version's flag after 10
    // ms, so the flag that ends up set shows which application was used.
    for (auto [app, flag] : {std::pair{v6, &in_v6}, std::pair{v7, &in_v7}}) {
      auto t = sim::add_child(sim::add_window(app, "Main"), {.role = "AXPopUpButton", .identifier = "list"});
      sim::attach_popup(app, t, spot_items(*flag), 10);
    }
    const Menu popup{action::Popup{.id = "list", .path = kSpotPath, .target = App::Soundminer}};
    // The DAW also has a "list" trigger. in_daw staying false shows that the id is looked up only
    // in the target application.
    EXPECT_EQ(stderr_of([&] { dispatch(popup); }), "");
    const auto target = sim::pid_of(c.pressed_in);
    // There is exactly one activation, and it is of the chosen version.
    EXPECT_EQ(sim::activations(), std::vector<std::int32_t>{target}) << "the DAW was frontmost";
    EXPECT_FALSE(in_daw);
    EXPECT_EQ(in_v7, c.newer_installed);
    EXPECT_EQ(in_v6, !c.newer_installed);

    // In front already: pressed without activating it again.
    sim::set_frontmost(target);
    in_v6 = in_v7 = false;
    dispatch(popup);
    // The count is still 1: a target that is already frontmost is not activated again, yet one
    // version is still pressed.
    EXPECT_EQ(sim::activations().size(), 1u);
    EXPECT_TRUE(in_v6 || in_v7);
  }
}

// With App::None the dispatch prints nothing, opens and presses nothing, and neither activates nor
// launches anything.
TEST_F(AnyPopup, TargetNoneFindsNoApplication) {
  add_daw({});
  bool pressed = false;
  trigger("list", spot_items(pressed));
  EXPECT_EQ(stderr_of([&] { dispatch(Menu{action::Popup{.id = "list", .path = kSpotPath, .target = App::None}}); }),
            "");
  EXPECT_FALSE(pressed);
  EXPECT_TRUE(sim::performed().empty());
  EXPECT_TRUE(sim::activations().empty());
  EXPECT_TRUE(sim::launched().empty());
}

// With an empty path, the DAW, which is behind another application, is still activated. No popup
// is shown, and virtual time stays at 0, so nothing was waited for.
TEST_F(AnyPopup, AnEmptyPathActivatesButOpensNothing) {
  add_daw({.frontmost = false});
  bool pressed = false;
  trigger("list", spot_items(pressed));
  EXPECT_EQ(stderr_of([&] { dispatch(Menu{action::Popup{.id = "list", .path = {}}}); }), "");
  EXPECT_EQ(sim::activations(), std::vector<std::int32_t>{kDawPid});
  EXPECT_TRUE(sim::performed().empty());
  EXPECT_EQ(now(), 0);
}

TEST_F(AnyPopup, OnlyTheFirstFifteenTitlesAreWalked) {
  add_daw({});
  // Levels L1 .. L17, each the only item of its menu; the path names all of them.
  std::vector<std::string> names;
  // names holds L1 to L17, so names[16] is L17 and names.back() is the innermost item.
  for (int i = 1; i <= 17; ++i) names.push_back("L" + std::to_string(i));
  sim::MenuItemSpec chain{.title = names.back()};
  // Wraps the chain from the inside out: starting from L17 alone, i = 15 down to 0 puts L16 above
  // L17, and so on up to L1, which becomes the popup's only top-level item.
  for (int i = 15; i >= 0; --i) chain = sim::MenuItemSpec{.title = names[i], .submenu = {chain}};
  trigger("deep", Items{chain});
  std::vector<ZText> path;
  // The path names all 17 titles, two more than are walked.
  for (const auto& n : names) path.push_back(ZText::terminated(n));
  EXPECT_EQ(stderr_of([&] { dispatch(Menu{action::Popup{.id = "deep", .path = path}}); }), "");
  // The walk stops after fifteen titles, so L15 is pressed once and L16 never is.
  EXPECT_EQ(count_of("AXPress L15"), 1) << "the fifteenth is the last one walked";
  EXPECT_EQ(count_of("AXPress L16"), 0);
  // Even when the walk is cut short, no popup is left open.
  EXPECT_FALSE(sim::open_popup(daw_));
}

// ---------------------------------------------------------------- verify

using Verify = MenuDesktop;

// Verify prints a heading, then one line per known trigger in its own fixed order, not in the
// order the window's children were added. Each line ends with the find result for its id, and ids
// the window lacks print "not found".
TEST_F(Verify, HeadingAndOneLinePerPopupCompletedByTheFindResult) {
  add_daw({});
  sim::add_child(edit_, {.role = "AXPopUpButton", .identifier = "SHlb", .description = "Track List"});
  sim::add_child(edit_, {.role = "AXPopUpButton", .identifier = "ARlc"});
  sim::add_child(edit_, {.role = "AXTextField", .title = "Dialog 1", .identifier = "name"});
  sim::add_child(edit_, {.role = "AXPopUpButton", .identifier = "Valu"});
  EXPECT_EQ(stderr_of([&] { dispatch(Menu{action::Verify{}}); }),
            "=== menu trigger verify ===\n"
            "[Track List] id=SHlb per_track=false: ax_find_by_id: 'SHlb' -> role=AXPopUpButton title=\"\" "
            "desc=\"Track List\"\n"
            "[Group List] id=EGlb per_track=false: ax_find_by_id: 'EGlb' not found\n"
            "[Clip List] id=ARlc per_track=false: ax_find_by_id: 'ARlc' -> role=AXPopUpButton title=\"\" desc=\"\"\n"
            "[Clip Filter] id=SBfb per_track=false: ax_find_by_id: 'SBfb' not found\n"
            "[Track Name] id=name per_track=true: ax_find_by_id: 'name' -> role=AXTextField title=\"Dialog 1\" "
            "desc=\"\"\n"
            "[Nudge Value] id=sta0 per_track=false: ax_find_by_id: 'sta0' not found\n"
            "[Grid Value] id=Valu per_track=false: ax_find_by_id: 'Valu' -> role=AXPopUpButton title=\"\" desc=\"\"\n");
  // Verify activates the DAW even though the DAW was already frontmost, and it neither opens a
  // popup nor presses anything.
  EXPECT_EQ(sim::activations(), std::vector<std::int32_t>{kDawPid}) << "activated without comparing";
  EXPECT_TRUE(sim::performed().empty()) << "no popup opened, nothing pressed";
}

// With the DAW not running there is nothing to search, so each line ends right after its colon and
// space, and the DAW is neither launched nor activated.
TEST_F(Verify, WithTheDawNotRunningEachLineIsStillEnded) {
  add_daw({.running = false, .frontmost = false});
  EXPECT_EQ(stderr_of([&] { dispatch(Menu{action::Verify{}}); }),
            "=== menu trigger verify ===\n"
            "[Track List] id=SHlb per_track=false: \n"
            "[Group List] id=EGlb per_track=false: \n"
            "[Clip List] id=ARlc per_track=false: \n"
            "[Clip Filter] id=SBfb per_track=false: \n"
            "[Track Name] id=name per_track=true: \n"
            "[Nudge Value] id=sta0 per_track=false: \n"
            "[Grid Value] id=Valu per_track=false: \n");
  EXPECT_TRUE(sim::launched().empty());
  EXPECT_TRUE(sim::activations().empty());
}

// ---------------------------------------------------------------- dump, dump_popup, find, probe

class Diagnostics : public MenuDesktop {
 protected:
  // Every test here starts with the DAW behind another application and holds one popup button
  // whose frame and action list show up in the dump and probe output.
  void SetUp() override {
    MenuDesktop::SetUp();
    add_daw({.frontmost = false});
    sim::add_child(edit_, {.role = "AXPopUpButton",
                           .identifier = "SHlb",
                           .description = "Track List",
                           .position = Point{10, 20},
                           .size = Size{30, 12},
                           .actions = {"AXShowMenu"}});
  }
};

TEST_F(Diagnostics, DumpActivatesItsTargetWithoutComparingAndPrintsItsTree) {
  // max_depth 1 stops at the window, so the popup button is left out, and show_actions false hides
  // the window's AXRaise.
  EXPECT_EQ(stderr_of([&] { dispatch(Menu{action::Dump{.max_depth = 1, .show_actions = false}}); }),
            "=== AX tree: com.avid.ProTools (pid 4242) ===\n"
            "AXApplication \"DAW\"\n"
            "  AXWindow/AXStandardWindow \"Edit: film\"\n"
            "=== end AX tree ===\n");
  EXPECT_EQ(sim::activations(), std::vector<std::int32_t>{kDawPid});
  // Now frontmost, and activated again; the defaults: no depth limit, actions shown.
  EXPECT_EQ(stderr_of([&] { dispatch(Menu{action::Dump{}}); }),
            "=== AX tree: com.avid.ProTools (pid 4242) ===\n"
            "AXApplication \"DAW\"\n"
            "  AXWindow/AXStandardWindow \"Edit: film\"  actions: AXRaise\n"
            "    AXPopUpButton desc=\"Track List\" id=SHlb @(10,20) 30x12  actions: AXShowMenu\n"
            "=== end AX tree ===\n");
  // The second dump activated the DAW again even though it was now frontmost.
  EXPECT_EQ(sim::activations(), (std::vector<std::int32_t>{kDawPid, kDawPid}));
}

TEST_F(Diagnostics, DumpWaitsItsDelayAndReportsATargetThatDoesNotRun) {
  // delay_ms advances virtual time by 250 ms before printing, and max_depth 0 prints only the
  // application line.
  EXPECT_EQ(stderr_of([&] { dispatch(Menu{action::Dump{.max_depth = 0, .delay_ms = 250}}); }),
            "=== AX tree: com.avid.ProTools (pid 4242) ===\n"
            "AXApplication \"DAW\"\n"
            "=== end AX tree ===\n");
  EXPECT_EQ(now(), 250);
  // With App::None the bundle identifier is empty, so the message ends right after "for ".
  EXPECT_EQ(stderr_of([&] { dispatch(Menu{action::Dump{.target = App::None}}); }), "ax_dump_tree: no pid for \n");
  EXPECT_EQ(stderr_of([&] { dispatch(Menu{action::Dump{.target = App::Reaper}}); }),
            "ax_dump_tree: no pid for com.cockos.reaper\n");
  // Neither the empty target nor the target that is not running is activated or launched.
  EXPECT_EQ(sim::activations(), std::vector<std::int32_t>{kDawPid}) << "only the running DAW";
  EXPECT_TRUE(sim::launched().empty());
}

// Two triggers share the id sta0 and differ only in their values.
TEST_F(Diagnostics, DumpPopupTakesTheTriggerWithTheMatchValue) {
  trigger("sta0", Items{{.title = "1 second"}}, "6 frames");
  // The item carrying a mark character is printed as "[x]", and unmarked items as "- ".
  trigger("sta0", Items{{.title = "1 frame", .mark_char = "\u2713"}, {.title = "1/2 frame"}}, "1 frame");
  // match_value picks the second trigger, because its value is "1 frame".
  EXPECT_EQ(stderr_of([&] { dispatch(Menu{action::DumpPopup{.id = "sta0", .match_value = ZText("1 frame")}}); }),
            "=== popup id=sta0 ===\n"
            "[x] 1 frame\n"
            "- 1/2 frame\n"
            "=== end popup id=sta0 ===\n");
  // The dump closes the popup it opened.
  EXPECT_FALSE(sim::open_popup(daw_));
  // Without match_value the first trigger, whose value is "6 frames", is dumped.
  EXPECT_EQ(stderr_of([&] { dispatch(Menu{action::DumpPopup{.id = "sta0"}}); }),
            "=== popup id=sta0 ===\n"
            "- 1 second\n"
            "=== end popup id=sta0 ===\n");
  EXPECT_EQ(sim::activations(), (std::vector<std::int32_t>{kDawPid, kDawPid}));
  EXPECT_TRUE(sim::launched().empty());
}

TEST_F(Diagnostics, DumpPopupWaitsItsTimeOut) {
  // SHlb offers AXShowMenu but never shows a popup.
  const auto start = now();
  // The dispatcher waits the whole 300 ms of virtual time for the popup, then prints this one
  // line.
  EXPECT_EQ(stderr_of([&] { dispatch(Menu{action::DumpPopup{.id = "SHlb", .timeout_ms = 300}}); }),
            "ax_dump_popup: 'SHlb' popup did not appear\n");
  EXPECT_EQ(now() - start, 300);
}

// For the running DAW, Find prints one line whether or not the id is found, and it activates the
// DAW each time. For App::None and for a target that is not running it prints nothing and
// activates nothing, so the count stays at 2.
TEST_F(Diagnostics, FindPrintsOneLineForARunningTarget) {
  EXPECT_EQ(stderr_of([&] { dispatch(Menu{action::Find{.id = "SHlb"}}); }),
            "ax_find_by_id: 'SHlb' -> role=AXPopUpButton title=\"\" desc=\"Track List\"\n");
  EXPECT_EQ(stderr_of([&] { dispatch(Menu{action::Find{.id = "EGlb"}}); }), "ax_find_by_id: 'EGlb' not found\n");
  EXPECT_EQ(sim::activations(), (std::vector<std::int32_t>{kDawPid, kDawPid})) << "activated without comparing";
  EXPECT_EQ(stderr_of([&] { dispatch(Menu{action::Find{.id = "SHlb", .target = App::None}}); }), "");
  EXPECT_EQ(stderr_of([&] { dispatch(Menu{action::Find{.id = "SHlb", .target = App::Reaper}}); }), "");
  EXPECT_EQ(sim::activations().size(), 2u);
}

TEST_F(Diagnostics, ProbeActivatesNothing) {
  // The point (25,25) lies inside the button's frame, which spans x 10 to 40 and y 20 to 32, so
  // the probe reports that button.
  sim::set_cursor({25, 25});
  EXPECT_EQ(stderr_of([&] { dispatch(Menu{action::Probe{}}); }),
            "ax_probe_mouse @(25,25): role=AXPopUpButton sub= id=SHlb title=\"\" desc=\"Track List\"  actions: "
            "AXShowMenu\n");
  // The probe only reads what is under the cursor, so the DAW stays behind.
  EXPECT_TRUE(sim::activations().empty());
}

}  // namespace
}  // namespace keywren::test
