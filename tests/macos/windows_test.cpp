// Windows, buttons, checkboxes and waits against the simulated desktop, in virtual time.
#include "macos/platform_bridge/windows.h"

#include "macos/platform_bridge/applications.h"
#include "macos/platform_bridge/ax_diagnostics.h"
#include "macos/platform_bridge/menu_bar.h"
#include "macos/platform_bridge/popup_menus.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "macos/platform_bridge/ax_common.hpp"
#include "platform/events.hpp"
#include "support/ax_desktop.hpp"

namespace keywren::test {
namespace {

namespace ev = ::keywren::platform::events;
using platform::Point;
constexpr const char* kBundle = "com.avid.ProTools";

class Windows : public AxDesktop {
 protected:
  void SetUp() override {
    AxDesktop::SetUp();
    app_ = sim::add_app({.bundle_id = kBundle, .name = "DAW"});
  }
  static sim::ElementSpec button(std::optional<std::string> title, std::optional<std::string> desc = std::nullopt) {
    return {.role = "AXButton", .title = title, .description = desc};
  }
  static sim::ElementSpec checkbox(const std::string& title, double value) {
    return {.role = "AXCheckBox", .title = title, .value = ax::Value{value}};
  }
  ax::Element app_;
};

TEST_F(Windows, PressButtonInTheFirstWindowWhenNoTitleIsGiven) {
  sim::add_window(app_, "Audio Suite: EQ", "AXStandardWindow", {button("Render")});
  sim::add_window(app_, "Mix", "AXStandardWindow", {button("Analyze")});
  EXPECT_EQ(stderr_of([] { pressButton(kBundle, "", "Analyze"); }),
            "[pressButton] found button: 'Render'\n"
            "[pressButton] first window, button 'Analyze' NOT FOUND\n");
  EXPECT_EQ(stderr_of([] { pressButton(kBundle, nullptr, "Render"); }),
            "[pressButton] found button: 'Render'\n"
            "[pressButton] first window, button 'Render' PRESSED\n");
  EXPECT_EQ(actions(), std::vector<std::string>{"AXPress Render"});
}

TEST_F(Windows, PressButtonListsWindowsAndButtonsDepthFirst) {
  sim::add_window(app_, "Mix");
  sim::add_window(
      app_, "Audio Suite: EQ", "AXStandardWindow",
      {{.role = "AXGroup", .children = {button(std::nullopt, "gear"), button(std::nullopt), button("Analyze")}},
       button("Render"),
       button("Render")});
  EXPECT_EQ(stderr_of([] { pressButton(kBundle, "Audio Suite: EQ", "Render"); }),
            "[pressButton] window: 'Mix' (looking for 'Audio Suite: EQ')\n"
            "[pressButton] window: 'Audio Suite: EQ' (looking for 'Audio Suite: EQ')\n"
            "[pressButton] button with no title, desc: 'gear'\n"
            "[pressButton] button with no title and no description\n"
            "[pressButton] found button: 'Analyze'\n"
            "[pressButton] found button: 'Render'\n"
            "[pressButton] button 'Render' PRESSED\n");
  EXPECT_EQ(count_of("AXPress Render"), 1);
  // No window with the title: only the window lines.
  EXPECT_EQ(stderr_of([] { pressButton(kBundle, "Audio Suite:", "Render"); }),
            "[pressButton] window: 'Mix' (looking for 'Audio Suite:')\n"
            "[pressButton] window: 'Audio Suite: EQ' (looking for 'Audio Suite:')\n");
  EXPECT_EQ(stderr_of([] { pressButton("com.example.absent", "", "Render"); }), "");
}

TEST_F(Windows, SetCheckboxPressesOnlyWhenTheStateDiffers) {
  struct Case {
    double value;
    bool on;
    bool pressed;
  };
  const Case cases[] = {{0, true, true},   {1, true, false}, {2, true, false},
                        {0, false, false}, {1, false, true}, {2, false, true}};
  for (const auto& c : cases) {
    SetUp();
    sim::add_window(app_, "Save Copy In....", "AXStandardWindow", {checkbox("Audio Files", 1 - c.value)});
    sim::add_window(app_, "Save Copy In...", "AXStandardWindow",
                    {{.role = "AXGroup", .children = {checkbox("Audio Files", c.value)}}});
    setCheckbox(kBundle, "Save Copy In...", "Audio Files", c.on);
    EXPECT_EQ(count_of("AXPress Audio Files"), c.pressed ? 1 : 0) << c.value << " " << c.on;
  }
}

TEST_F(Windows, SetCheckboxTriesOnlyTheFirstWindowWithTheTitle) {
  sim::add_window(app_, "Save Copy In...");
  sim::add_window(app_, "Save Copy In...", "AXStandardWindow", {checkbox("Audio Files", 0)});
  setCheckbox(kBundle, "Save Copy In...", "Audio Files", true);
  // A value that is not a number leaves it alone.
  sim::add_window(app_, "Export", "AXStandardWindow",
                  {{.role = "AXCheckBox", .title = "Audio Files", .value = ax::Value{std::string("1")}}});
  setCheckbox(kBundle, "Export", "Audio Files", false);
  EXPECT_TRUE(actions().empty());
}

TEST_F(Windows, FocusWindowMatchesPartOfTheTitle) {
  sim::add_window(app_, "Mix");
  sim::add_window(app_, "Audio Suite: Pitch II");
  EXPECT_TRUE(focusWindow(kBundle, "Audio Suite:"));
  EXPECT_EQ(actions(), std::vector<std::string>{"AXRaise Audio Suite: Pitch II"});
  auto set = sim::attributes_set();
  ASSERT_EQ(set.size(), 2u);
  EXPECT_EQ(set[0].attribute, "AXMainWindow");
  EXPECT_EQ(set[1].attribute, "AXFocusedWindow");
  EXPECT_EQ(ax::copy_string(ax::copy_element(app_, "AXFocusedWindow"), "AXTitle"), "Audio Suite: Pitch II");
  EXPECT_FALSE(focusWindow(kBundle, "audio suite:")) << "case-sensitive";
  EXPECT_FALSE(focusWindow("com.example.absent", "Mix"));
  EXPECT_TRUE(sim::activations().empty()) << "the application is not activated";
}

TEST_F(Windows, CloseWindowPressesTheFirstMatchingCloseButton) {
  sim::add_window(app_, "Audio Suite: EQ2", "AXStandardWindow",
                  {{.role = "AXButton", .subrole = "AXCloseButton", .title = "close EQ2"}});
  sim::add_window(app_, "Audio Suite: EQ", "AXStandardWindow", {});
  sim::add_window(app_, "Audio Suite: EQ", "AXStandardWindow",
                  {{.role = "AXButton", .subrole = "AXCloseButton", .title = "close second"}});
  closeWindow(kBundle, "Audio Suite: EQ");
  EXPECT_TRUE(actions().empty()) << "the first window with the title has no close button; no other is tried";
  closeWindow(kBundle, "Audio Suite: EQ2");
  EXPECT_EQ(actions(), std::vector<std::string>{"AXPress close EQ2"});
}

// Runs a wait and reports its result and the virtual time it slept.
struct Timed {
  bool result;
  std::int64_t slept;
};
Timed timed(const std::function<bool()>& wait) {
  const auto start = platform::clock::now_ms();
  bool r = wait();
  return {r, platform::clock::now_ms() - start};
}

TEST_F(Windows, WaitCountersAndLimits) {
  struct Case {
    const char* what;
    std::function<bool()> wait;
    bool result;
    std::int64_t slept;  // 10 ms per unsuccessful poll
  };
  const Case cases[] = {
      // clang-format off
      {"window never shows, 5000 gives 100 polls", [] { return waitForWindow(kBundle, "Audio Suite:", 5000); }, false, 1000},
      {"window, 4999", [] { return waitForWindow(kBundle, "Audio Suite:", 4999); }, false, 1000},
      {"window, 51", [] { return waitForWindow(kBundle, "Audio Suite:", 51); }, false, 20},
      {"focus never, 500 gives 50 polls", [] { return waitForFocus(kBundle, 500); }, false, 500},
      {"dialog never shows, 250 gives 5 polls", [] { return waitForDialogToClose(kBundle, 250); }, false, 50},
      {"element never shows: true at the fifth poll", [] { return waitForElementToClose(kBundle, "TaskProgressView", 10000); }, true, 40},
      {"element never shows, 200 ends before the fifth poll", [] { return waitForElementToClose(kBundle, "TaskProgressView", 200); }, false, 40},
      {"limit 0", [] { return waitForWindow(kBundle, "x", 0); }, false, 0},
      {"limit 0 focus", [] { return waitForFocus(kBundle, 0); }, false, 0},
      {"limit -5 dialog", [] { return waitForDialogToClose(kBundle, -5); }, false, 0},
      {"limit 0 element", [] { return waitForElementToClose(kBundle, "x", 0); }, false, 0},
      {"not running", [] { return waitForWindow("com.example.absent", "x", 5000); }, false, 0},
      {"not running focus", [] { return waitForFocus("com.example.absent", 500); }, false, 0},
      // clang-format on
  };
  for (const auto& c : cases) {
    auto t = timed(c.wait);
    EXPECT_EQ(t.result, c.result) << c.what;
    EXPECT_EQ(t.slept, c.slept) << c.what;
  }
}

// A user-set limit near the top of its 32-bit range: the count runs past it without
// overflowing and the wait ends after its last poll. (The sleeps are left out: at 10 ms of
// virtual time per poll these would be millions of them.)
TEST(WaitCount, LimitsAtTheTopOfTheRangeEnd) {
  constexpr std::int64_t kTop = INT32_MAX;
  for (std::int32_t step : {2, 10, 50}) {
    std::int64_t polls = 0, last = -1, sleeps = 0;
    EXPECT_FALSE(bridge::ax_common::poll_counted(
        INT32_MAX, step,
        [&](std::int64_t count) {
          ++polls;
          last = count;
          return false;
        },
        [&] { ++sleeps; }));
    EXPECT_EQ(polls, (kTop + step - 1) / step) << step;
    EXPECT_EQ(last, (kTop - 1) / step * step) << step;
    EXPECT_EQ(sleeps, polls) << step;
    // The last poll can still succeed.
    EXPECT_TRUE(bridge::ax_common::poll_counted(
        INT32_MAX, step, [&](std::int64_t count) { return count == last; }, [] {}));
  }
}

TEST_F(Windows, WaitsSeeWhatAppearsAndGoes) {
  // A window appearing after 300 ms is seen at the poll at 300.
  sim::after(300, [this] { sim::add_window(app_, "Save Copy In..."); });
  auto w = timed([] { return waitForWindow(kBundle, "Copy In", 5000); });
  EXPECT_TRUE(w.result);
  EXPECT_EQ(w.slept, 300);

  // Focus after 120 ms: seen at the poll at 120.
  sim::after(120, [this] { sim::set_frontmost(ax::pid_of(app_)); });
  auto f = timed([] { return waitForFocus(kBundle, 500); });
  EXPECT_TRUE(f.result);
  EXPECT_EQ(f.slept, 120);

  // A dialog present at the first two polls and gone at the third.
  auto dialog = sim::add_window(app_, "Rendering", "AXDialog");
  sim::after(15, [dialog] { sim::remove(dialog); });
  auto d = timed([] { return waitForDialogToClose(kBundle, 250); });
  EXPECT_TRUE(d.result);
  EXPECT_EQ(d.slept, 20);

  // A dialog that stays: false after 5 polls.
  sim::add_window(app_, "Stuck", "AXDialog");
  auto s = timed([] { return waitForDialogToClose(kBundle, 250); });
  EXPECT_FALSE(s.result);
  EXPECT_EQ(s.slept, 50);
}

TEST_F(Windows, WaitForElementToClose) {
  auto win = sim::add_window(app_, "RX 11");
  auto progress = sim::add_child(win, {.role = "AXGroup", .description = "TaskProgressView Cancel"});
  // Seen, then gone at 700: true at the poll at 700.
  sim::after(695, [progress] { sim::remove(progress); });
  auto gone = timed([] { return waitForElementToClose(kBundle, "TaskProgressView", 10000); });
  EXPECT_TRUE(gone.result);
  EXPECT_EQ(gone.slept, 700);

  // Staying: false after 200 polls.
  sim::add_child(win, {.role = "AXGroup", .description = "TaskProgressView Cancel"});
  auto stays = timed([] { return waitForElementToClose(kBundle, "TaskProgressView", 10000); });
  EXPECT_FALSE(stays.result);
  EXPECT_EQ(stays.slept, 2000);

  // Only direct children of windows count.
  sim::reset();
  sim::use_virtual_clock(0);
  app_ = sim::add_app({.bundle_id = kBundle});
  auto w2 = sim::add_window(app_, "RX 11");
  auto group = sim::add_child(w2, {.role = "AXGroup"});
  sim::add_child(group, {.role = "AXGroup", .description = "TaskProgressView Cancel"});
  auto deep = timed([] { return waitForElementToClose(kBundle, "TaskProgressView", 10000); });
  EXPECT_TRUE(deep.result);
  EXPECT_EQ(deep.slept, 40);
}

TEST_F(Windows, MouseClickAtTheCursorWithoutMovingIt) {
  sim::set_cursor({300, 40});
  // Its events keep the flags they were created with: the modifiers the user holds.
  sim::hold_modifiers(ev::kFlagShift);
  mouseClick();
  auto posted = sim::posted();
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].event.type, ev::EventType::LeftMouseDown);
  EXPECT_EQ(posted[1].event.type, ev::EventType::LeftMouseUp);
  for (auto& p : posted) {
    EXPECT_EQ(p.event.location, (Point{300, 40}));
    EXPECT_EQ(p.stream, ev::Stream::Hid);
    EXPECT_EQ(p.event.flags, ev::kFlagShift);
  }
  EXPECT_EQ(ev::cursor_location(), (Point{300, 40}));
}

// Every call makes a fresh application element with the system's default time-out, so the
// 0.3 s that a popup selection sets on its own element does not bound a later call.
TEST_F(Windows, AnEarlierShortTimeOutDoesNotCarryToTheNextCall) {
  sim::add_window(app_, "Edit: Session");
  sim::set_hung(ax::pid_of(app_), true);
  const char* path[] = {"Clear...", nullptr};
  auto elapsed = [](auto&& call) {
    const auto start = now();
    call();
    return now() - start;
  };
  EXPECT_EQ(
      elapsed([&] { stderr_of([&] { EXPECT_FALSE(ax_popup_select_by_id(kBundle, "ARlc", nullptr, path, 0, 0)); }); }),
      300);
  EXPECT_EQ(elapsed([] { EXPECT_FALSE(focusWindow(kBundle, "Edit")); }), 6000)
      << "one AXWindows read, default time-out";
  const char* menu[] = {"Options", "Loop Playback", nullptr};
  EXPECT_EQ(elapsed([&] { EXPECT_FALSE(menu_item_checked_for_app(kBundle, menu)); }), 6000)
      << "the menu walk's application element keeps the default";
  EXPECT_EQ(
      elapsed([&] { stderr_of([&] { EXPECT_FALSE(ax_popup_select_by_id(kBundle, "ARlc", nullptr, path, 0, 0)); }); }),
      300);
}

// Activation is a request that the application answers in its own time: waitForFocus after
// focus_or_launch_app sees it come to the front at the poll after it did; a refused request
// leaves the wait to run out; a launched application does not run yet, so the wait, which
// looks it up at once, gives up without polling.
TEST_F(Windows, WaitForFocusAfterFocusOrLaunch) {
  struct Case {
    const char* what;
    sim::AppSpec def;
    bool requested, focused;
    std::int64_t slept;
  };
  const Case cases[] = {
      // clang-format off
      {"activates 120 ms later", {.bundle_id = "com.example.a", .activation_delay_ms = 120}, true, true, 120},
      {"activates 125 ms later", {.bundle_id = "com.example.a", .activation_delay_ms = 125}, true, true, 130},
      {"refuses", {.bundle_id = "com.example.a", .accepts_activation = false}, false, false, 500},
      {"launched, 300 ms to start",
       {.bundle_id = "com.example.a", .location = "/Applications/A.app", .running = false, .launch_delay_ms = 300},
       true, false, 0},
      // clang-format on
  };
  for (const auto& c : cases) {
    SetUp();
    sim::add_app(c.def);
    EXPECT_EQ(focus_or_launch_app("com.example.a", true), c.requested) << c.what;
    auto t = timed([] { return waitForFocus("com.example.a", 500); });
    EXPECT_EQ(t.result, c.focused) << c.what;
    EXPECT_EQ(t.slept, c.slept) << c.what;
  }
}

TEST_F(Windows, QuitIsARequestTheApplicationAnswersInItsOwnTime) {
  const auto slow = sim::add_app({.bundle_id = "com.example.slow", .quit_delay_ms = 250});
  const auto stubborn = sim::add_app({.bundle_id = "com.example.stubborn", .refuses_quit = true});
  quit_app("com.example.slow");
  quit_app("com.example.stubborn");
  EXPECT_EQ(get_pid_for_bundle_id("com.example.slow"), ax::pid_of(slow)) << "still quitting";
  platform::clock::sleep_ms(250);
  EXPECT_EQ(get_pid_for_bundle_id("com.example.slow"), -1);
  EXPECT_EQ(get_pid_for_bundle_id("com.example.stubborn"), ax::pid_of(stubborn));
  EXPECT_EQ(sim::terminate_requests(), (std::vector<std::int32_t>{ax::pid_of(slow), ax::pid_of(stubborn)}));
}

// A slow application (each Accessibility call takes a while) is not a hung one: calls within
// the reference's time-out answer late, longer ones give up at the time-out.
TEST_F(Windows, SlowApplicationsAnswerWithinTheTimeOutOrGiveUpAtIt) {
  for (std::int64_t call_ms : {200, 400}) {
    SetUp();
    sim::quit(ax::pid_of(app_));
    app_ = sim::add_app({.bundle_id = kBundle, .name = "DAW", .ax_call_ms = call_ms});
    auto window = sim::add_window(app_, "Edit: Session");
    auto trigger = sim::add_child(window, {.role = "AXPopUpButton", .identifier = "ARlc"});
    sim::attach_popup(app_, trigger, {{.title = "Clear..."}}, 0);
    const char* path[] = {"Clear...", nullptr};
    auto start = now();
    std::string err =
        stderr_of([&] { EXPECT_EQ(ax_popup_select_by_id(kBundle, "ARlc", nullptr, path, 0, 0), call_ms < 300); });
    if (call_ms < 300) {
      EXPECT_EQ(err, "");
      EXPECT_EQ(count_of("AXPress Clear..."), 1);
    } else {
      EXPECT_EQ(err, "ax_popup_select_by_id: trigger 'ARlc' not found\n");
      EXPECT_EQ(now() - start, 300) << "the search's first call gives up at 0.3 s";
    }
    // The window functions keep the default time-out: five calls, each answered late.
    start = now();
    EXPECT_TRUE(focusWindow(kBundle, "Edit"));
    EXPECT_EQ(now() - start, 5 * call_ms) << "AXWindows, AXTitle, AXRaise and two settings";
  }
}

// Without the Accessibility permission every call fails: the operations return false or print
// their not-found lines, and nothing is pressed.
TEST_F(Windows, RevokedAccessibilityPermission) {
  auto window = sim::add_window(app_, "Edit: Session", "AXStandardWindow", {button("Render")});
  sim::add_child(window, {.role = "AXPopUpButton", .identifier = "ARlc"});
  sim::set_menu_bar(app_, {{.title = "File", .submenu = {{.title = "Save"}}}});
  sim::set_frontmost(ax::pid_of(app_));
  sim::set_accessibility_trusted(false);
  const char* path[] = {"Clear...", nullptr};
  const char* save[] = {"File", "Save", nullptr};
  EXPECT_EQ(stderr_of([&] {
              EXPECT_FALSE(ax_popup_select_by_id(kBundle, "ARlc", nullptr, path, 0, 0));
              EXPECT_FALSE(click_menu_item_for_app(kBundle, save));
              EXPECT_FALSE(menu_item_checked(save));
              EXPECT_FALSE(focusWindow(kBundle, "Edit"));
              pressButton(kBundle, "", "Render");
              EXPECT_FALSE(ax_find_by_id(kBundle, "ARlc"));
              ax_dump_tree(kBundle, -1, 0, false);
              debug_focused_ui_element();
              ax_probe_mouse();
              EXPECT_STREQ(get_frontmost_window_title(), "");
            }),
            "ax_popup_select_by_id: trigger 'ARlc' not found\n"
            "ax_find_by_id: 'ARlc' not found\n"
            "=== AX tree: com.avid.ProTools (pid " +
                std::to_string(ax::pid_of(app_)) +
                ") ===\n"
                "=== end AX tree ===\n"
                "No focused element\n"
                "ax_probe_mouse: nothing at (0,0) err -25211\n");
  EXPECT_TRUE(actions().empty());
  EXPECT_TRUE(waitForWindow(kBundle, "Edit", 100) == false);
}

// Nor does it bound the calls another thread makes meanwhile: a time-out belongs to the
// reference it was set on.
TEST_F(Windows, APopupSelectionsTimeOutDoesNotBoundAnotherThread) {
  auto window = sim::add_window(app_, "Edit: Session");
  std::promise<void> inside, release;
  std::shared_future<void> released = release.get_future().share();
  sim::on_reads(window, "AXIdentifier", 1, [&, released] {
    inside.set_value();
    released.wait();
  });
  std::string err = stderr_of([&] {
    std::thread selecting([] {
      const char* path[] = {"Clear...", nullptr};
      EXPECT_FALSE(ax_popup_select_by_id(kBundle, "ARlc", nullptr, path, 0, 0));
    });
    inside.get_future().wait();  // the selection holds its 0.3 s application element
    sim::set_hung(ax::pid_of(app_), true);
    const auto start = now();
    EXPECT_FALSE(focusWindow(kBundle, "Edit"));
    EXPECT_EQ(now() - start, 6000) << "one AXWindows read, with this call's own default time-out";
    release.set_value();
    selecting.join();
  });
  EXPECT_EQ(err, "ax_popup_select_by_id: trigger 'ARlc' not found\n");
}

}  // namespace
}  // namespace keywren::test
