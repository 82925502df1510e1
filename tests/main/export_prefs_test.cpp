// protools.export_selected and prefs on the simulated desktop: the DAW's menu bar, its
// "Save Copy In..." dialog and its edit-window popups, in virtual time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "daw_desktop.hpp"
#include "main/protools_actions.hpp"
#include "support/stderr_capture.hpp"

namespace keywren::test {
namespace {

using Items = std::vector<sim::MenuItemSpec>;
// The check mark put on menu items. add_daw uses it for the Link item, whose mark decides whether
// the export clicks it.
constexpr const char* kCheck = "\u2713";

// menus_, daw_ and audio_files_ live on the fixture so that lambdas the simulator runs later can
// still reach them.
class DawWindows : public DawDesktop {
 protected:
  // The DAW, not frontmost unless asked, with its menu bar and, when `dialog_after_ms` is set,
  // a "Save Copy In..." dialog that opens that long after "Save Session Copy In...".
  void add_daw(bool link_checked, std::optional<std::int64_t> dialog_after_ms, bool frontmost = false,
               bool accepts_activation = true) {
    // Captures the delay by value. With no delay, pressing Save Session Copy In... opens nothing,
    // and the export waits out its polling.
    auto open_dialog = [this, dialog_after_ms] {
      if (!dialog_after_ms) return;
      sim::after(*dialog_after_ms, [this] {
        // Audio Files follows audio_files_. Selected Tracks Only starts ticked inside a group, and
        // the other two start unticked.
        sim::add_window(daw_, "Save Copy In...", "AXDialog",
                        {box("Audio Files", audio_files_),
                         box("Main Playlist Only", 0),
                         {.role = "AXGroup", .children = {box("Selected Tracks Only", 1)}},
                         box("Selected Timeline Range Only", 0),
                         {.role = "AXButton", .title = "Cancel"},
                         {.role = "AXButton", .title = "OK"}});
      });
    };
    menus_ = {
        {.title = "File", .submenu = {{.title = "Save Session Copy In...", .on_press = open_dialog}}},
        {.title = "Options",
         .submenu = {{.title = "Link Track and Edit Selection",
                      .mark_char = link_checked ? std::optional<std::string>(kCheck) : std::nullopt},
                     {.title = "Edit Window Scrolling",
                      .submenu = {{.title = "No Scrolling"}, {.title = "Page"}, {.title = "Continuous"}}}}},
    };
    // build reads menus_ through `this` when the simulator runs it, so menus_ is filled first.
    daw_ = sim::add_app({.bundle_id = kDaw,
                         .name = "DAW",
                         .frontmost = frontmost,
                         .accepts_activation = accepts_activation,
                         .build = [this](const ax::Element& app) { sim::set_menu_bar(app, menus_); }});
  }
  static sim::ElementSpec box(const std::string& title, double value) {
    sim::ElementSpec def{.role = "AXCheckBox", .title = title};
    // A box holds its value as a double, 0 unticked and 1 ticked, as the dialog above uses it.
    def.value.emplace(std::in_place_type<double>, value);
    return def;
  }

  Items menus_;
  ax::Element daw_;
  double audio_files_ = 0;
};

TEST_F(DawWindows, ExportWithAudioTicksEveryBoxAndPressesOk) {
  add_daw(false, 300);
  StderrCapture err;
  EXPECT_EQ(main::run_export_selected(action::ExportSelected::CopyAudio, arena), Error::None);
  // With the link unchecked and Audio Files at 0, each unticked box is pressed, while Selected
  // Tracks Only, already ticked, is left alone. The dialog opens 300 ms after the menu press, in
  // virtual time.
  EXPECT_EQ(actions(),
            (std::vector<std::string>{"AXPress Link Track and Edit Selection", "AXPress Save Session Copy In...",
                                      "AXPress Audio Files", "AXPress Main Playlist Only",
                                      "AXPress Selected Timeline Range Only", "AXPress OK"}));
  EXPECT_NE(err.text().find("[pressButton] button 'OK' PRESSED\n"), std::string::npos) << err.text();
  EXPECT_TRUE(sim::activations().empty()) << "the menu bar is clicked without bringing the DAW forward";
  EXPECT_TRUE(sim->requests().empty());
}

TEST_F(DawWindows, ExportSessionOnlyLeavesAudioFilesAsItWas) {
  // Whatever Audio Files holds, SessionOnly leaves it unpressed.
  for (double audio : {0.0, 1.0}) {
    SetUp();
    audio_files_ = audio;
    // The link is checked, the dialog opens after 50 ms, and the DAW is frontmost.
    add_daw(true, 50, true);
    StderrCapture err;
    EXPECT_EQ(main::run_export_selected(action::ExportSelected::SessionOnly, arena), Error::None);
    // The link is on already: not clicked.
    EXPECT_EQ(actions(), (std::vector<std::string>{"AXPress Save Session Copy In...", "AXPress Main Playlist Only",
                                                   "AXPress Selected Timeline Range Only", "AXPress OK"}))
        << audio;
  }
}

TEST_F(DawWindows, ExportWithoutTheDialogPressesNothingMore) {
  add_daw(false, std::nullopt);
  // A virtual clock reading taken before the run, to measure how long the export waited for a
  // dialog that never comes.
  const auto start = platform::clock::now_ms();
  EXPECT_EQ(main::run_export_selected(action::ExportSelected::CopyAudio, arena), Error::None);
  EXPECT_EQ(actions(),
            (std::vector<std::string>{"AXPress Link Track and Edit Selection", "AXPress Save Session Copy In..."}));
  // A hundred rounds of 10 ms, in virtual time.
  EXPECT_EQ(platform::clock::now_ms() - start, 1000);
}

TEST_F(DawWindows, ExportWithoutTheDawSucceeds) {
  EXPECT_EQ(main::run_export_selected(action::ExportSelected::CopyAudio, arena), Error::None);
  // With no DAW app present, nothing is pressed and the export still returns None.
  EXPECT_TRUE(actions().empty());
}

// The edit window's three popups.
class Prefs : public DawWindows {
 protected:
  // The DAW refuses activation and another app is frontmost, so the DAW never comes forward; each
  // popup is reached through its identifier on the edit window.
  void SetUp() override {
    DawWindows::SetUp();
    add_daw(false, std::nullopt, false, /*accepts_activation=*/false);
    sim::add_app({.bundle_id = "com.example.finder", .name = "Finder", .frontmost = true});
    auto edit = sim::add_window(daw_, "Edit: film");
    // Adds a popup button with the given identifier to the edit window and attaches the menu it
    // shows when opened.
    auto trigger = [&](const char* id, Items items) {
      auto t = sim::add_child(edit, {.role = "AXPopUpButton", .identifier = id});
      sim::attach_popup(daw_, t, std::move(items), 30);
    };
    // include_mark_ and clip_type_mark_ are read here, so a test that sets them must call SetUp
    // again.
    trigger("SBfb", {{.title = "Audio", .mark_char = kCheck},
                     {.title = "Include subsequently added clips", .mark_char = include_mark_}});
    trigger("ARlc", {{.title = "Clear..."},
                     {.title = "Sort by",
                      .submenu = {{.title = "Clip Type", .mark_char = clip_type_mark_},
                                  {.title = "File Modification Date"},
                                  {.title = "Ascending"},
                                  {.title = "Descending", .mark_char = kCheck}}},
                     {.title = "Timeline Drop Order",
                      .submenu = {{.title = "Top to Bottom"}, {.title = "Left to Right", .mark_char = kCheck}}}});
    trigger("sta0", {{.title = "1 frame"}, {.title = "1/2 frame", .mark_char = kCheck}});
  }

  // Unset by default, so Include subsequently added clips and Clip Type start unchecked.
  std::optional<std::string> include_mark_;
  std::optional<std::string> clip_type_mark_;
};

TEST_F(Prefs, PressesTheFixedItemsInOrder) {
  StderrCapture err;
  EXPECT_EQ(main::run_prefs(action::Prefs{}, arena), Error::None);
  EXPECT_EQ(actions(),
            (std::vector<std::string>{"AXShowMenu #SBfb", "AXPress Include subsequently added clips",  //
                                      "AXShowMenu #ARlc", "AXPress Sort by", "AXPress File Modification Date",
                                      "AXShowMenu #ARlc", "AXPress Sort by", "AXPress Descending",  //
                                      "AXShowMenu #ARlc", "AXPress Sort by", "AXPress Clip Type",   //
                                      "AXShowMenu #ARlc", "AXPress Timeline Drop Order", "AXPress Left to Right",
                                      "AXPress Page",  // the menu bar's Options > Edit Window Scrolling
                                      "AXShowMenu #sta0", "AXPress 1/2 frame"}));
  // The focus rule before each of the six popup steps (the DAW never comes forward here), none
  // for the menu-bar step.
  EXPECT_EQ(sim::activations(), std::vector<std::int32_t>(6, ax::pid_of(daw_)));
  EXPECT_TRUE(sim->requests().empty()) << "no DAW command";
}

TEST_F(Prefs, ChecksOnlyWhatIsUncheckedButAlwaysFlipsDescending) {
  include_mark_ = kCheck;
  clip_type_mark_ = kCheck;
  SetUp();
  StderrCapture err;
  // Two runs on the same desktop; the expected presses below are identical in each.
  for (int run = 0; run < 2; ++run) EXPECT_EQ(main::run_prefs(action::Prefs{}, arena), Error::None);
  std::vector<std::string> presses;
  // Keeps only item presses, dropping popup opens and the two submenu openers, so what remains is
  // the items chosen.
  for (const auto& a : actions())
    if (a.starts_with("AXPress ") && a != "AXPress Sort by" && a != "AXPress Timeline Drop Order") presses.push_back(a);
  // With Include and Clip Type checked, neither appears. Descending, Left to Right and 1/2 frame
  // already carry a check and are still pressed on both runs.
  const std::vector<std::string> once = {"AXPress File Modification Date", "AXPress Descending",
                                         "AXPress Left to Right", "AXPress Page", "AXPress 1/2 frame"};
  std::vector<std::string> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(presses, twice);
}

}  // namespace
}  // namespace keywren::test
