// The DAW's edit-window popups: title tables, option names, and the presses end to end on
// the simulated desktop, with the track list asked of the DAW simulator over gRPC.
#include "protools/menus.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "daw-sim/simulator.hpp"
#include "macos/platform_bridge/popup_internal.hpp"
#include "platform/clock.hpp"
#include "platform/sim/sim.hpp"
#include "ptsl_client/testing.hpp"

namespace keywren::test {
namespace {

namespace sim = ::keywren::platform::sim;
namespace ax = ::keywren::platform::ax;
namespace pm = ::keywren::protools::menus;
namespace popups = ::keywren::protools::menus::menus;
namespace menubar = ::keywren::protools::menus::menubar;
using Items = std::vector<sim::MenuItemSpec>;
using namespace std::chrono_literals;

// Turns a slot array into strings, writing "<null>" for a null slot because a std::string can't be
// built from a null pointer. It then drops the last entry while both it and the one before are
// "<null>", so exactly one ending null stays. Example: {"Clear...", null, null} becomes
// {"Clear...", "<null>", "<null>"}, loses one entry, and stops at {"Clear...", "<null>"}.
std::vector<std::string> titles_of(const pm::TitleSlots& slots) {
  std::vector<std::string> out;
  for (const char* t : slots) out.push_back(t ? t : "<null>");
  while (out.size() > 1 && out.back() == "<null>" && out[out.size() - 2] == "<null>") out.pop_back();
  return out;
}

// A row holds one title for a top-level item and two for an item inside a submenu, such as "Sort
// by" then "Name". The expected vectors pin the titles and the null that ends the path.
TEST(PopupTitleTables, RowsAndSlots) {
  using CL = popups::ClipList::Item;
  using NV = popups::NudgeValue::Item;
  using CF = popups::ClipFilter::Item;
  EXPECT_EQ(titles_of(popups::title_path(CL::SortByName)), (std::vector<std::string>{"Sort by", "Name", "<null>"}));
  EXPECT_EQ(titles_of(popups::title_path(CL::Clear)), (std::vector<std::string>{"Clear...", "<null>"}));
  EXPECT_EQ(titles_of(popups::title_path(CL::TimelineDropOrder)),
            (std::vector<std::string>{"Timeline Drop Order", "<null>"}));
  EXPECT_EQ(titles_of(popups::title_path(CL::LeftToRight)),
            (std::vector<std::string>{"Timeline Drop Order", "Left to Right", "<null>"}));
  EXPECT_EQ(titles_of(popups::title_path(CL::SortByChannelName)),
            (std::vector<std::string>{"Sort by", "By Channel Name", "<null>"}));
  EXPECT_EQ(titles_of(popups::title_path(CL::SortDescending)),
            (std::vector<std::string>{"Sort by", "Descending", "<null>"}));
  EXPECT_EQ(titles_of(popups::title_path(NV::FormatBarsBeats)), (std::vector<std::string>{"Bars|Beats", "<null>"}));
  EXPECT_EQ(titles_of(popups::title_path(NV::FollowMainTimeScale)),
            (std::vector<std::string>{"Follow Main Time Scale", "<null>"}));
  EXPECT_EQ(titles_of(popups::title_path(CF::Midi)), (std::vector<std::string>{"MIDI", "<null>"}));
  EXPECT_EQ(titles_of(popups::title_path(CF::IncludeSubsequentlyAddedClips)),
            (std::vector<std::string>{"Include subsequently added clips", "<null>"}));
  // Every value has its row and leaves the last slot null; a value outside gives nothing.
  for (std::size_t i = 0; i < popups::ClipList::Item_desc.values.size(); ++i) {
    auto slots = popups::title_path(static_cast<CL>(i));
    EXPECT_NE(slots[0], nullptr) << i;
    EXPECT_EQ(slots[2], nullptr) << i;
  }
  for (std::size_t i = 0; i < popups::NudgeValue::Item_desc.values.size(); ++i)
    EXPECT_NE(popups::title_path(static_cast<NV>(i))[0], nullptr) << i;
  for (std::size_t i = 0; i < popups::ClipFilter::Item_desc.values.size(); ++i)
    EXPECT_NE(popups::title_path(static_cast<CF>(i))[0], nullptr) << i;
  // For ClipList, 48 is one past its last value, the same count checked in
  // OptionNamesOfTheSixEnums; a null first slot is how an unknown value shows.
  EXPECT_EQ(popups::title_path(static_cast<CL>(48))[0], nullptr);
  EXPECT_EQ(popups::title_path(static_cast<NV>(13))[0], nullptr);
  EXPECT_EQ(popups::title_path(static_cast<CF>(8))[0], nullptr);
}

// Checks an enum's name table at both ends and one past the end, where option_name gives an empty
// text. count is the number of values, so count - 1 is the last; the streamed first names the enum
// that failed.
template <class Item>
void expect_names(std::size_t count, std::string_view first, std::string_view last) {
  EXPECT_EQ(pm::option_name(static_cast<Item>(0)), first);
  EXPECT_EQ(pm::option_name(static_cast<Item>(count - 1)), last);
  EXPECT_EQ(pm::option_name(static_cast<Item>(count)), "") << first;
}

TEST(PopupTitleTables, OptionNamesOfTheSixEnums) {
  expect_names<popups::ClipList::Item>(48, "SelectParentInSessionBrowser", "SortDescending");
  expect_names<menubar::Window::Item>(53, "ConfigurationsWindowConfigurationList", "SystemUsage");
  expect_names<menubar::Options::Item>(41, "DestructiveRecord", "LowLatencyMonitoring");
  expect_names<menubar::Track::Item>(72, "New", "CreateClickTrack");
  expect_names<menubar::View::Item>(116, "MixWindowViewsMicPreamps", "MainCounterSamples");
  expect_names<menubar::Edit::Item>(98, "CanTUndo", "FadesFadeToEnd");
  EXPECT_EQ(pm::option_name(popups::ClipList::Item::SortByName), "SortByName");
}

// selected_track_name_in reads the raw reply text. The cases show that it skips nested objects and
// decodes JSON escapes, surrogate pairs included, while a malformed escape or a lone low surrogate
// stays as literal text. With no track_list it reads the reply's own object, and it takes only a
// text is_selected. An empty name is still a found name, unlike no name at all.
TEST(SelectedTrackName, FromTheRawTrackList) {
  struct Case {
    const char* what;
    std::string reply;
    std::optional<std::string> name;
  };
  const Case cases[] = {
      {"plain", R"({"track_list":[{"name":"Dialog 1","is_selected":"TAState_SetExplicitly"}]})", "Dialog 1"},
      {"name after a nested object", R"({"track_list":[{"attrs":{"is_selected":"TAState_Set"},"name":"FX"}]})", "FX"},
      {"escaped quote and backslash", R"({"track_list":[{"is_selected":"Set","name":"a \"b\" \\ c"}]})",
       "a \"b\" \\ c"},
      {"a backslash last", R"({"track_list":[{"is_selected":"Set","name":"end\\"}]})", "end\\"},
      {"control escapes and a slash", R"({"track_list":[{"is_selected":"Set","name":"a\tb\nc\/d"}]})", "a\tb\nc/d"},
      {"surrogate pair", R"({"track_list":[{"is_selected":"Set","name":"\ud83c\udfb5 Score"}]})", "\U0001F3B5 Score"},
      {"malformed escape kept as it stands", R"({"track_list":[{"is_selected":"Set","name":"bad \x"}]})", "bad \\x"},
      {"lone low surrogate kept as it stands", R"({"track_list":[{"is_selected":"Set","name":"\udc00"}]})", "\\udc00"},
      {"no track_list: the reply's own object", R"({"is_selected":"TAState_Set","name":"Solo"})", "Solo"},
      {"a boolean is_selected is no text", R"({"track_list":[{"is_selected":true,"name":"X"}]})", std::nullopt},
      {"empty reply", "", std::nullopt},
      {"empty name", R"({"track_list":[{"is_selected":"Set","name":""}]})", ""},
  };
  for (const auto& c : cases) {
    base::Arena arena{4096};
    auto got = popups::selected_track_name_in(c.reply, arena);
    ASSERT_EQ(got.has_value(), c.name.has_value()) << c.what;
    if (!got) continue;
    EXPECT_EQ(*got, *c.name) << c.what;
    // The name is written into the arena followed by a NUL, which reading data()[size()] checks.
    EXPECT_EQ(got->data()[got->size()], '\0') << c.what;
  }
}

// A DAW-like application in virtual time: an edit window with the popups' triggers.
class EditWindow : public ::testing::Test {
 protected:
  // Each test starts with an empty simulated desktop whose clock is at virtual 0 ms, so now_ms
  // later reads the virtual time spent. The trigger cache is emptied so no element found in an
  // earlier test is reused here. Some tests call SetUp again to start a case over, which works
  // because reset clears what the last call added.
  void SetUp() override {
    sim::reset();
    sim::use_virtual_clock(0);
    bridge::popup::forget_trigger_cache();
    daw_ = sim::add_app({.bundle_id = pm::kDawBundleId, .name = "DAW", .frontmost = true});
    edit_ = sim::add_window(daw_, "Edit: film");
  }
  void TearDown() override {
    bridge::popup::forget_trigger_cache();
    sim::reset();
  }

  // Adds a popup button with the given identifier to the edit window and attaches these items. The
  // 30 is the popup's opening delay, which is why the first end-to-end test finds the clock at 30.
  // A given value becomes the button's AX value, which TrackNamePopup uses to tell buttons with
  // one identifier apart.
  ax::Element trigger(const char* id, Items items, std::optional<std::string> value = std::nullopt) {
    sim::ElementSpec def{.role = "AXPopUpButton", .identifier = id};
    if (value) def.value = ax::Value{*value};
    auto t = sim::add_child(edit_, def);
    sim::attach_popup(daw_, t, std::move(items), 30);
    return t;
  }

  // Flattens each performed action into "action title", or "action #identifier" when the title is
  // empty. For example, showing the ARlc popup gives "AXShowMenu #ARlc", and an action with
  // neither gives "AXCancel #".
  static std::vector<std::string> actions() {
    std::vector<std::string> out;
    for (auto& r : sim::performed()) out.push_back(r.action + " " + (r.title.empty() ? "#" + r.identifier : r.title));
    return out;
  }

  ax::Element daw_, edit_;
};

TEST_F(EditWindow, ClipListItemThroughItsSubmenuEndToEnd) {
  trigger("SBfb", Items{{.title = "Audio"}});
  trigger("ARlc", Items{{.title = "Clear..."},
                        {.title = "Show", .submenu = {{.title = "Name"}}},
                        {.title = "Sort by", .submenu = {{.title = "Clip Type"}, {.title = "\u2713 Name"}}}});
  ::testing::internal::CaptureStderr();
  popups::ClipList::execute({.item = popups::ClipList::Item::SortByName, .state = MenuState::toggle});
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(actions(), (std::vector<std::string>{"AXShowMenu #ARlc", "AXPress Sort by", "AXPress \u2713 Name"}));
  EXPECT_FALSE(sim::open_popup(daw_)) << "the popup closed";
  EXPECT_TRUE(sim::activations().empty()) << "the DAW was frontmost already";
  EXPECT_EQ(platform::clock::now_ms(), 30) << "found at the first poll after it opened";
}

// With the on state the item is pressed only while unchecked. The first item, "Bars|Beats 2",
// begins with the wanted title, and the expected press at index 1, right after AXShowMenu, shows
// it is not taken for "Bars|Beats".
TEST_F(EditWindow, NudgeValueStateOnPressesOnlyAnUncheckedItem) {
  for (bool checked : {false, true}) {
    // Starts each pass on an empty desktop at time 0, so the second pass sees no actions from the
    // first.
    SetUp();
    trigger("sta0",
            Items{{.title = "Bars|Beats 2"},
                  {.title = "Bars|Beats", .mark_char = checked ? std::optional<std::string>("\u2713") : std::nullopt}});
    popups::NudgeValue::execute({.item = popups::NudgeValue::Item::FormatBarsBeats, .state = MenuState::on});
    const bool pressed = !actions().empty() && actions()[1] == "AXPress Bars|Beats";
    EXPECT_EQ(pressed, !checked);
    EXPECT_FALSE(sim::open_popup(daw_)) << "an unpressed popup is cancelled";
  }
}

// The other application becomes frontmost after the DAW, so execute must activate the DAW once, by
// its pid, before pressing.
TEST_F(EditWindow, ClipFilterActivatesTheDawWhenAnotherApplicationIsFrontmost) {
  auto other = sim::add_app({.bundle_id = "com.soundminer.v7", .frontmost = true});
  (void)other;
  trigger("SBfb", Items{{.title = "MIDI"}});
  popups::ClipFilter::execute({.item = popups::ClipFilter::Item::Midi});
  EXPECT_EQ(sim::activations(), std::vector<std::int32_t>{ax::pid_of(daw_)});
  EXPECT_EQ(actions().back(), "AXPress MIDI");
}

// Rebuilds the desktop with the DAW installed but not running. execute returns quietly, launches
// nothing and performs no action.
TEST_F(EditWindow, DawNotRunningPressesNothingAndLaunchesNothing) {
  sim::reset();
  sim::use_virtual_clock(0);
  sim::add_app({.bundle_id = pm::kDawBundleId, .location = "/Applications/DAW.app", .running = false});
  ::testing::internal::CaptureStderr();
  popups::ClipFilter::execute({.item = popups::ClipFilter::Item::Audio});
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(sim::launched().empty());
  EXPECT_TRUE(sim::performed().empty());
}

// This button offers AXShowMenu but has no popup attached, so the popup never appears. execute
// waits until the virtual clock reaches 2000 ms and writes the one line checked below.
TEST_F(EditWindow, PopupThatNeverOpensWaits2000) {
  auto t = sim::add_child(edit_, {.role = "AXPopUpButton", .identifier = "ARlc", .actions = {"AXShowMenu"}});
  (void)t;
  ::testing::internal::CaptureStderr();
  popups::ClipList::execute({.item = popups::ClipList::Item::Clear});
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "ax_popup_select_by_id: popup did not appear\n");
  EXPECT_EQ(platform::clock::now_ms(), 2000);
}

// The track name popup: the DAW simulator answers the track list over gRPC.
class TrackNamePopup : public EditWindow {
 protected:
  // Starts a DAW simulator and points the client at it with fresh deadlines. All four buttons
  // share the identifier "name" and differ only by their value, the track name, so only the track
  // selected in the DAW's reply can pick one. Each popup's Scroll Into View records its track in
  // pressed_on_, and a repeated SetUp replaces the simulator through the unique_ptr.
  void SetUp() override {
    EditWindow::SetUp();
    daw_sim_ = std::make_unique<daw_sim::Simulator>();
    ptsl_client::testing::set_target(daw_sim_->target());
    ptsl_client::testing::reset_deadlines();
    for (const char* name : {"Dialog 1", "Dialog 2", "Say \"hi\" \\ now", "Caf\u00e9"})
      trigger("name",
              Items{{.title = "Scroll Into View", .on_press = [this, name] { pressed_on_ = name; }}, {.title = "Hide"}},
              name);
  }
  // Scripts the first request of command 3 to succeed, wrapping the given track objects in a
  // track_list with a pagination_response.
  void answer_tracks(const std::string& tracks) {
    daw_sim_->script(3, 1,
                     daw_sim::Reply::ok(R"({"track_list":[)" + tracks + R"(],"pagination_response":{"total":2}})"));
  }
  // The true flag makes openMenu ask command 3 for the track list; the grp test passes false and
  // sees no request.
  Error open(std::vector<const char*> titles = {"Scroll Into View"}) {
    return popups::openMenu(true, "name", titles, MenuState::toggle, arena_);
  }

  std::unique_ptr<daw_sim::Simulator> daw_sim_;
  base::Arena arena_{64 * 1024};
  std::string pressed_on_;
};

// The cases give the selection rule. An is_selected text starting with "Set" or "TAState_Set"
// counts; TAState_None, TAState_Unset and "Se" do not. A selected track without a name is passed
// over, and with nothing selected the press goes to Dialog 1.
TEST_F(TrackNamePopup, SelectedTrackChoosesThePopup) {
  struct Case {
    const char* what;
    std::string tracks;
    std::string popup;  // whose popup is pressed; "Dialog 1" is also the first without a value
  };
  const Case cases[] = {
      // clang-format off
      {"second track selected",
       R"({"name":"Dialog 1","is_selected":"TAState_None"},{"name":"Dialog 2","is_selected":"TAState_SetExplicitly"})",
       "Dialog 2"},
      {"TAState_Unset does not count",
       R"({"name":"Dialog 2","is_selected":"TAState_Unset"},{"name":"Caf\u00e9","is_selected":"TAState_Set"})", "Caf\u00e9"},
      {"a text beginning with Set counts",
       R"({"name":"Dialog 1","is_selected":"Se"},{"name":"Dialog 2","is_selected":"SetImplicitly"})", "Dialog 2"},
      {"a selected track without a name is passed over",
       R"({"is_selected":"TAState_Set"},{"name":"Dialog 2","is_selected":"TAState_Set"})", "Dialog 2"},
      {"a name with a quote and a backslash is unescaped",
       R"({"is_selected":"TAState_SetExplicitly","name":"Say \"hi\" \\ now"})", "Say \"hi\" \\ now"},
      {"a \\u escape", R"({"is_selected":"TAState_Set","name":"Caf\u00e9"})", "Caf\u00e9"},
      {"nothing selected: no value, the first popup",
       R"({"name":"Dialog 2","is_selected":"TAState_None"})", "Dialog 1"},
      // clang-format on
  };
  for (const auto& c : cases) {
    SetUp();
    answer_tracks(c.tracks);
    EXPECT_EQ(open(), Error::None) << c.what;
    EXPECT_EQ(pressed_on_, c.popup) << c.what;
    // One request per open, asking for every track through TLFilter_All. The size check pins the
    // body to exactly these 113 bytes.
    auto bodies = daw_sim_->requests_of(3);
    ASSERT_EQ(bodies.size(), 1u) << c.what;
    EXPECT_EQ(
        bodies[0].body,
        R"({"track_filter_list":[{"filter":"TLFilter_All","is_inverted":false}],"pagination_request":{"limit":0,"offset":0}})");
    EXPECT_EQ(bodies[0].body.size(), 113u);
  }
}

// Command 3 is refused on its first request and on its resend. openMenu still returns None and
// presses the first popup.
TEST_F(TrackNamePopup, RefusalOrNoReplyPressesWithoutAValue) {
  daw_sim_->script(3, 1, daw_sim::Reply::refuse(R"({"command_error_message":"no session"})"));
  daw_sim_->script(3, 2, daw_sim::Reply::refuse(R"({"command_error_message":"no session"})"));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(open(), Error::None);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find("PTSL error"), std::string::npos) << "a refusal writes no line of this layer";
  EXPECT_EQ(pressed_on_, "Dialog 1");

  // A stopped simulator gives no reply at all, with the same outcome as the refusal.
  SetUp();
  daw_sim_->stop();
  EXPECT_EQ(open(), Error::None);
  EXPECT_EQ(pressed_on_, "Dialog 1");
}

// Cut at its NUL, the name would match another track's popup ("Dialog 1").
TEST_F(TrackNamePopup, ANameHoldingANulPressesNothing) {
  answer_tracks(R"({"is_selected":"TAState_Set","name":"Dialog 1\u0000 copy"})");
  EXPECT_EQ(open(), Error::InvalidCharacter);
  EXPECT_EQ(pressed_on_, "");
  EXPECT_TRUE(actions().empty());
}

// This popup opens at once (delay 0) and nests Red under Color under Show. With the false flag no
// track list is asked for, and of the three titles only Show and Color are walked.
TEST_F(TrackNamePopup, OnlyTheFirstTwoTitlesAreUsedAndNoTrackIsAskedWithoutNeed) {
  sim::ElementSpec def{.role = "AXPopUpButton", .identifier = "grp"};
  auto t = sim::add_child(edit_, def);
  sim::attach_popup(daw_, t, Items{{.title = "Show", .submenu = {{.title = "Color", .submenu = {{.title = "Red"}}}}}},
                    0);
  const char* titles[] = {"Show", "Color", "Red"};
  EXPECT_EQ(popups::openMenu(false, "grp", titles, MenuState::toggle, arena_), Error::None);
  // Color is the last item walked: pressed (it opens its submenu, so the popup left open is
  // cancelled), and Red is never reached.
  EXPECT_EQ(actions(), (std::vector<std::string>{"AXShowMenu #grp", "AXPress Show", "AXPress Color", "AXCancel #"}));
  EXPECT_TRUE(daw_sim_->requests_of(3).empty());
}

}  // namespace
}  // namespace keywren::test
