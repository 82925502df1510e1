// protools.toggle: edit mode and edit tool from the DAW simulator's replies, and the switches
// between the DAW and Soundminer, Reaper and Matchbox on the simulated desktop.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "daw_desktop.hpp"
#include "main/protools_actions.hpp"

namespace keywren::test {
namespace {

using action::Toggle;
using main::run_toggle;

// run wraps run_toggle in captured with the fixture's arena. Tests then read the PTSL error lines
// it collected through lines.
class EditToggles : public DawDesktop {
 protected:
  Error run(Toggle t) {
    return captured([&] { return run_toggle(t, arena); });
  }
};

// Command 74 reads the edit mode and 75 sets it. The third argument of answer picks which 74
// request gets the reply, so the three runs see Shuffle, GridAbsolute and Slip. These become
// GridAbsolute, Slip and GridAbsolute, as bodies(75) shows.
TEST_F(EditToggles, EditModeMovesBetweenGridAndSlip) {
  // From a third mode to grid; then grid and slip take turns.
  answer(74, R"({"current_setting":"EMode_Shuffle","possible_settings":["EMode_Shuffle"]})", 1);
  // Reordered and extra fields must be skipped; only current_setting decides the next mode.
  answer(74, R"({"possible_settings":[],"current_setting":"EMode_GridAbsolute","extra":{"a":[1]}})", 2);
  answer(74, R"({"current_setting":"EMode_Slip"})", 3);
  // Each run sends one read and then one set, which gives the alternating 74, 75 sequence.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(run(Toggle::EditMode), Error::None) << i;
  EXPECT_EQ(commands(), (std::vector<std::int32_t>{74, 75, 74, 75, 74, 75}));
  EXPECT_EQ(bodies(74), (std::vector<std::string>{"{}", "{}", "{}"}));
  EXPECT_EQ(bodies(75),
            (std::vector<std::string>{R"({"edit_mode":"EMode_GridAbsolute"})", R"({"edit_mode":"EMode_Slip"})",
                                      R"({"edit_mode":"EMode_GridAbsolute"})"}));
  EXPECT_TRUE(lines.empty());
}

TEST_F(EditToggles, EditToolMovesBetweenSelectorAndGrabber) {
  // The same pattern applies to the tool: SmartTool goes to Selector, Selector to GrabberTime, and
  // GrabberTime back to Selector. possible_settings has no effect on the choice.
  answer(76, R"({"current_setting":"ETool_SmartTool","possible_settings":["ETool_SmartTool","ETool_Selector"]})", 1);
  answer(76, R"({"current_setting":"ETool_Selector"})", 2);
  answer(76, R"({"current_setting":"ETool_GrabberTime"})", 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(run(Toggle::EditTool), Error::None) << i;
  EXPECT_EQ(commands(), (std::vector<std::int32_t>{76, 77, 76, 77, 76, 77}));
  EXPECT_EQ(bodies(77),
            (std::vector<std::string>{R"({"edit_tool":"ETool_Selector"})", R"({"edit_tool":"ETool_GrabberTime"})",
                                      R"({"edit_tool":"ETool_Selector"})"}));
}

// A missing or null current_setting ends the toggle with Error::None and sends no set command.
TEST_F(EditToggles, NoCurrentSettingSetsNothing) {
  answer(74, R"({"possible_settings":["EMode_Slip"]})");
  answer(76, R"({"current_setting":null})");
  EXPECT_EQ(run(Toggle::EditMode), Error::None);
  EXPECT_EQ(run(Toggle::EditTool), Error::None);
  EXPECT_EQ(commands(), (std::vector<std::int32_t>{74, 76}));
}

TEST_F(EditToggles, AFailingCommandEndsTheToggle) {
  struct Case {
    const char* what;
    std::int32_t get;
    Toggle toggle;
    std::function<void()> script;
    Error error;
    std::vector<std::int32_t> sent;
    std::vector<std::string> lines;
  };
  // A refused command appears twice in sent, so it is retried once before the toggle gives up with
  // PtCommandFailed and one PTSL error line. An unknown mode or a reply that is not an object
  // fails at once, with no retry and no line.
  const Case cases[] = {
      {"the reading refused",
       74,
       Toggle::EditMode,
       [this] { refuse(74, R"({"error":"no session"})"); },
       Error::PtCommandFailed,
       {74, 74},
       {R"(PTSL error (74): {"error":"no session"})"}},
      {"the setting refused",
       76,
       Toggle::EditTool,
       [this] { refuse(77, R"({"error":"busy"})"); },
       Error::PtCommandFailed,
       {76, 77, 77},
       {R"(PTSL error (77): {"error":"busy"})"}},
      {"a mode the layer does not know",
       74,
       Toggle::EditMode,
       [this] { answer(74, R"({"current_setting":"EMode_Sideways"})"); },
       Error::InvalidEnumTag,
       {74},
       {}},
      {"a reply that is no object",
       76,
       Toggle::EditTool,
       [this] { answer(76, R"(["ETool_Selector"])"); },
       Error::UnexpectedToken,
       {76},
       {}},
  };
  for (const auto& c : cases) {
    // SetUp is rerun for each case so that commands(), lines and the simulator's script start
    // empty.
    SetUp();
    c.script();
    EXPECT_EQ(run(c.toggle), c.error) << c.what;
    EXPECT_EQ(commands(), c.sent) << c.what;
    EXPECT_EQ(lines, c.lines) << c.what;
  }
}

// With the simulator stopped, no reply comes back. That is SendFailed, and unlike a refusal it
// prints nothing.
TEST_F(EditToggles, NoReplyIsSendFailed) {
  sim->stop();
  EXPECT_EQ(run(Toggle::EditMode), Error::SendFailed);
  EXPECT_TRUE(lines.empty());
}

// The application toggles on the desktop: who is asked to come to the front, what key goes where.
class AppToggles : public DawDesktop {
 protected:
  // Adds an app to the simulated desktop and returns its pid. Passing installed=false leaves its
  // location empty.
  std::int32_t add(const char* bundle, bool frontmost, bool installed = true) {
    const auto element =
        sim::add_app({.bundle_id = bundle,
                      .name = bundle,
                      .location = installed ? std::optional<std::string>("/Applications/x.app") : std::nullopt,
                      .frontmost = frontmost});
    return ax::pid_of(element);
  }
};

// When the DAW is frontmost the toggle activates Soundminer, and when Soundminer is frontmost it
// activates the DAW. Nothing is launched and no DAW command is sent.
TEST_F(AppToggles, SoundminerAndTheDawTakeTurns) {
  const auto daw = add(kDaw, true);
  const auto sm7 = add("com.soundminer.v7", false);
  EXPECT_EQ(run_toggle(Toggle::Soundminer, arena), Error::None);
  EXPECT_EQ(sim::activations(), std::vector<std::int32_t>{sm7});
  sim::set_frontmost(sm7);
  EXPECT_EQ(run_toggle(Toggle::Soundminer, arena), Error::None);
  EXPECT_EQ(sim::activations(), (std::vector<std::int32_t>{sm7, daw}));
  EXPECT_TRUE(sim::launched().empty());
  EXPECT_TRUE(sim->requests().empty()) << "no DAW command";
}

// Only the version 6 app runs, so it is the one activated.
TEST_F(AppToggles, SoundminerSixWhenSevenIsNotInstalled) {
  add(kDaw, true);
  const auto sm6 = add("com.soundminer.v6", false);
  EXPECT_EQ(run_toggle(Toggle::Soundminer, arena), Error::None);
  EXPECT_EQ(sim::activations(), std::vector<std::int32_t>{sm6});
  EXPECT_TRUE(sim::launched().empty());
}

// The frontmost app's identifier differs from kDaw, so the DAW does not count as frontmost and the
// toggle activates the DAW.
TEST_F(AppToggles, TheDawIsFrontmostOnlyByItsExactIdentifier) {
  add("com.avid.protools", true);
  const auto daw = add(kDaw, false);
  add("com.soundminer.v7", false);
  EXPECT_EQ(run_toggle(Toggle::Soundminer, arena), Error::None);
  EXPECT_EQ(sim::activations(), std::vector<std::int32_t>{daw});
}

// The only added app has quit, so neither toggle finds a target. Both still return Error::None,
// with no activation, launch or key.
TEST_F(AppToggles, NothingRunsNothingIsLaunched) {
  add("com.soundminer.v7", false);
  sim::quit(sim::pid_of("com.soundminer.v7"));
  EXPECT_EQ(run_toggle(Toggle::Soundminer, arena), Error::None);
  EXPECT_EQ(run_toggle(Toggle::Reaper, arena), Error::None);
  EXPECT_TRUE(sim::activations().empty());
  EXPECT_TRUE(sim::launched().empty());
  EXPECT_TRUE(keys().empty());
}

// Each direction activates one app and sends Reaper's pid a v entry and then a ^ entry with
// kCmdOptCtrl flags. The first switch uses code 30 and the way back uses code 39, still sent to
// Reaper.
TEST_F(AppToggles, ReaperGetsItsKeyEitherWay) {
  constexpr std::uint64_t kCmdOptCtrl = 0x1C0000;
  const auto daw = add(kDaw, true);
  const auto reaper = add("com.cockos.reaper", false);
  EXPECT_EQ(run_toggle(Toggle::Reaper, arena), Error::None);
  EXPECT_EQ(sim::activations(), std::vector<std::int32_t>{reaper});
  const std::string r = std::to_string(reaper) + ":";
  const std::string flags = "/" + std::to_string(kCmdOptCtrl);
  EXPECT_EQ(keys(), (std::vector<std::string>{r + "v30" + flags, r + "^30" + flags}));

  sim::set_frontmost(reaper);
  EXPECT_EQ(run_toggle(Toggle::Reaper, arena), Error::None);
  EXPECT_EQ(sim::activations(), (std::vector<std::int32_t>{reaper, daw}));
  EXPECT_EQ(keys(),
            (std::vector<std::string>{r + "v30" + flags, r + "^30" + flags, r + "v39" + flags, r + "^39" + flags}));
}

// Matchbox is activated and only the item whose title matches exactly is pressed, not the one that
// merely shares its start.
TEST_F(AppToggles, NewOldJumpsThroughMatchboxsMenu) {
  add(kDaw, true);
  const auto mb = sim::add_app(
      {.bundle_id = "com.thecargocult.matchbox", .name = "Matchbox", .build = [](const ax::Element& app) {
         sim::set_menu_bar(app,
                           {{.title = "Reconform",
                             .submenu = {{.title = "Jump DAW between Old"}, {.title = "Jump DAW between Old / New"}}}});
       }});
  EXPECT_EQ(run_toggle(Toggle::NewOld, arena), Error::None);
  EXPECT_EQ(sim::activations(), std::vector<std::int32_t>{ax::pid_of(mb)});
  EXPECT_EQ(actions(), std::vector<std::string>{"AXPress Jump DAW between Old / New"});
  // Without Matchbox nothing happens, and that is no failure.
  sim::quit(ax::pid_of(mb));
  EXPECT_EQ(run_toggle(Toggle::NewOld, arena), Error::None);
  // Still one action, so nothing was pressed once Matchbox had quit.
  EXPECT_EQ(actions().size(), 1u);
}

}  // namespace
}  // namespace keywren::test
