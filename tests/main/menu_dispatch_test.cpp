// The menu dispatcher pressing the DAW's menu-bar items and edit-window popup items on the
// simulated desktop, in virtual time; the track-name popup asks the DAW simulator (over gRPC)
// which track is selected.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "daw-sim/simulator.hpp"
#include "main/menu_bar_titles.hpp"
#include "main/popup_titles.hpp"
#include "menu_desktop.hpp"
#include "platform/workspace.hpp"
#include "ptsl_client/testing.hpp"

namespace keywren::test {
namespace {

namespace popups = ::keywren::protools::menus::menus;
namespace menubar = ::keywren::protools::menus::menubar;
using action::Menu;
using OptionsItem = menubar::Options::Item;

// Copies a span of title pointers into strings so they can be compared with a vector.
std::vector<std::string> titles_of(std::span<const char* const> titles) { return {titles.begin(), titles.end()}; }

// Each popup table maps an item value to one title, the item alone, or to two titles, a submenu
// and then its item.
TEST(PopupTitles, RowsOfTheThreeTables) {
  using TL = popups::TrackList::Item;
  using GL = popups::GroupList::Item;
  using TN = popups::TrackName::Item;
  using V = std::vector<std::string>;
  EXPECT_EQ(titles_of(main::popup_title_path(TL::ShowAllTracks)), V{"Show All Tracks"});
  EXPECT_EQ(titles_of(main::popup_title_path(TL::ShowOnlyTracksWithClipsInSelection)),
            (V{"Show Only", "Tracks With Clips Within Timeline Selection"}));
  EXPECT_EQ(titles_of(main::popup_title_path(TL::HideVcaMasters)), (V{"Hide", "VCA Masters"}));
  EXPECT_EQ(titles_of(main::popup_title_path(TL::SortByVoice)), (V{"Sort Tracks by", "Voice"}));
  EXPECT_EQ(titles_of(main::popup_title_path(GL::NewGroup)), V{"New Group..."});
  EXPECT_EQ(titles_of(main::popup_title_path(GL::DisplayAllGroups)), (V{"Display", "All Groups"}));
  EXPECT_EQ(titles_of(main::popup_title_path(TN::ExtractMidiToNewTrack)), V{"Extract MIDI to New Track"});
  EXPECT_EQ(titles_of(main::popup_title_path(TN::GlobalRendererManagement)), V{"Global Renderer Management..."});
  // Every value has a row; one past the last has none.
  for (std::size_t i = 0; i < popups::TrackList::Item_desc.values.size(); ++i)
    EXPECT_FALSE(main::popup_title_path(static_cast<TL>(i)).empty()) << i;
  for (std::size_t i = 0; i < popups::GroupList::Item_desc.values.size(); ++i)
    EXPECT_FALSE(main::popup_title_path(static_cast<GL>(i)).empty()) << i;
  // Track-name rows are never nested: each is a single title.
  for (std::size_t i = 0; i < popups::TrackName::Item_desc.values.size(); ++i)
    EXPECT_EQ(main::popup_title_path(static_cast<TN>(i)).size(), 1u) << i;
  // A value past a table's rows gives an empty span rather than a path.
  EXPECT_TRUE(main::popup_title_path(static_cast<TL>(32)).empty());
  EXPECT_TRUE(main::popup_title_path(static_cast<GL>(8)).empty());
  EXPECT_TRUE(main::popup_title_path(static_cast<TN>(20)).empty());
}

// ---------------------------------------------------------------- menu bar

Menu options_item(OptionsItem item, MenuState state) {
  // Wraps an Options menu-bar item and its state into the Menu variant that dispatch takes.
  return Menu{action::MenuBar{action::MenuBarOptions{.item = item, .state = state}}};
}

using MenuBarItems = MenuDesktop;

// The toggle state presses without reading the mark. The on state reads the mark and presses only
// an unchecked item; off reads it and presses only a checked one. For example, {two, on, checked}
// reads the mark, finds it set, and does not press.
TEST_F(MenuBarItems, StateDecidesWhetherTheItemIsAskedAndPressed) {
  struct Case {
    OptionsItem item;
    MenuState state;
    bool checked;
    bool present;
    bool asks;
    bool pressed;
  };
  using S = MenuState;
  const OptionsItem two = OptionsItem::LoopPlayback;               // "Options" > "Loop Playback"
  const OptionsItem three = OptionsItem::EditWindowScrollingPage;  // "Options" > "Edit Window Scrolling" > "Page"
  // clang-format off
  const Case cases[] = {
      // item  state       checked present asks   pressed
      {two,   S::toggle, false,  true,   false, true},
      {two,   S::toggle, true,   true,   false, true},
      {two,   S::on,     false,  true,   true,  true},
      {two,   S::on,     true,   true,   true,  false},
      {two,   S::off,    false,  true,   true,  false},
      {two,   S::off,    true,   true,   true,  true},
      {three, S::on,     false,  true,   true,  true},
      {three, S::off,    true,   true,   true,  true},
      {three, S::off,    false,  true,   true,  false},
      {three, S::toggle, true,   true,   false, true},
      // Not there: it reads as unchecked, and nothing can be pressed.
      {two,   S::toggle, false,  false,  false, false},
      {two,   S::on,     false,  false,  false, false},
      {two,   S::off,    false,  false,  false, false},
  };
  // clang-format on

  for (const Case& c : cases) {
    fresh();
    const auto path = main::menu_bar_title_path(c.item);
    // The last title is the item's own; path.count - 1 indexes it, which is 1 for a two-title path
    // and 2 for a three-title path.
    const std::string last(path[path.count - 1]);
    SCOPED_TRACE(last + " state " + std::to_string(static_cast<int>(c.state)) + (c.checked ? " checked" : "") +
                 (c.present ? "" : " absent"));
    auto daw = add_daw({});
    const std::optional<std::string> mark = c.checked ? std::optional<std::string>("\u2713") : std::nullopt;
    sim::MenuItemSpec item{.title = last, .mark_char = mark};
    // "Click" keeps the Options menu non-empty when the item is absent.
    Items options{{.title = "Click"}};
    if (c.present) {
      // A three-title row puts the item inside a submenu named by the middle title; a two-title
      // row puts it directly under Options.
      if (path.count == 3)
        options.push_back({.title = std::string(path[1]), .submenu = {item}});
      else
        options.push_back(item);
    }
    sim::set_menu_bar(daw, {{.title = "Options", .submenu = options}});
    bool asked = false;
    // asked is set on the first read of the item's mark attribute, so it records whether the
    // dispatcher consulted the check mark at all.
    if (c.present) sim::on_reads(sim::find(daw, last), "AXMenuItemMarkChar", 1, [&] { asked = true; });

    EXPECT_EQ(stderr_of([&] { dispatch(options_item(c.item, c.state)); }), "");
    EXPECT_EQ(asked, c.asks);
    EXPECT_EQ(count_of("AXPress " + last), c.pressed ? 1 : 0);
    // The press is the only recorded action: walking the menu bar and reading the mark add none.
    EXPECT_EQ(actions().size(), c.pressed ? 1u : 0u);
  }
}

// DAW versions name the Edit menu's trim submenu "Trim" or "Trim Clip": a row under "Trim" is
// asked and pressed under whichever the DAW has. Only a missing submenu sends it to the other
// spelling; an item missing or disabled inside "Trim" is not looked for under "Trim Clip".
TEST_F(MenuBarItems, TrimRowsReachTheirItemUnderEitherSpellingOfTheSubmenu) {
  using S = MenuState;
  // Each press is recorded as "submenu > item", and the list is cleared for every case.
  std::vector<std::string> pressed;
  // One trim submenu as a case builds it: its title, whether its item is enabled or checked, and
  // whether it holds "To Selection" or only "To File Start".
  struct Trim {
    std::string title;
    bool enabled = true;
    bool checked = false;
    bool has_item = true;
  };
  struct Case {
    const char* what;
    std::vector<Trim> trims;
    MenuState state;
    std::vector<std::string> pressed;
  };
  const std::string under_trim = "Trim > To Selection", under_clip = "Trim Clip > To Selection";
  // clang-format off
  const Case cases[] = {
      {"Trim",                  {{"Trim"}},                                            S::toggle, {under_trim}},
      {"Trim Clip",             {{"Trim Clip"}},                                       S::toggle, {under_clip}},
      {"both",                  {{"Trim Clip"}, {"Trim"}},                             S::toggle, {under_trim}},
      {"Trim's item disabled",  {{.title = "Trim", .enabled = false}, {"Trim Clip"}},  S::toggle, {}},
      {"Trim without the item", {{.title = "Trim", .has_item = false}, {"Trim Clip"}}, S::toggle, {}},
      {"on, unchecked",         {{"Trim Clip"}},                                       S::on,     {under_clip}},
      {"on, checked",           {{.title = "Trim Clip", .checked = true}},             S::on,     {}},
      {"off, checked",          {{.title = "Trim Clip", .checked = true}},             S::off,    {under_clip}},
      {"off, unchecked",        {{"Trim Clip"}},                                       S::off,    {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    pressed.clear();
    auto daw = add_daw({});
    Items edit{{.title = "Copy"}};
    for (const Trim& t : c.trims) {
      sim::MenuItemSpec item{.title = t.has_item ? "To Selection" : "To File Start",
                             .mark_char = t.checked ? std::optional<std::string>("\u2713") : std::nullopt,
                             .enabled = t.enabled};
      // t is captured by value because the loop variable goes out of scope before any press
      // happens.
      item.on_press = [&pressed, t, title = item.title] { pressed.push_back(t.title + " > " + title); };
      edit.push_back({.title = t.title, .submenu = {item}});
    }
    sim::set_menu_bar(daw, {{.title = "Edit", .submenu = edit}});
    EXPECT_EQ(stderr_of([&] {
                dispatch(Menu{action::MenuBar{
                    action::MenuBarEdit{.item = menubar::Edit::Item::TrimToSelection, .state = c.state}}});
              }),
              "");
    // In the "both" case "Trim Clip" is listed first, yet the press lands under "Trim", so the
    // spelling stored in the row is tried first.
    EXPECT_EQ(pressed, c.pressed);
  }
}

// Every item of every menu, built into one menu bar from the title table: each action presses
// its own item, found under its own menu.
template <std::size_t... I>
action::MenuBar menu_bar_action(std::size_t menu, std::size_t item, std::index_sequence<I...>) {
  // Builds the MenuBar alternative for a menu index and an item index, with the toggle state.
  action::MenuBar out;
  // make assigns the M-th alternative, with the item index cast to that alternative's Item
  // enumeration.
  auto make = [&]<std::size_t M>() {
    using Record = std::variant_alternative_t<M, action::MenuBar>;
    out = Record{.item = static_cast<typename Record::Item>(item), .state = MenuState::toggle};
  };
  ((menu == I ? (make.template operator()<I>(), 0) : 0), ...);
  return out;
}

// Adds one path to a tree of menu specs, reusing an existing entry with the same title at each
// level, so shared prefixes such as Edit > Trim become a single submenu. The handler goes on the
// entry for the last title; earlier titles recurse into their entry's submenu.
void insert(Items& level, const main::MenuBarTitlePath& path, std::size_t depth, std::function<void()> on_press) {
  std::size_t i = 0;
  while (i < level.size() && level[i].title != path[depth]) ++i;
  // With no entry at this level yet, one is appended, so sibling order follows the first row that
  // names each title.
  if (i == level.size()) level.push_back({.title = std::string(path[depth])});
  if (depth + 1 == path.count)
    level[i].on_press = std::move(on_press);
  else
    insert(level[i].submenu, path, depth + 1, std::move(on_press));
}

// All rows of all menus are built into one bar, then every item is dispatched with toggle, and
// each dispatch must fire exactly its own handler once.
TEST_F(MenuBarItems, EveryItemOfEveryMenuPressesItsOwnRow) {
  auto daw = add_daw({});
  std::vector<std::pair<std::size_t, std::size_t>> pressed;
  Items bar;
  for (std::size_t m = 0; m < main::menu_bar_title_paths.size(); ++m)
    for (std::size_t i = 0; i < main::menu_bar_title_paths[m].size(); ++i)
      insert(bar, *main::menu_bar_title_path(m, i), 0, [&pressed, m, i] { pressed.emplace_back(m, i); });
  sim::set_menu_bar(daw, bar);
  std::size_t total = 0;
  for (std::size_t m = 0; m < main::menu_bar_title_paths.size(); ++m) {
    for (std::size_t i = 0; i < main::menu_bar_title_paths[m].size(); ++i) {
      pressed.clear();
      dispatch(Menu{menu_bar_action(m, i, std::make_index_sequence<std::variant_size_v<action::MenuBar>>{})});
      // ASSERT ends the test at the first item that fires the wrong handler, or none.
      ASSERT_EQ(pressed, (std::vector<std::pair<std::size_t, std::size_t>>{{m, i}})) << m << " " << i;
      ++total;
    }
  }
  // 492 is the 166 two-title rows plus the 326 three-title rows.
  EXPECT_EQ(total, 492u);
  EXPECT_TRUE(sim::activations().empty()) << "the DAW was frontmost";
}

// ---------------------------------------------------------------- popups

// Each popup action: the popup it opens, the titles it walks, how it presses and how long it
// waits for the popup. The track-name popup is the selected track's: the DAW simulator's
// default track list has "Dialog 1" selected.
struct PopupCase {
  const char* what;
  Menu menu;
  // The trigger's identifier, or nullptr for the menu-bar cases, which are given a menu bar
  // instead of a trigger.
  const char* id;
  // The titles to walk: either the item alone, or a submenu then the item.
  std::vector<std::string> path;
  bool checked;  // the item shows a mark
  // Whether the item must be pressed, given the case's state and mark.
  bool pressed;
  // How long, in virtual milliseconds, dispatch waits for a popup that never opens.
  std::int64_t timeout_ms;
};

const action::ZText kCustomPath[] = {"Spot", "To Timeline"};

// The typed popup actions all wait 2000 ms, and the Popup action waits the 750 ms it was given.
// The group-list and grid-value cases reuse titles or values from another table but must open
// their own trigger id.
std::vector<PopupCase> popup_cases() {
  using TL = popups::TrackList::Item;
  using GL = popups::GroupList::Item;
  using NV = popups::NudgeValue::Item;
  using S = MenuState;
  // clang-format off
  return {
      {"track list, submenu item, toggle presses a checked item",
       Menu{action::TrackList{TL::ShowOnlyAudioTracks, S::toggle}},
       "SHlb", {"Show Only", "Audio Tracks"}, true, true, 2000},
      {"track list, on presses an unchecked item",
       Menu{action::TrackList{TL::RestorePreviouslyShownTracks, S::on}},
       "SHlb", {"Restore Previously Shown Tracks"}, false, true, 2000},
      {"group list, same title in its own popup; off leaves an unchecked item",
       Menu{action::GroupList{GL::RestorePreviouslyShownTracks, S::off}},
       "EGlb", {"Restore Previously Shown Tracks"}, false, false, 2000},
      {"group list, off presses a checked item",
       Menu{action::GroupList{GL::DisplayMixGroups, S::off}},
       "EGlb", {"Display", "Mix Groups"}, true, true, 2000},
      {"clip list, on leaves a checked item",
       Menu{action::ClipList{popups::ClipList::Item::SortByName, S::on}},
       "ARlc", {"Sort by", "Name"}, true, false, 2000},
      {"clip filter",
       Menu{action::ClipFilter{popups::ClipFilter::Item::WholeFileClips, S::toggle}},
       "SBfb", {"Whole File Clips"}, false, true, 2000},
      {"track name, on the selected track",
       Menu{action::TrackName{popups::TrackName::Item::SplitIntoMono, S::toggle}},
       "name", {"Split into Mono"}, false, true, 2000},
      {"nudge value",
       Menu{action::NudgeValue{NV::FormatTimecode, S::on}},
       "sta0", {"Timecode"}, false, true, 2000},
      {"grid value: the nudge titles in its own popup",
       Menu{action::GridValue{NV::FormatTimecode, S::on}},
       "Valu", {"Timecode"}, false, true, 2000},
      {"grid value, off presses a checked item",
       Menu{action::GridValue{NV::OneSecond, S::off}},
       "Valu", {"1 second"}, true, true, 2000},
      {"any popup with the caller's path, mode and time-out",
       Menu{action::Popup{.id = "xyz", .path = kCustomPath, .state = S::off, .timeout_ms = 750}},
       "xyz", {"Spot", "To Timeline"}, false, false, 750},
  };
  // clang-format on
}

class Popups : public MenuDesktop {
 protected:
  // Each test gets a new DAW simulator, points the gRPC client at it, and resets the client's
  // deadlines.
  void SetUp() override {
    MenuDesktop::SetUp();
    daw_sim_ = std::make_unique<daw_sim::Simulator>();
    ptsl_client::testing::set_target(daw_sim_->target());
    ptsl_client::testing::reset_deadlines();
  }

  // The item at the end of `path`, and its popup's other entries; `on_press` runs when pressed.
  static Items popup_items(const PopupCase& c, std::function<void()> on_press = {}) {
    sim::MenuItemSpec item{.title = c.path.back(), .on_press = std::move(on_press)};
    if (c.checked) item.mark_char = "\u2713";
    // An "Other" entry precedes the item at the top level, and another precedes it inside the
    // submenu, so the walk must match titles rather than positions.
    Items items{{.title = "Other"}};
    if (c.path.size() == 2)
      items.push_back({.title = c.path[0], .submenu = {{.title = "Other"}, item}});
    else
      items.push_back(item);
    return items;
  }

  // The case's trigger; the track-name popup of another track comes first, without the item.
  void add_trigger(const PopupCase& c, std::function<void()> on_press = {}) {
    // There are two triggers with the id "name". The first shows "Music" and lacks the item; the
    // second shows "Dialog 1", the simulator's selected track, so the press happens only if the
    // trigger is chosen by the selected track's name.
    if (std::string(c.id) == "name") {
      trigger("name", Items{{.title = "Hide"}}, "Music");
      trigger("name", popup_items(c, std::move(on_press)), "Dialog 1");
    } else {
      trigger(c.id, popup_items(c, std::move(on_press)));
    }
  }

  std::unique_ptr<daw_sim::Simulator> daw_sim_;
};

TEST_F(Popups, EachVariantOpensItsPopupWalksItsPathAndPressesByItsMode) {
  for (const PopupCase& c : popup_cases()) {
    SCOPED_TRACE(c.what);
    fresh();
    add_daw({});
    add_trigger(c);
    EXPECT_EQ(stderr_of([&] { dispatch(c.menu); }), "");
    auto done = actions();
    ASSERT_FALSE(done.empty());
    // The first action is always showing the popup of the trigger with the case's id.
    EXPECT_EQ(done[0], "AXShowMenu #" + std::string(c.id));
    if (c.path.size() == 2) {
      EXPECT_EQ(count_of("AXPress " + c.path[0]), 1);
    }
    EXPECT_EQ(count_of("AXPress " + c.path.back()), c.pressed ? 1 : 0);
    // Whether the item was pressed or left alone, every popup is closed afterwards.
    EXPECT_FALSE(sim::open_popup(daw_)) << "no popup is left open";
  }
}

TEST_F(Popups, EachVariantWaitsItsTimeOutForAPopupThatNeverOpens) {
  for (const PopupCase& c : popup_cases()) {
    SCOPED_TRACE(c.what);
    fresh();
    add_daw({});
    sim::ElementSpec def{.role = "AXPopUpButton", .identifier = c.id, .actions = {"AXShowMenu"}};
    // The name trigger gets the selected track's name as its value, so it is the trigger that
    // dispatch waits on.
    if (std::string(c.id) == "name") def.value = ax::Value{std::string("Dialog 1")};
    sim::add_child(edit_, def);
    const auto start = now();
    EXPECT_EQ(stderr_of([&] { dispatch(c.menu); }), "ax_popup_select_by_id: popup did not appear\n");
    // The wait equals the case's time-out exactly: 2000 ms for typed actions, 750 ms for the
    // custom Popup.
    EXPECT_EQ(now() - start, c.timeout_ms);
  }
}

// The DAW focus rule, applied once before anything is pressed. The menu bar joins the popups.
TEST_F(Popups, TheDawIsActivatedOnlyWhenBehindAndNothingWaitsForIt) {
  // The menu-bar case has no trigger id, and its time-out field is not used in this test.
  std::vector<PopupCase> cases = popup_cases();
  cases.push_back({"menu bar",
                   options_item(OptionsItem::LoopPlayback, MenuState::toggle),
                   nullptr,
                   {"Options", "Loop Playback"},
                   false,
                   true,
                   0});
  for (const PopupCase& c : cases) {
    for (bool frontmost : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (frontmost ? ", DAW frontmost" : ", DAW behind"));
      fresh();
      // An activation takes 10 s of virtual time to take effect, so anything pressed right after
      // activating still sees another application in front.
      add_daw({.frontmost = frontmost, .activation_delay_ms = 10'000});
      int presses = 0;
      bool front_when_pressed = false;
      auto on_press = [&] {
        ++presses;
        auto front = platform::workspace::frontmost_application();
        front_when_pressed = front && front->pid == kDawPid;
      };
      if (c.id)
        add_trigger(c, on_press);
      else
        sim::set_menu_bar(daw_, {{.title = c.path[0], .submenu = {{.title = c.path[1], .on_press = on_press}}}});
      EXPECT_EQ(stderr_of([&] { dispatch(c.menu); }), "");
      EXPECT_EQ(presses, c.pressed ? 1 : 0);
      if (c.pressed) {
        // A press while the DAW is behind sees another application frontmost, which shows that the
        // dispatcher activated the DAW and went on without waiting.
        EXPECT_EQ(front_when_pressed, frontmost) << "pressed before the activation took effect";
      }
      // The DAW is activated once when it is behind, and not at all when it is frontmost.
      EXPECT_EQ(sim::activations(), frontmost ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{kDawPid});
    }
  }
}

TEST_F(Popups, ADawThatDoesNotRunIsNeitherLaunchedNorPressed) {
  std::vector<PopupCase> cases = popup_cases();
  // The menu bar is added in every state, with no path, and none of the states may press anything.
  for (MenuState state : {MenuState::toggle, MenuState::on, MenuState::off})
    cases.push_back({"menu bar", options_item(OptionsItem::LoopPlayback, state), nullptr, {}, false, false, 0});
  for (const PopupCase& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    add_daw({.running = false, .frontmost = false});
    EXPECT_EQ(stderr_of([&] { dispatch(c.menu); }), "");
    EXPECT_TRUE(sim::launched().empty());
    EXPECT_TRUE(sim::activations().empty());
    EXPECT_TRUE(sim::performed().empty());
    // Nothing is launched, activated or performed, nothing is printed, and no virtual time passes.
    EXPECT_EQ(now(), 0);
  }
}

}  // namespace
}  // namespace keywren::test
