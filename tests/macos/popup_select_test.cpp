// Popup selection against the simulated desktop, in virtual time.
#include "macos/platform_bridge/popup_menus.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/events.hpp"
#include "support/ax_desktop.hpp"

namespace keywren::test {
namespace {

namespace ev = ::keywren::platform::events;
using platform::Point;
using platform::Size;
using Items = std::vector<sim::MenuItemSpec>;

constexpr const char* kBundle = "com.avid.ProTools";

class PopupSelect : public AxDesktop {
 protected:
  // An application with one window holding a popup trigger.
  ax::Element add_daw(const char* bundle = kBundle) {
    app_ = sim::add_app({.bundle_id = bundle, .name = "DAW"});
    window_ = sim::add_window(app_, "Edit: session");
    return app_;
  }
  ax::Element add_trigger(const std::string& id, std::optional<std::string> value = std::nullopt,
                          std::optional<Point> position = Point{100, 200}, std::optional<Size> size = Size{40, 20},
                          bool offers_show_menu = false) {
    sim::ElementSpec def{.role = "AXPopUpButton", .identifier = id, .position = position, .size = size};
    if (offers_show_menu) def.actions = {"AXPress", "AXShowMenu"};
    if (value) def.value = ax::Value{*value};
    return sim::add_child(window_, def);
  }
  bool select(const char* id, std::vector<const char*> titles, int mode = 0, int timeout = 2000,
              const char* value = nullptr, const char* bundle = kBundle) {
    titles.push_back(nullptr);
    return ax_popup_select_by_id(bundle, id, value, titles.data(), mode, timeout);
  }

  ax::Element app_, window_;
};

TEST(PopupTitles, CleaningRemovesOneLeadingMarkAndTrimsBlanksCommasTabs) {
  struct Case {
    const char* raw;
    const char* cleaned;
  };
  const Case cases[] = {
      {"\u2713 Grid ", "Grid"},
      {"\u2714,Grid,", "Grid"},
      {" \t,Grid,\t ", "Grid"},
      {"Grid", "Grid"},
      {"\u2713\u2713Grid", "\u2713Grid"},  // only the first mark goes
      {"Min:Secs", "Min:Secs"},
      {"\u2713  ", ""},
      {"a, b", "a, b"},  // inner blanks and commas stay
      {"x\u2713", "x\u2713"},
  };
  for (const auto& c : cases) EXPECT_EQ(bridge::popup::clean_title(c.raw), c.cleaned) << c.raw;
}

TEST_F(PopupSelect, CleanedTitlesMatchButPathEntriesAreNotCleaned) {
  add_daw();
  auto trigger = add_trigger("sta0");
  sim::attach_popup(app_, trigger, Items{{.title = "\u2713 Grid "}, {.title = "\u2714,Grid,"}}, 10);

  EXPECT_TRUE(select("sta0", {"Grid"}));
  EXPECT_EQ(count_of("AXPress \u2713 Grid "), 1);

  EXPECT_EQ(stderr_of([&] { EXPECT_FALSE(select("sta0", {" Grid"})); }),
            "ax_popup_select_by_id: path not found; dismissing\n"
            "  opened menu items: \"\u2713 Grid \" \"\u2714,Grid,\"\n");
  EXPECT_FALSE(sim::open_popup(app_)) << "the popup is cancelled";
}

TEST_F(PopupSelect, PressModesOnCheckedAndUncheckedItems) {
  struct Case {
    int mode;
    std::optional<std::string> mark;   // AXMenuItemMarkChar
    std::optional<std::string> value;  // AXValue
    bool pressed;
  };
  const Case cases[] = {
      // clang-format off
      {0, std::nullopt, std::nullopt, true},   {0, "\u2713", std::nullopt, true},
      {1, std::nullopt, std::nullopt, true},   {1, "\u2713", std::nullopt, false},
      {1, std::nullopt, "on \u2713", false},   {1, std::nullopt, "\u2714", true},  // the value test looks for U+2713 only
      {2, std::nullopt, std::nullopt, false},  {2, "\u2713", std::nullopt, true},
      {2, "", std::nullopt, false},            {2, std::nullopt, "\u2713", true},
      {7, "\u2713", std::nullopt, true},       {-1, std::nullopt, std::nullopt, true},
      // clang-format on
  };
  for (const auto& c : cases) {
    SetUp();
    add_daw();
    auto trigger = add_trigger("sta0");
    sim::attach_popup(app_, trigger,
                      Items{{.title = "Other"}, {.title = "Grid", .mark_char = c.mark, .value = c.value}}, 10);
    const std::string what =
        "mode " + std::to_string(c.mode) + " mark '" + c.mark.value_or("-") + "' value '" + c.value.value_or("-") + "'";
    std::string err = stderr_of([&] { EXPECT_TRUE(select("sta0", {"Grid"}, c.mode)) << what; });
    EXPECT_EQ(err, "") << what;
    EXPECT_EQ(count_of("AXPress Grid"), c.pressed ? 1 : 0) << what;
    // A popup left open by a press the mode forbade is cancelled and Escape goes to the DAW.
    const bool escaped = !sim::posted().empty();
    EXPECT_EQ(escaped, !c.pressed) << what;
    if (escaped) {
      auto posted = sim::posted();
      ASSERT_EQ(posted.size(), 2u);
      EXPECT_EQ(posted[0].event.type, ev::EventType::KeyDown);
      EXPECT_EQ(posted[1].event.type, ev::EventType::KeyUp);
      EXPECT_EQ(posted[0].event.keycode, 53);
      EXPECT_EQ(posted[0].pid, ax::pid_of(app_));
      EXPECT_EQ(posted[0].event.flags, 0u);
      EXPECT_EQ(count_of("AXCancel #"), 1) << what;
    }
    EXPECT_FALSE(sim::open_popup(app_)) << what;
  }
}

TEST_F(PopupSelect, EqualTitlesAreTriedInOrderThroughSubmenus) {
  add_daw();
  auto trigger = add_trigger("ARlc");
  sim::attach_popup(app_, trigger,
                    Items{{.title = "Show", .submenu = {{.title = "Color"}}},
                          {.title = "Show", .submenu = {{.title = "Timebase"}, {.title = "File Name"}}}},
                    10);
  EXPECT_TRUE(select("ARlc", {"Show", "Timebase"}));
  EXPECT_EQ(actions(),
            (std::vector<std::string>{"AXShowMenu #ARlc", "AXPress Show", "AXPress Show", "AXPress Timebase"}));
}

// "AXShowMenu" on a popup trigger is modal: it answers only once the popup has closed (or its
// time-out has passed). Sent from a background task it holds nothing up: the selection takes
// the 10 ms the popup needs to open, and the task's call ends when the press closes it.
TEST_F(PopupSelect, ShowMenuGoesToABackgroundTask) {
  add_daw();
  auto trigger = add_trigger("ARlc");
  sim::attach_popup(app_, trigger, Items{{.title = "Clear..."}}, 10);
  const auto start = now();
  EXPECT_TRUE(select("ARlc", {"Clear..."}));
  EXPECT_EQ(now() - start, 10);
  EXPECT_EQ(actions(), (std::vector<std::string>{"AXShowMenu #ARlc", "AXPress Clear..."}));
  EXPECT_FALSE(sim::open_popup(app_));
}

TEST_F(PopupSelect, SubmenuThatNeverOpensFailsThatBranch) {
  add_daw();
  auto trigger = add_trigger("ARlc");
  // "Sort by" without a submenu: pressing it closes the popup, no submenu comes.
  sim::attach_popup(app_, trigger, Items{{.title = "Sort by"}}, 10);
  const auto start = now();
  std::string err = stderr_of([&] { EXPECT_FALSE(select("ARlc", {"Sort by", "Name"})); });
  EXPECT_EQ(err.substr(0, err.find('\n') + 1), "ax_popup_select_by_id: path not found; dismissing\n");
  // About 200 ms of 2 ms polls for the submenu, after the 10 ms the popup took.
  EXPECT_GE(now() - start, 200);
  EXPECT_LE(now() - start, 220);
}

TEST_F(PopupSelect, TimeoutsOfZeroAndBelowMean1500) {
  struct Case {
    int timeout;
    std::int64_t opens_after;
    bool found;
    std::int64_t elapsed;  // virtual ms spent polling when not found
  };
  const Case cases[] = {
      // clang-format off
      {0, 1400, true, 0},    {0, 1600, false, 1500}, {-5, 1498, true, 0}, {-5, 1500, false, 1500},
      {100, 50, true, 0},    {100, 120, false, 100}, {1, 10, false, 2},
      // clang-format on
  };
  for (const auto& c : cases) {
    SetUp();
    add_daw();
    // No position: the click at 150 cannot open it early.
    auto trigger = add_trigger("SBfb", std::nullopt, std::nullopt, std::nullopt);
    sim::attach_popup(app_, trigger, Items{{.title = "Audio"}}, c.opens_after);
    const auto start = now();
    std::string err = stderr_of([&] { EXPECT_EQ(select("SBfb", {"Audio"}, 0, c.timeout), c.found) << c.timeout; });
    if (c.found) {
      EXPECT_EQ(err, "");
      EXPECT_EQ(count_of("AXPress Audio"), 1);
    } else {
      EXPECT_EQ(err, "ax_popup_select_by_id: popup did not appear\n");
      EXPECT_EQ(now() - start, c.elapsed) << c.timeout << " after " << c.opens_after;
    }
  }
}

TEST_F(PopupSelect, SyntheticClickAt150OpensAPopupThatIgnoresShowMenu) {
  add_daw();
  // Opens on a click only (the trigger still offers AXShowMenu, which does nothing).
  auto trigger = add_trigger("EGlb", std::nullopt, Point{100, 200}, Size{40, 20}, true);
  sim::attach_popup(app_, trigger, Items{{.title = "Rename..."}}, 0, false, true);
  sim::set_cursor({5, 6});
  const auto start = now();
  EXPECT_TRUE(select("EGlb", {"Rename..."}));
  EXPECT_EQ(now() - start, 152) << "the click comes at a count of 150, the next poll finds the popup";
  auto posted = sim::posted();
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].event.type, ev::EventType::LeftMouseDown);
  EXPECT_EQ(posted[1].event.type, ev::EventType::LeftMouseUp);
  for (auto& p : posted) {
    EXPECT_EQ(p.event.location, (Point{120, 210}));
    EXPECT_EQ(p.stream, ev::Stream::Hid);
    EXPECT_EQ(p.event.flags, 0u);
  }
  EXPECT_EQ(ev::cursor_location(), (Point{5, 6})) << "the cursor goes back";
  EXPECT_EQ(count_of("AXPress Rename..."), 1);
}

// Events the program creates start with the modifiers the user holds; the popup's click and
// its Escape clear them, so Command, Option and Control held for the hotkey change nothing.
TEST_F(PopupSelect, ClickAndEscapeClearTheHeldModifiers) {
  add_daw();
  auto trigger = add_trigger("EGlb", std::nullopt, Point{100, 200}, Size{40, 20}, true);
  // Opens on the click only, and the mode leaves the item unpressed: a click, then Escape.
  sim::attach_popup(app_, trigger, Items{{.title = "Rename...", .mark_char = "\u2713"}}, 0, false, true);
  sim::hold_modifiers(ev::kFlagCommand | ev::kFlagOption | ev::kFlagControl);
  EXPECT_TRUE(select("EGlb", {"Rename..."}, 1));
  auto posted = sim::posted();
  ASSERT_EQ(posted.size(), 4u);
  EXPECT_EQ(posted[0].event.type, ev::EventType::LeftMouseDown);
  EXPECT_EQ(posted[1].event.type, ev::EventType::LeftMouseUp);
  EXPECT_EQ(posted[2].event.keycode, 53);
  EXPECT_EQ(posted[3].event.keycode, 53);
  for (auto& p : posted) EXPECT_EQ(p.event.flags, 0u) << static_cast<int>(p.event.type);
}

TEST_F(PopupSelect, ClickIsMadeOnceAndNotWithoutAFrame) {
  add_daw();
  auto trigger = add_trigger("EGlb", std::nullopt, Point{100, 200}, std::nullopt, true);
  sim::attach_popup(app_, trigger, Items{{.title = "Rename..."}}, 0, false, true);
  std::string err = stderr_of([&] { EXPECT_FALSE(select("EGlb", {"Rename..."}, 0, 400)); });
  EXPECT_EQ(err, "ax_popup_select_by_id: popup did not appear\n");
  EXPECT_TRUE(sim::posted().empty());
}

TEST_F(PopupSelect, ExactLinesForMissingTriggers) {
  add_daw();
  add_trigger("name", "Dialog 1");
  // An element with the identifier that offers no AXShowMenu is never the trigger.
  EXPECT_EQ(stderr_of([&] { EXPECT_FALSE(select("name", {"Hide"})); }),
            "ax_popup_select_by_id: trigger 'name' not found\n");
  EXPECT_EQ(stderr_of([&] { EXPECT_FALSE(select("nope", {"Hide"}, 0, 2000, "Dialog 1")); }),
            "ax_popup_select_by_id: trigger 'nope' (value=\"Dialog 1\") not found\n");
  // An empty trigger id is looked up like any other.
  EXPECT_EQ(stderr_of([&] { EXPECT_FALSE(select("", {"Hide"})); }), "ax_popup_select_by_id: trigger '' not found\n");
  // An empty value means no value.
  EXPECT_EQ(stderr_of([&] { EXPECT_FALSE(select("nope", {"Hide"}, 0, 2000, "")); }),
            "ax_popup_select_by_id: trigger 'nope' not found\n");
  EXPECT_TRUE(sim::performed().empty());
}

TEST_F(PopupSelect, NothingHappensWithoutAPathTriggerOrApplication) {
  add_daw();
  auto trigger = add_trigger("ARlc");
  sim::attach_popup(app_, trigger, Items{{.title = "Clear..."}}, 0);
  const char* empty_path[] = {nullptr, "Clear..."};
  const char* path[] = {"Clear...", nullptr};
  std::string err = stderr_of([&] {
    EXPECT_FALSE(ax_popup_select_by_id(kBundle, "ARlc", nullptr, empty_path, 0, 2000));
    EXPECT_FALSE(ax_popup_select_by_id(kBundle, "ARlc", nullptr, nullptr, 0, 2000));
    EXPECT_FALSE(ax_popup_select_by_id(kBundle, nullptr, nullptr, path, 0, 2000));
    EXPECT_FALSE(ax_popup_select_by_id("com.example.absent", "ARlc", nullptr, path, 0, 2000));
    EXPECT_FALSE(ax_popup_select_by_id(nullptr, "ARlc", nullptr, path, 0, 2000));
  });
  EXPECT_EQ(err, "");
  EXPECT_TRUE(sim::performed().empty());
  EXPECT_EQ(now(), 0);
}

TEST_F(PopupSelect, ApplicationElementGetsItsTimeoutAndTheTriggerTwoSeconds) {
  add_daw();
  auto trigger = add_trigger("ARlc");
  sim::attach_popup(app_, trigger, Items{{.title = "Clear..."}}, 5);
  EXPECT_TRUE(select("ARlc", {"Clear..."}));
  EXPECT_FLOAT_EQ(sim::messaging_timeout(app_), 0.3f);
  EXPECT_FLOAT_EQ(sim::messaging_timeout(trigger), 2.0f);
}

TEST_F(PopupSelect, UntitledItemsAreSkippedAndListedAsEmptyQuotes) {
  add_daw();
  auto trigger = add_trigger("ARlc");
  sim::attach_popup(app_, trigger, Items{{.title = "Clear..."}}, 2);
  // Give the popup an item without a title, and a non-item child, as it opens.
  sim::on_action(trigger, "AXShowMenu", 2, [&] {
    auto popup = sim::open_popup(app_);
    ASSERT_TRUE(popup);
    sim::add_child(popup, {.role = "AXMenuItem"});
    sim::add_child(popup, {.role = "AXStaticText", .title = "not an item"});
  });
  EXPECT_EQ(stderr_of([&] { EXPECT_FALSE(select("ARlc", {"Rename..."})); }),
            "ax_popup_select_by_id: path not found; dismissing\n"
            "  opened menu items: \"Clear...\" \"\"\n");
  EXPECT_EQ(count_of("AXCancel #"), 1);
  for (auto& p : sim::posted()) EXPECT_NE(p.event.keycode, 53) << "no Escape after a failed walk";
}

TEST_F(PopupSelect, StaleCachedTriggerIsDroppedAndSearchedAgain) {
  add_daw();
  auto first = add_trigger("name", "Dialog 1");
  sim::attach_popup(app_, first, Items{{.title = "Hide"}}, 0);
  EXPECT_TRUE(select("name", {"Hide"}, 0, 2000, "Dialog 1"));

  // The track is renamed: the cached element no longer carries the value.
  sim::set_value(first, "AXValue", std::string("Dialog 9"));
  EXPECT_EQ(stderr_of([&] { EXPECT_FALSE(select("name", {"Hide"}, 0, 2000, "Dialog 1")); }),
            "ax_popup_select_by_id: trigger 'name' (value=\"Dialog 1\") not found\n");

  // Another track now has the name: found afresh.
  auto second = add_trigger("name", "Dialog 1");
  sim::attach_popup(app_, second, Items{{.title = "Hide"}}, 0);
  EXPECT_TRUE(select("name", {"Hide"}, 0, 2000, "Dialog 1"));

  // Without a value an entry is stale once the element has gone.
  auto clip = add_trigger("ARlc");
  sim::attach_popup(app_, clip, Items{{.title = "Clear..."}}, 0);
  EXPECT_TRUE(select("ARlc", {"Clear..."}));
  sim::remove(clip);
  auto rebuilt = add_trigger("ARlc");
  sim::attach_popup(app_, rebuilt, Items{{.title = "Clear..."}}, 0);
  EXPECT_TRUE(select("ARlc", {"Clear..."}));
  EXPECT_EQ(count_of("AXShowMenu #ARlc"), 2);
}

TEST_F(PopupSelect, CachedTriggerIsReusedWithoutASearch) {
  add_daw();
  auto trigger = add_trigger("ARlc");
  sim::attach_popup(app_, trigger, Items{{.title = "Clear..."}}, 0);
  EXPECT_TRUE(select("ARlc", {"Clear..."}));
  // A search would read the window's identifier; a cache hit reads only the trigger's role.
  int window_reads = 0;
  sim::on_reads(window_, "AXIdentifier", 1, [&] { ++window_reads; });
  EXPECT_TRUE(select("ARlc", {"Clear..."}));
  EXPECT_EQ(window_reads, 0);
}

TEST_F(PopupSelect, CacheIsKeptPerApplication) {
  add_daw("com.example.one");
  auto one = add_trigger("ARlc");
  sim::attach_popup(app_, one, Items{{.title = "Clear..."}}, 0);
  auto app_one = app_;
  add_daw("com.example.two");
  auto two = add_trigger("ARlc");
  sim::attach_popup(app_, two, Items{{.title = "Clear..."}}, 0);

  EXPECT_TRUE(select("ARlc", {"Clear..."}, 0, 2000, nullptr, "com.example.one"));
  EXPECT_TRUE(select("ARlc", {"Clear..."}, 0, 2000, nullptr, "com.example.two"));
  auto performed = sim::performed();
  ASSERT_EQ(performed.size(), 4u);
  EXPECT_EQ(performed[0].pid, ax::pid_of(app_one));
  EXPECT_EQ(performed[2].action, "AXShowMenu");
  EXPECT_EQ(performed[2].pid, ax::pid_of(app_)) << "the second application's own trigger is opened";
}

TEST_F(PopupSelect, TriggerFoundDepthFirstAmongSeveral) {
  add_daw();
  // The first element with the id lacks AXShowMenu but its child qualifies; a later sibling too.
  auto outer = sim::add_child(window_, {.role = "AXGroup", .identifier = "name"});
  auto inner = sim::add_child(outer, {.role = "AXPopUpButton", .title = "inner", .identifier = "name"});
  auto later = add_trigger("name");
  sim::attach_popup(app_, inner, Items{{.title = "Hide"}}, 0);
  sim::attach_popup(app_, later, Items{{.title = "Hide"}}, 0);
  EXPECT_TRUE(select("name", {"Hide"}));
  auto performed = sim::performed();
  ASSERT_FALSE(performed.empty());
  EXPECT_EQ(performed[0].action, "AXShowMenu");
  EXPECT_EQ(performed[0].title, "inner");
  EXPECT_EQ(count_of("AXShowMenu #name"), 0) << "the later trigger is not opened";
  (void)later;
}

TEST_F(PopupSelect, HungApplicationIsBoundedByTheApplicationTimeout) {
  add_daw();
  add_trigger("ARlc");
  sim::set_hung(ax::pid_of(app_), true);
  const auto start = now();
  EXPECT_EQ(stderr_of([&] { EXPECT_FALSE(select("ARlc", {"Clear..."})); }),
            "ax_popup_select_by_id: trigger 'ARlc' not found\n");
  EXPECT_EQ(now() - start, 300) << "one search call, cut off after 0.3 s";
}

TEST_F(PopupSelect, SeveralThreadsSelectAtOnce) {
  for (int i = 0; i < 4; ++i) {
    const std::string bundle = "com.example.app" + std::to_string(i);
    add_daw(bundle.c_str());
    auto trigger = add_trigger("ARlc");
    sim::attach_popup(app_, trigger, Items{{.title = "Sort by", .submenu = {{.title = "Name"}}}}, 10 + i);
  }
  std::vector<std::thread> threads;
  std::atomic<int> ok{0};
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&, i] {
      const std::string bundle = "com.example.app" + std::to_string(i);
      ok += select("ARlc", {"Sort by", "Name"}, 0, 2000, nullptr, bundle.c_str());
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(ok, 4);
  EXPECT_EQ(count_of("AXPress Name"), 4);
}

}  // namespace
}  // namespace keywren::test
