// Accessibility diagnostics against the simulated desktop: the exact lines they print.
#include "macos/platform_bridge/ax_diagnostics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "macos/platform_bridge/applications.h"
#include "support/ax_desktop.hpp"

namespace keywren::test {
namespace {

using platform::Point;
using platform::Size;
using Items = std::vector<sim::MenuItemSpec>;
// Every lookup in these tests goes by this bundle identifier. The absent-application cases use a
// different identifier that no simulated application carries.
constexpr const char* kBundle = "com.avid.ProTools";

// Each test starts from the AxDesktop reset, with exactly one application whose pid and name the
// expected header and application lines quote.
class Diagnostics : public AxDesktop {
 protected:
  void SetUp() override {
    AxDesktop::SetUp();
    // The pid 4242 is fixed so that the expected output can spell it out. The same number is
    // passed to set_frontmost and checked on posted events.
    app_ = sim::add_app({.bundle_id = kBundle, .pid = 4242, .name = "DAW"});
  }
  // The application element, used to hang windows and popups on, to set attributes such as
  // AXFocusedUIElement, and to read back the messaging timeout a diagnostic set.
  ax::Element app_;
};

TEST_F(Diagnostics, DumpTreeLinesAndDepthLimits) {
  // Three children that between them exercise each printed field: a popup with description,
  // identifier, string value, fractional position, size and actions; a static text with a numeric
  // value and a position but no size; and an element with an empty role and a boolean value.
  auto win = sim::add_window(app_, "Edit: film", "AXStandardWindow",
                             {{.role = "AXPopUpButton",
                               .identifier = "ARlc",
                               .description = "Clip List",
                               .value = ax::Value{std::string("Dialog 1")},
                               .position = Point{10.4, 20.6},
                               .size = Size{30, 12},
                               .actions = {"AXPress", "AXShowMenu"}},
                              {.role = "AXStaticText", .value = ax::Value{2.5}, .position = Point{1, 2}},
                              {.role = "", .value = ax::Value{true}}});
  (void)win;
  // With 0 as the depth argument only the application line sits between header and footer, so the
  // window is never visited.
  EXPECT_EQ(stderr_of([] { ax_dump_tree(kBundle, 0, 0, false); }),
            "=== AX tree: com.avid.ProTools (pid 4242) ===\n"
            "AXApplication \"DAW\"\n"
            "=== end AX tree ===\n");
  // With -1 the whole tree prints, two spaces of indent per level, and true adds the actions
  // suffix. Traced: position (10.4, 20.6) prints rounded as @(10,21), a missing size prints 0x0,
  // an empty role prints ?, 2.5 and true print as their text. Fields come in the order desc, id,
  // val, position, size, actions.
  EXPECT_EQ(
      stderr_of([] { ax_dump_tree(kBundle, -1, 0, true); }),
      "=== AX tree: com.avid.ProTools (pid 4242) ===\n"
      "AXApplication \"DAW\"\n"
      "  AXWindow/AXStandardWindow \"Edit: film\"  actions: AXRaise\n"
      "    AXPopUpButton desc=\"Clip List\" id=ARlc val=\"Dialog 1\" @(10,21) 30x12  actions: AXPress AXShowMenu\n"
      "    AXStaticText val=\"2.5\" @(1,2) 0x0\n"
      "    ? val=\"true\"\n"
      "=== end AX tree ===\n");
  // Running a dump leaves the application's messaging timeout at 0.5 seconds, as the simulation
  // records it.
  EXPECT_FLOAT_EQ(sim::messaging_timeout(app_), 0.5f);
  // With a depth of 1 the window prints but none of its children, and false drops the actions
  // suffix.
  EXPECT_EQ(stderr_of([] { ax_dump_tree(kBundle, 1, 0, false); }),
            "=== AX tree: com.avid.ProTools (pid 4242) ===\n"
            "AXApplication \"DAW\"\n"
            "  AXWindow/AXStandardWindow \"Edit: film\"\n"
            "=== end AX tree ===\n");
}

TEST_F(Diagnostics, DumpTreeCutsLongTextsAndSkipsUnreadableElements) {
  // Lengths 256 and 255 straddle the limit: the 256-character title is left out entirely, while
  // the 255-character one prints in full.
  const std::string long_title(256, 't');
  const std::string fits(255, 'f');
  auto win = sim::add_window(app_, long_title);
  sim::add_child(win, {.role = "AXButton", .title = fits});
  auto broken = sim::add_child(win, {.role = "AXGroup", .children = {{.role = "AXButton", .title = "hidden"}}});
  // Reading AXChildren on this group fails, so its button must not appear, while the group's own
  // line still prints.
  sim::fail_attribute(broken, "AXChildren", ax::AxError::CannotComplete);
  auto gone = sim::add_child(win, {.role = "AXGroup"});
  (void)gone;
  std::string out = stderr_of([] { ax_dump_tree(kBundle, -1, 0, false); });
  // The window line ends straight after role and subrole, because the over-long title is omitted
  // rather than truncated.
  EXPECT_NE(out.find("\n  AXWindow/AXStandardWindow\n"), std::string::npos) << out;
  EXPECT_NE(out.find("    AXButton \"" + fits + "\"\n"), std::string::npos);
  EXPECT_NE(out.find("    AXGroup\n"), std::string::npos) << "a failed attribute is absent, the rest prints";
  // The child under the failed AXChildren read is never reached.
  EXPECT_EQ(out.find("hidden"), std::string::npos);
}

TEST_F(Diagnostics, DumpTreeWaitsAndReportsMissingApplications) {
  const auto start = now();
  // For an application that does not exist, the dump prints a single error line and no header or
  // footer.
  EXPECT_EQ(stderr_of([] { ax_dump_tree("com.example.absent", -1, 250, false); }),
            "ax_dump_tree: no pid for com.example.absent\n");
  // The clock is virtual and starts at 0, so the elapsed time is exactly the 250 passed as the
  // wait: the dump waits the full period before reporting.
  EXPECT_EQ(now() - start, 250);
}

TEST_F(Diagnostics, FindByIdReportsTheFirstDepthFirst) {
  auto win = sim::add_window(app_, "Edit");
  // The button inside the group is reached before the later sibling with the same identifier only
  // if the walk descends into a child before moving on to the next sibling.
  auto group = sim::add_child(
      win, {.role = "AXGroup", .children = {{.role = "AXButton", .title = "deep", .identifier = "SHlb"}}});
  sim::add_child(win, {.role = "AXButton", .title = "later", .identifier = "SHlb", .description = "d"});
  (void)group;
  // Depth-first order reports the nested "deep" button. Its description is absent, so desc prints
  // as an empty quoted string.
  EXPECT_EQ(stderr_of([] { EXPECT_TRUE(ax_find_by_id(kBundle, "SHlb")); }),
            "ax_find_by_id: 'SHlb' -> role=AXButton title=\"deep\" desc=\"\"\n");
  EXPECT_EQ(stderr_of([] { EXPECT_FALSE(ax_find_by_id(kBundle, "Valu")); }), "ax_find_by_id: 'Valu' not found\n");
  // A missing application returns false and prints nothing, unlike a missing identifier.
  EXPECT_EQ(stderr_of([] { EXPECT_FALSE(ax_find_by_id("com.example.absent", "Valu")); }), "");
  // The lookup leaves a 0.3-second messaging timeout on the application, unlike the 0.5 seconds
  // set by the tree dump.
  EXPECT_FLOAT_EQ(sim::messaging_timeout(app_), 0.3f);
}

TEST_F(Diagnostics, FocusedElement) {
  // The fixture never sets a frontmost application, so the first call stops at the earliest check.
  EXPECT_EQ(stderr_of([] { debug_focused_ui_element(); }), "No frontmost app\n");
  sim::set_frontmost(4242);
  // The application is frontmost now, but its AXFocusedUIElement is still unset.
  EXPECT_EQ(stderr_of([] { debug_focused_ui_element(); }), "No focused element\n");
  auto field = sim::add_child(sim::add_window(app_, "Edit"), {.role = "AXTextField", .title = "Name"});
  sim::set_value(app_, "AXFocusedUIElement", field);
  // Four fixed lines. The subrole and description the text field lacks print as empty after their
  // labels.
  EXPECT_EQ(stderr_of([] { debug_focused_ui_element(); }),
            "  role: AXTextField\n"
            "  subrole: \n"
            "  title: Name\n"
            "  description: \n");
}

TEST_F(Diagnostics, FrontmostWindowTitle) {
  sim::set_frontmost(4242);
  // With no window, the result is an empty string rather than a null pointer, so EXPECT_STREQ can
  // compare it.
  EXPECT_STREQ(get_frontmost_window_title(), "") << "no focused window";
  sim::add_window(app_, "Edit: film");
  EXPECT_STREQ(get_frontmost_window_title(), "Edit: film");
}

TEST_F(Diagnostics, ProbeMouse) {
  sim::set_cursor({500, 500});
  // The hit test finds nothing at the cursor, and its error code is printed after the point.
  EXPECT_EQ(stderr_of([] { ax_probe_mouse(); }), "ax_probe_mouse: nothing at (500,500) err -25212\n");
  auto win = sim::add_window(app_, "Edit");
  // The frame spans x 490 to 510 and y 495 to 505, so it covers the cursor at (500,500).
  sim::add_child(win, {.role = "AXButton",
                       .subrole = "AXToggle",
                       .title = "Solo",
                       .identifier = "solo1",
                       .position = Point{490, 495},
                       .size = Size{20, 10}});
  // The spec gives no actions, so the AXPress printed here is what the simulated button offers by
  // default.
  EXPECT_EQ(
      stderr_of([] { ax_probe_mouse(); }),
      "ax_probe_mouse @(500,500): role=AXButton sub=AXToggle id=solo1 title=\"Solo\" desc=\"\"  actions: AXPress\n");
  // A group covering 0 to 1000 on both axes, with an explicitly empty action list.
  sim::add_child(win, {.role = "AXGroup", .position = Point{0, 0}, .size = Size{1000, 1000}, .actions = {}});
  sim::set_cursor({5.4, 7.6});
  // Traced: (5.4, 7.6) prints rounded as (5,8). Only the big group lies under it, and the empty
  // action list leaves "actions:" with nothing after it.
  EXPECT_EQ(stderr_of([] { ax_probe_mouse(); }),
            "ax_probe_mouse @(5,8): role=AXGroup sub= id= title=\"\" desc=\"\"  actions:\n");
}

TEST_F(Diagnostics, DumpPopupWithMarksSeparatorsAndOpenSubmenus) {
  auto win = sim::add_window(app_, "Edit");
  auto trigger =
      sim::add_child(win, {.role = "AXPopUpButton", .identifier = "sta0", .value = ax::Value{std::string("1 frame")}});
  // What the dump shows for each item. A title starting with the item's mark character prints as
  // [x] with the mark stripped. Two titles made only of a check sign, a comma and blanks print as
  // separators. A ✓ held in the value gives [x] too. The final 10 is the delay before the popup
  // opens.
  sim::attach_popup(app_, trigger,
                    Items{{.title = "\u2713 1 second", .mark_char = "\u2713"},
                          {.title = "\u2714 , "},
                          {.title = "\u2713 "},
                          {.title = "6 frames", .value = "\u2713"},
                          {.title = "Format", .submenu = {{.title = "Samples"}}},
                          {.title = "Closed", .submenu = {{.title = "Never shown"}}}},
                    10);
  // The "Format" submenu is open when the dump runs.
  sim::on_action(trigger, "AXShowMenu", 10, [this] {
    // Runs when AXShowMenu is performed on the trigger, after the same 10 ms. It presses Format,
    // so that submenu is open during the dump while Closed stays shut.
    auto popup = sim::open_popup(app_);
    ASSERT_TRUE(popup);
    ax::perform_action(sim::find(popup, "Format"), "AXPress");
  });
  // "1 frame" must equal the trigger's value for the trigger to count as found. Only the open
  // submenu's items print, indented one level, so "Never shown" does not appear.
  EXPECT_EQ(stderr_of([] { ax_dump_popup_by_id(kBundle, "sta0", "1 frame", 0); }),
            "=== popup id=sta0 ===\n"
            "[x] 1 second\n"
            "- (separator)\n"
            "- (separator)\n"
            "[x] 6 frames\n"
            "- Format\n"
            "  - Samples\n"
            "- Closed\n"
            "=== end popup id=sta0 ===\n");
  EXPECT_FALSE(sim::open_popup(app_)) << "closed with a cancel and Escape";
  // After the dump, two events were posted and the popup is closed. The first event goes to the
  // DAW's own pid.
  auto posted = sim::posted();
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].event.keycode, 53);
  EXPECT_EQ(posted[0].pid, 4242);
}

TEST_F(Diagnostics, DumpPopupFailureLines) {
  auto win = sim::add_window(app_, "Edit");
  auto trigger = sim::add_child(win, {.role = "AXPopUpButton", .identifier = "sta0"});
  // The popup opens only after 3000 ms, later than any wait used below, so every call here fails.
  sim::attach_popup(app_, trigger, Items{{.title = "Samples"}}, 3000);
  // Nothing carries identifier Valu, so the trigger is reported missing.
  EXPECT_EQ(stderr_of([] { ax_dump_popup_by_id(kBundle, "Valu", nullptr, 100); }),
            "ax_dump_popup: trigger 'Valu' not found\n");
  // The identifier matches, but "x" differs from the trigger's absent value. That gives the same
  // not-found line as a wrong identifier.
  EXPECT_EQ(stderr_of([] { ax_dump_popup_by_id(kBundle, "sta0", "x", 100); }),
            "ax_dump_popup: trigger 'sta0' not found\n");
  const auto start = now();
  // An empty string matches the trigger that has no value, so this call gets as far as waiting for
  // the popup.
  EXPECT_EQ(stderr_of([] { ax_dump_popup_by_id(kBundle, "sta0", "", -1); }),
            "ax_dump_popup: 'sta0' popup did not appear\n");
  // Passing -1 results in a 1500 ms wait in virtual time, still short of the popup's 3000 ms
  // delay.
  EXPECT_EQ(now() - start, 1500);
  // A missing application makes no output at all.
  EXPECT_EQ(stderr_of([] { ax_dump_popup_by_id("com.example.absent", "sta0", nullptr, 100); }), "");
}

}  // namespace
}  // namespace keywren::test
