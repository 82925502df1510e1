// A popup and menu scenario driven through several platform interfaces at once, the way the
// bridge's popup and menu-bar operations will: Accessibility, a global dispatch queue, the
// virtual clock, synthetic mouse and key events and the workspace.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "platform/accessibility.hpp"
#include "platform/clock.hpp"
#include "platform/dispatch.hpp"
#include "platform/events.hpp"
#include "platform/sim/sim.hpp"
#include "platform/workspace.hpp"

namespace ax = keywren::platform::ax;
namespace ev = keywren::platform::events;
namespace sim = keywren::platform::sim;
namespace clk = keywren::platform::clock;
using keywren::platform::Point;
using keywren::platform::Size;

namespace {

// An element whose role cannot be read gives an empty string, which matches none of the roles
// tested for.
std::string role_of(const ax::Element& e) { return ax::copy_string(e, "AXRole").value_or(""); }

// True when any direct child is an AXMenuItem. Open pop-ups and submenus are recognised as windows
// with such a child.
bool has_menu_item_child(const ax::Element& e) {
  for (auto& c : ax::copy_elements(e, "AXChildren").value_or(std::vector<ax::Element>{}))
    if (role_of(c) == "AXMenuItem") return true;
  return false;
}

// Depth-first, parent before children; three attributes in one request per element.
ax::Element find_trigger(const ax::Element& e, std::string_view id) {
  // If the combined request fails, the whole subtree is skipped. A matching identifier counts only
  // when the element also offers AXShowMenu; otherwise the search goes on into its children.
  static constexpr std::string_view names[] = {"AXIdentifier", "AXValue", "AXChildren"};
  auto values = ax::copy_attributes(e, names);
  if (!values) return nullptr;
  auto& ident = (*values)[0];
  if (ident && std::holds_alternative<std::string>(*ident) && std::get<std::string>(*ident) == id) {
    auto actions = ax::copy_action_names(e);
    if (actions && std::ranges::find(*actions, "AXShowMenu") != actions->end()) return e;
  }
  auto& kids = (*values)[2];
  if (kids && std::holds_alternative<std::vector<ax::Element>>(*kids))
    for (auto& c : std::get<std::vector<ax::Element>>(*kids))
      if (auto hit = find_trigger(c, id)) return hit;
  return nullptr;
}

// Returns the last child window that has menu items, or an empty element when there is none.
ax::Element open_popup(const ax::Element& app) {
  ax::Element found;
  for (auto& c : ax::copy_elements(app, "AXChildren").value_or(std::vector<ax::Element>{}))
    if (role_of(c) == "AXWindow" && has_menu_item_child(c)) found = c;
  return found;
}

// Opens the trigger's popup from a global-queue block and polls every 2 ms; after 150 counts
// it clicks the trigger's centre once and puts the cursor back.
ax::Element open_popup_for_trigger(const ax::Element& app, const ax::Element& trigger, int limit) {
  // The block captures the trigger by value and waits up to 2 s in AXShowMenu. This thread does
  // not wait for it and finds the pop-up by polling instead.
  keywren::platform::dispatch::async_global(keywren::platform::dispatch::Qos::UserInteractive, [trigger] {
    ax::set_messaging_timeout(trigger, 2.0f);
    ax::perform_action(trigger, "AXShowMenu");
  });
  bool clicked = false;
  // count grows by 2 for each 2 ms sleep, so a pop-up that opens 30 ms after the action is found
  // at the poll after the fifteenth sleep. When count reaches limit the function gives up with an
  // empty element.
  for (int count = 0;;) {
    if (auto w = open_popup(app)) return w;
    if (!clicked && count >= 150) {
      clicked = true;
      // The click needs both position and size. For a trigger at 10,10 sized 40 by 20, the centre
      // is 30,20.
      auto pos = ax::copy_point(trigger, "AXPosition");
      auto size = ax::copy_size(trigger, "AXSize");
      if (pos && size) {
        // An event created before the click records the current cursor location, and the cursor is
        // warped back there afterwards.
        auto back = ev::create_event();
        Point centre{pos->x + size->width / 2, pos->y + size->height / 2};
        ev::post(ev::Stream::Hid, *ev::create_mouse_event(ev::EventType::LeftMouseDown, centre, ev::MouseButton::Left));
        ev::post(ev::Stream::Hid, *ev::create_mouse_event(ev::EventType::LeftMouseUp, centre, ev::MouseButton::Left));
        if (back) ev::warp_cursor(back->location);
      }
    }
    clk::sleep_ms(2);
    count += 2;
    if (count >= limit) return nullptr;
  }
}

std::string clean(std::string t) {
  for (std::string_view mark : {"\u2713", "\u2714"})
    if (t.starts_with(mark)) {
      t.erase(0, mark.size());
      break;
    }
  auto first = t.find_first_not_of(" ,\t");
  if (first == std::string::npos) return "";
  return t.substr(first, t.find_last_not_of(" ,\t") - first + 1);
}

// Matches menu items by cleaned title and presses the item at the last level. For an earlier level
// it presses the item, up to 100 times with 2 ms sleeps, until a child window with menu items
// appears, then recurses into it. Returns false when nothing matches or no submenu appears, and
// path must have more than level entries.
bool press_path(const ax::Element& menu, const std::vector<std::string>& path, std::size_t level) {
  for (auto& c : ax::copy_elements(menu, "AXChildren").value_or(std::vector<ax::Element>{})) {
    if (role_of(c) != "AXMenuItem") continue;
    auto title = ax::copy_string(c, "AXTitle");
    if (!title || clean(*title) != path[level]) continue;
    if (level + 1 == path.size()) {
      ax::perform_action(c, "AXPress");
      return true;
    }
    ax::Element sub;
    for (int i = 0; i < 100 && !sub; ++i) {
      for (auto& k : ax::copy_elements(c, "AXChildren").value_or(std::vector<ax::Element>{}))
        if (role_of(k) == "AXWindow" && has_menu_item_child(k)) sub = k;
      if (!sub) {
        ax::perform_action(c, "AXPress");
        clk::sleep_ms(2);
      }
    }
    if (sub && press_path(sub, path, level + 1)) return true;
  }
  return false;
}

// The menu-bar walk: exact titles, first match only, a menu is the item's first child.
ax::Element menu_item(const ax::Element& app, const std::vector<std::string>& path) {
  // Titles are compared exactly, unlike in press_path. An empty path or a missing menu bar gives
  // an empty element.
  ax::Element at = ax::copy_element(app, "AXMenuBar");
  for (std::size_t level = 0; at && level < path.size(); ++level) {
    ax::Element match;
    for (auto& c : ax::copy_elements(at, "AXChildren").value_or(std::vector<ax::Element>{}))
      if (ax::copy_string(c, "AXTitle") == path[level]) {
        match = c;
        break;
      }
    if (!match || level + 1 == path.size()) return match;
    auto kids = ax::copy_elements(match, "AXChildren");
    // A matched item without children ends the walk with an empty element.
    at = kids && !kids->empty() ? kids->front() : nullptr;
  }
  return nullptr;
}

bool wait_for_window(const ax::Element& app, std::string_view part, int limit) {
  // count grows by 50 per round while each round sleeps 10 ms. So a limit of 250 gives five rounds
  // and 50 ms of virtual time, and 5000 gives a hundred rounds.
  for (int count = 0; count < limit; count += 50) {
    for (auto& w : ax::copy_elements(app, "AXWindows").value_or(std::vector<ax::Element>{}))
      if (ax::copy_string(w, "AXTitle").value_or("").find(part) != std::string::npos) return true;
    clk::sleep_ms(10);
  }
  return false;
}

class Scenario : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::reset();
    // The virtual clock starts at 1000, so the tests measure elapsed time as differences from a
    // start reading.
    sim::use_virtual_clock(1000);
    app = sim::add_app({.bundle_id = "com.avid.ProTools", .name = "Pro Tools", .frontmost = true});
    // Pressing the Mix item adds a "Mix: session" window, which the menu test waits for.
    sim::set_menu_bar(app,
                      {{.title = "Options",
                        .submenu = {{.title = "Link Track and Edit Selection", .mark_char = "\u2713"},
                                    {.title = "Disabled Thing", .enabled = false}}},
                       {.title = "Window",
                        .submenu = {{.title = "Mix", .on_press = [this] { sim::add_window(app, "Mix: session"); }}}}});
    auto edit = sim::add_window(app, "Edit: session");
    trigger = sim::add_child(edit, {.role = "AXPopUpButton",
                                    .identifier = "EGlb",
                                    .value = ax::Value{std::string("Grid")},
                                    .position = Point{100, 40},
                                    .size = Size{60, 20}});
    // The trigger's pop-up opens 30 ms after AXShowMenu. Its titles carry marks and stray commas
    // and spaces that clean() removes.
    sim::attach_popup(app, trigger,
                      {{.title = "\u2713 Grid ", .mark_char = "\u2713"},
                       {.title = "Resolution", .submenu = {{.title = "1 frame"}, {.title = "\u2714,10 frames,"}}}},
                      30);
  }
  void TearDown() override { sim::reset(); }

  ax::Element app;
  ax::Element trigger;
};

TEST_F(Scenario, ShowMenuFromAGlobalQueueOpensThePopupAfterThirtyMilliseconds) {
  const auto start = clk::now_ms();
  // The 0.3 s set on the application reference does not reach the trigger, which gets 2 s from the
  // block in open_popup_for_trigger.
  ASSERT_EQ(ax::set_messaging_timeout(app, 0.3f), ax::AxError::Success);
  auto found = find_trigger(app, "EGlb");
  ASSERT_EQ(found, trigger);
  auto popup = open_popup_for_trigger(app, found, 1500);
  ASSERT_TRUE(popup);
  EXPECT_EQ(clk::now_ms() - start, 30) << "found at the first poll after the popup opened";
  EXPECT_FLOAT_EQ(sim::messaging_timeout(trigger), 2.0f);
  EXPECT_TRUE(sim::posted().empty()) << "no synthetic click needed";

  ASSERT_TRUE(press_path(popup, {"Resolution", "10 frames"}, 0));
  EXPECT_FALSE(sim::open_popup(app)) << "pressing a leaf closes the popup";
  auto done = sim::performed();
  ASSERT_GE(done.size(), 3u);
  EXPECT_EQ(done[0].action, "AXShowMenu");
  EXPECT_EQ(done.back().title, "\u2714,10 frames,");
  EXPECT_EQ(done.back().action, "AXPress");
}

TEST_F(Scenario, ATriggerThatOpensOnlyOnAClickIsClickedAtCountOneFifty) {
  auto other = sim::add_child(app, {.role = "AXPopUpButton",
                                    .identifier = "SHlb",
                                    .position = Point{10, 10},
                                    .size = Size{40, 20},
                                    .actions = {"AXShowMenu"}});
  // This pop-up ignores AXShowMenu and opens only on a click, with no delay.
  sim::attach_popup(app, other, {{.title = "Slip"}, {.title = "Grid"}}, 0, /*opens_on_show_menu=*/false,
                    /*opens_on_click=*/true);
  sim::set_cursor({500, 500});
  const auto start = clk::now_ms();
  auto popup = open_popup_for_trigger(app, other, 1500);
  ASSERT_TRUE(popup);
  // The click is posted when count reaches 150, after 150 ms. After one more 2 ms sleep the next
  // poll sees the pop-up, 152 ms after start.
  EXPECT_EQ(clk::now_ms() - start, 152) << "the click at count 150 opens it; the next poll finds it";
  auto posted = sim::posted();
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].event.type, ev::EventType::LeftMouseDown);
  EXPECT_EQ(posted[1].event.location, (Point{30, 20}));
  EXPECT_EQ(ev::cursor_location(), (Point{500, 500})) << "the cursor is put back";

  // Escape to the process dismisses it.
  ev::post_to_pid(ax::pid_of(app), *ev::create_keyboard_event(53, true));
  EXPECT_FALSE(sim::open_popup(app));
}

TEST_F(Scenario, APopupThatNeverOpensGivesUpAtTheLimit) {
  auto dead = sim::add_child(app, {.role = "AXPopUpButton", .identifier = "ARlc", .actions = {"AXShowMenu"}});
  const auto start = clk::now_ms();
  // The trigger never opens a pop-up, so the loop runs until count reaches 1500. That is 750
  // sleeps of 2 ms, so exactly 1500 ms pass.
  EXPECT_FALSE(open_popup_for_trigger(app, dead, 1500));
  EXPECT_EQ(clk::now_ms() - start, 1500);
}

TEST_F(Scenario, MenuBarItemsMarksAndAWindowOpenedByAMenu) {
  auto link = menu_item(app, {"Options", "Link Track and Edit Selection"});
  ASSERT_TRUE(link);
  EXPECT_EQ(ax::copy_string(link, "AXMenuItemMarkChar"), "\u2713");
  EXPECT_EQ(ax::copy_bool(menu_item(app, {"Options", "Disabled Thing"}), "AXEnabled"), false);
  EXPECT_FALSE(menu_item(app, {"Options ", "Link Track and Edit Selection"})) << "titles are exact";

  auto mix = menu_item(app, {"Window", "Mix"});
  ASSERT_TRUE(mix);
  // A limit of 250 gives five rounds (50 ms) before the press. The window does not exist yet, so
  // the wait fails.
  EXPECT_FALSE(wait_for_window(app, "Mix:", 250));
  ax::perform_action(mix, "AXPress");
  EXPECT_TRUE(wait_for_window(app, "Mix:", 5000));

  // A quit makes held elements stale; a relaunch gives a fresh tree.
  sim::quit(ax::pid_of(app));
  // After the quit, held element references report InvalidUIElement, and no application with that
  // bundle id is running.
  EXPECT_EQ(ax::copy_attribute(mix, "AXRole").error(), ax::AxError::InvalidUIElement);
  EXPECT_TRUE(keywren::platform::workspace::running_applications("com.avid.ProTools").empty());
}

TEST_F(Scenario, ADialogThatClosesAfterThreeRounds) {
  auto dialog = sim::add_window(app, "Rendering", "AXDialog");
  // The third read of AXWindows removes the dialog, so that read already misses it.
  sim::on_reads(app, "AXWindows", 3, [dialog] { sim::remove(dialog); });
  int rounds = 0;
  bool seen = false, closed = false;
  // Each round reads the windows once. closed needs the dialog to have been seen in an earlier
  // round and to be missing now. Rounds one and two see it, and round three ends the loop with
  // rounds at 3.
  for (int count = 0; count < 250 && !closed; count += 50, ++rounds) {
    bool present = false;
    for (auto& w : ax::copy_elements(app, "AXWindows").value_or(std::vector<ax::Element>{}))
      present |= ax::copy_string(w, "AXSubrole") == "AXDialog";
    if (seen && !present) closed = true;
    seen |= present;
    if (!closed) clk::sleep_ms(10);
  }
  EXPECT_TRUE(closed);
  EXPECT_EQ(rounds, 3) << "seen at the first two rounds; it closes while the third round looks";
}

}  // namespace
