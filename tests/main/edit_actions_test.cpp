// The `protools.edit` actions end to end: their DAW commands (exact request bytes) against the
// DAW simulator, and the menu items and keys they press on the simulated desktop.
#include <string>
#include <vector>

#include "action/action.hpp"
#include "daw_actions_fixture.hpp"
#include "main/protools_actions.hpp"

namespace keywren::test {
namespace {

using action::BetweenMarkers;
using action::BetweenMarkersCommand;
using Strings = std::vector<std::string>;

// The rate request. BetweenMarkers, Crossfade and ClearHeal start with it here, and a reply with
// no usable rate makes a frame shift stop with InvalidNumber.
const std::string kRate = "38 {}";
// Selection reads in timecode and in samples. In prologue() the samples read sits between two
// timecode reads, so the timecode reads are the first and third request 82, the ones selections()
// answers.
const std::string kGetTimecode = R"(82 {"location_type":"TLType_TimeCode"})";
const std::string kGetSamples = R"(82 {"location_type":"TLType_Samples"})";
// The marker list request. selections() answers it with two BG markers and one FX marker between
// them, and kGotoBetween shows the BG pair is the one navigated to.
const std::string kLocations = "69 {}";
// Marker navigation between the "BG" markers at 24000 and 480000 samples.
const std::string kGotoBetween =
    R"(81 {"play_start_marker_time":"24000","in_time":"24000","out_time":"480000","pre_roll_start_time":"24000",)"
    R"("post_roll_stop_time":"480000","pre_roll_enabled":"TBool_False","post_roll_enabled":"TBool_False",)"
    R"("update_video_to":"TUVideo_In","propagate_to_satellites":"TBool_False","location_type":"TLType_Samples"})";

// The expected set-selection request in timecode. The start time fills play start, in and pre-roll
// start; the end time fills out and post-roll stop; both rolls are off. For example,
// set_sel("00:00:01:00", "00:00:02:00") is what Copy sends to give back the earlier selection.
std::string set_sel(const std::string& st, const std::string& et) {
  return R"(81 {"play_start_marker_time":")" + st + R"(","in_time":")" + st + R"(","out_time":")" + et +
         R"(","pre_roll_start_time":")" + st + R"(","post_roll_stop_time":")" + et +
         R"(","pre_roll_enabled":"TBool_False","post_roll_enabled":"TBool_False","update_video_to":"TUVideo_In",)"
         R"("propagate_to_satellites":"TBool_False","location_type":"TLType_TimeCode"})";
}
// The output line expected for each set_sel request, so an empty `lines` means no selection was
// set.
std::string set_sel_line(const std::string& st, const std::string& et) { return "set_sel: st=" + st + " et=" + et; }
// The two-time selections around the marker edges that Clear sends.
std::string window(const std::string& in, const std::string& out) {
  // Unlike set_sel, this carries only in and out times, with no play start or roll times. With a
  // zero adjustment both times are equal.
  return R"(81 {"in_time":")" + in + R"(","out_time":")" + out +
         R"(","pre_roll_enabled":"TBool_False","post_roll_enabled":"TBool_False","update_video_to":"TUVideo_In",)"
         R"("propagate_to_satellites":"TBool_False","location_type":"TLType_TimeCode"})";
}
// The preset goes in verbatim, so an empty preset gives an empty name, as in the Crossfade case
// without one.
std::string fade(const std::string& preset) {
  return R"(7 {"fade_preset_name":")" + preset + R"(","auto_adjust_bounds":true})";
}
// The option is appended to the ADOptions_ prefix, so "ClipGain" gives ADOptions_ClipGain.
std::string automation(const std::string& option) {
  return R"(26 {"automation_data_option":"ADOptions_)" + option + R"("})";
}

// Joins the expected lists in order, so a case can be written as prologue() followed by its own
// tail.
Strings cat(std::initializer_list<Strings> parts) {
  Strings out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Adds to DawActions the scripted answers these tests share and one way of running an
// action::Edit.
class EditActions : public DawActions {
 protected:
  // The selection before the action (O), and the one marker navigation leaves (S), at 25 fps.
  void selections(const std::string& o_in, const std::string& o_out, const std::string& s_in,
                  const std::string& s_out) {
    // The third arguments 1 and 3 line up with the first and third request 82 in prologue(): the
    // timecode reads before and after marker navigation. The samples read in between gets no
    // answer scripted here.
    answer(82, R"({"in_time":")" + o_in + R"(","out_time":")" + o_out + R"("})", 1);
    answer(82, R"({"in_time":")" + s_in + R"(","out_time":")" + s_out + R"("})", 3);
    // Markers 1 and 3 are named BG at 24000 and 480000 samples, matching kGotoBetween. Marker 2,
    // named FX at 30000, lies between them and is skipped.
    answer(69, R"({"memory_locations":[{"number":1,"start_time":"24000","track_name":"BG"},)"
               R"({"number":2,"start_time":"30000","track_name":"FX"},)"
               R"({"number":3,"start_time":"480000","track_name":"BG"}]})");
  }
  Error run(const action::Edit& edit) {
    // Every test's action goes through main::run_edit with the fixture's arena.
    return captured([&] { return main::run_edit(edit, arena); });
  }
  // Everything between_markers sends before its command.
  static Strings prologue() {
    // The order is: rate, the earlier selection in timecode and in samples, the markers, the goto,
    // then rate and timecode again for the selection the goto left.
    return {kRate, kGetTimecode, kGetSamples, kLocations, kGotoBetween, kRate, kGetTimecode};
  }
};

TEST_F(EditActions, ClearWithTheDefaults) {
  // The earlier selection is 01:00–02:00. After navigation it is 10:00.4–20:00.5, which lies
  // between whole frames.
  selections("00:00:01:00", "00:00:02:00", "00:00:10:00.4", "00:00:20:00.5");
  EXPECT_EQ(run(BetweenMarkers{.command = BetweenMarkersCommand::Clear}), Error::None);
  // Snapped to 10:00 and 20:01, narrowed by a frame each; cleared; fades over two-frame
  // windows around each marker edge; the selection left on the later one.
  EXPECT_EQ(sent(), cat({prologue(),
                         {set_sel("00:00:10:01", "00:00:20:00"), "23 {}", window("00:00:09:24", "00:00:10:01"),
                          fade("BG Default"), window("00:00:20:00", "00:00:20:02"), fade("BG Default"),
                          window("00:00:20:00", "00:00:20:02")}}));
  // Only the narrowed selection prints a set_sel line. The fade windows go out as window()
  // requests and print nothing.
  EXPECT_EQ(lines, Strings{set_sel_line("00:00:10:01", "00:00:20:00")});
  // Clear uses DAW requests only, with no menu item or key pressed.
  EXPECT_TRUE(pressed().empty());
}

TEST_F(EditActions, ClearWithZeroSendsZeroLengthFadeWindows) {
  // Here the selection left by navigation falls on whole frames. With no snapping and no
  // adjustment nothing moves it, so each fade window shrinks to one instant, at 10:00 and at
  // 20:00.
  selections("00:00:01:00", "00:00:02:00", "00:00:10:00", "00:00:20:00");
  EXPECT_EQ(run(BetweenMarkers{.snap_to_grid = false, .adjust_selection = 0, .command = BetweenMarkersCommand::Clear}),
            Error::None);
  // No set_sel follows the prologue, so the clear comes straight after it.
  EXPECT_EQ(sent(),
            cat({prologue(),
                 {"23 {}", window("00:00:10:00", "00:00:10:00"), fade("BG Default"),
                  window("00:00:20:00", "00:00:20:00"), fade("BG Default"), window("00:00:20:00", "00:00:20:00")}}));
  EXPECT_TRUE(lines.empty()) << "no selection is set after the goto";
}

TEST_F(EditActions, EachCommandAfterTheSelection) {
  struct Case {
    BetweenMarkersCommand command;
    Strings after;
    Strings clicks;
    Strings lines;
  };
  // Every case runs on the same selections with preset Room, no snapping and no adjustment. The
  // tail after prologue() is therefore only the command's own requests.
  const Case cases[] = {
      // Copy gives back the selection from before the action, and fades on it.
      {BetweenMarkersCommand::Copy,
       {"21 {}", set_sel("00:00:01:00", "00:00:02:00"), fade("Room")},
       {},
       {set_sel_line("00:00:01:00", "00:00:02:00")}},
      {BetweenMarkersCommand::Paste,
       {R"(27 {"paste_special_option":"PSOptions_RepeatToFillSelection"})", fade("Room")},
       {},
       {}},
      {BetweenMarkersCommand::Trim,
       {fade("Room")},
       {"AXPress To Selection", "AXPress To Fill Selection", "AXPress Start to Fill Selection",
        "AXPress End to Fill Selection"},
       {}},
      {BetweenMarkersCommand::TrimStart, {fade("Room")}, {"AXPress Start to Fill Selection"}, {}},
      {BetweenMarkersCommand::TrimEnd, {fade("Room")}, {"AXPress End to Fill Selection"}, {}},
  };
  for (const auto& c : cases) {
    // The trace shows the command's enum value, so a failing case can be told apart.
    SCOPED_TRACE(static_cast<int>(c.command));
    // The fixture's setup runs again before each case, and selections() is scripted after it.
    SetUp();
    selections("00:00:01:00", "00:00:02:00", "00:00:10:00", "00:00:20:00");
    EXPECT_EQ(run(BetweenMarkers{.snap_to_grid = false, .adjust_selection = 0, .preset = "Room", .command = c.command}),
              Error::None);
    // Trim, TrimStart and TrimEnd send only the fade; their trims show up as presses, not
    // requests.
    EXPECT_EQ(sent(), cat({prologue(), c.after}));
    EXPECT_EQ(pressed(), c.clicks);
    EXPECT_EQ(lines, c.lines);
  }
}

// The one selection set before the command: snapped, shifted, both, or none at all. A negative
// adjustment narrows for every command but Clear, and widens for Clear.
TEST_F(EditActions, TheSelectionSetBeforeTheCommand) {
  struct Case {
    const char* what;
    BetweenMarkersCommand command;
    bool snap;
    float adjust;
    Strings lines;
  };
  // Worked from 10:00.4–20:00.5 at 25 fps. Widening by 2 frames gives 09:23.40–20:02.50, keeping
  // the subframes. Narrowing Paste by 1 gives 10:01.40–19:24.50. Clear's -1 gives
  // 09:24.40–20:01.50. Snapping alone gives 10:00–20:01.
  const Case cases[] = {
      {"neither", BetweenMarkersCommand::Trim, false, 0, {}},
      {"snap only", BetweenMarkersCommand::Trim, true, 0, {set_sel_line("00:00:10:00", "00:00:20:01")}},
      {"widen by 2", BetweenMarkersCommand::Trim, false, 2, {set_sel_line("00:00:09:23.40", "00:00:20:02.50")}},
      {"narrow by 1", BetweenMarkersCommand::Paste, false, -1, {set_sel_line("00:00:10:01.40", "00:00:19:24.50")}},
      {"Clear widens by -1",
       BetweenMarkersCommand::Clear,
       false,
       -1,
       {set_sel_line("00:00:09:24.40", "00:00:20:01.50")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    selections("00:00:01:00", "00:00:02:00", "00:00:10:00.4", "00:00:20:00.5");
    EXPECT_EQ(run(BetweenMarkers{.snap_to_grid = c.snap, .adjust_selection = c.adjust, .command = c.command}),
              Error::None);
    EXPECT_EQ(lines, c.lines);
    const Strings all = sent();
    // Makes sure something follows the seven prologue requests before the slice below reads them.
    ASSERT_GE(all.size(), 8u);
    // The first seven requests don't change with snap or adjustment, since the selection is set
    // only after them.
    EXPECT_EQ(Strings(all.begin(), all.begin() + 7), prologue());
  }
}

TEST_F(EditActions, BetweenMarkersStopsAtTheFirstFailure) {
  struct Case {
    const char* what;
    BetweenMarkersCommand command;
    std::int32_t refused;
    int attempt;
    std::size_t sent_before;  // requests up to the refused one, its resend included
    Strings lines;
  };
  // Traced with no snap and no adjustment. Refusing the first 82 stops after rate, 82 and its
  // resend (3). Refusing 69 stops after rate, two reads, 69 and its resend (5). A command refused
  // right after the seven prologue requests gives 9. Clear's first fade comes after 23 and one
  // window, so 7+1+1+2 = 11.
  const Case cases[] = {
      {"the first selection", BetweenMarkersCommand::Paste, 82, 1, 3, {"PTSL error (82): {\"e\":\"no\"}"}},
      {"marker navigation: no PTSL error line", BetweenMarkersCommand::Paste, 69, 1, 5, {}},
      {"paste", BetweenMarkersCommand::Paste, 27, 1, 9, {"PTSL error (27): {\"e\":\"no\"}"}},
      {"copy", BetweenMarkersCommand::Copy, 21, 1, 9, {"PTSL error (21): {\"e\":\"no\"}"}},
      {"the clear", BetweenMarkersCommand::Clear, 23, 1, 9, {"PTSL error (23): {\"e\":\"no\"}"}},
      {"the first fade of Clear", BetweenMarkersCommand::Clear, 7, 1, 11, {"PTSL error (7): {\"e\":\"no\"}"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    selections("00:00:01:00", "00:00:02:00", "00:00:10:00", "00:00:20:00");
    refuse_at(c.refused, c.attempt);
    const Error e =
        run(BetweenMarkers{.snap_to_grid = false, .adjust_selection = 0, .preset = "P", .command = c.command});
    // A refused marker list reports SendFailed and prints no PTSL error line. Every other refusal
    // here reports PtCommandFailed with a line.
    EXPECT_EQ(e, c.refused == 69 ? Error::SendFailed : Error::PtCommandFailed);
    EXPECT_EQ(sent().size(), c.sent_before);
    // The last request sent carries the refused number before its first space, so nothing went out
    // after the failure.
    EXPECT_EQ(sent().back().substr(0, sent().back().find(' ')), std::to_string(c.refused));
    EXPECT_EQ(lines, c.lines);
  }
}

TEST_F(EditActions, CrossfadeFadesAndGivesTheSelectionBack) {
  struct Case {
    const char* what;
    action::Crossfade record;
    Strings sent;
    Strings clicks;
  };
  // The expected give-back: the answer's in time 01:00.5 is sent back written as 01:00.50.
  const std::string read = set_sel("00:00:01:00.50", "00:00:02:00");
  // With defaults, the fade uses JQ Default and automation is written, with one Write press. In
  // the third case, snapping and a one-frame widening turn 01:00.5–02:00 into 01:00–02:01, which
  // is set before the fade and given back after it. fill_selection adds the two fill presses.
  const Case cases[] = {
      {"the defaults: no selection change before the fade",
       {},
       {kRate, kGetTimecode, fade("JQ Default"), automation("AllAutomation"), read},
       {"AXPress Write to All Enabled"}},
      {"no preset, no automation",
       {.fade_automation = false, .fade_preset = std::nullopt},
       {kRate, kGetTimecode, fade(""), read},
       {}},
      {"snapped, widened and filled",
       {.snap_to_grid = true, .adjust_selection = 1, .fill_selection = true, .fade_preset = "X"},
       {kRate, kGetTimecode, set_sel("00:00:01:00", "00:00:02:01"), fade("X"), automation("AllAutomation"),
        set_sel("00:00:01:00", "00:00:02:01")},
       {"AXPress Start to Fill Selection", "AXPress End to Fill Selection", "AXPress Write to All Enabled"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    // Every case reads the same selection, one that is not on a whole frame.
    answer(82, R"({"in_time":"00:00:01:00.5","out_time":"00:00:02:00"})");
    EXPECT_EQ(run(c.record), Error::None);
    EXPECT_EQ(sent(), c.sent);
    EXPECT_EQ(pressed(), c.clicks);
  }
}

TEST_F(EditActions, CrossfadeStopsWhenTheAutomationCommandFails) {
  refuse_at(26, 1);
  EXPECT_EQ(run(action::Crossfade{}), Error::PtCommandFailed);
  // The automation request appears twice, sent and resent, and no give-back set_sel follows.
  EXPECT_EQ(sent(), (Strings{kRate, kGetTimecode, fade("JQ Default"), automation("AllAutomation"),
                             automation("AllAutomation")}));
}

TEST_F(EditActions, ClipResetStopsAtTheFirstFailure) {
  struct Case {
    int refused_attempt;  // 0: none
    Error result;
    Strings sent;
    Strings clicks;
  };
  // The attempt counts requests 26 in order. Refusing the first stops before ClipEffects; refusing
  // the second stops after it. In both, the refused request is seen twice, and Delete is pressed
  // only when both requests succeed.
  const Case cases[] = {
      {0, Error::None, {automation("ClipGain"), automation("ClipEffects")}, {"AXPress Delete"}},
      {1, Error::PtCommandFailed, {automation("ClipGain"), automation("ClipGain")}, {}},
      {2, Error::PtCommandFailed, {automation("ClipGain"), automation("ClipEffects"), automation("ClipEffects")}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refused_attempt);
    SetUp();
    // Zero leaves the simulator refusing nothing.
    if (c.refused_attempt) refuse_at(26, c.refused_attempt);
    EXPECT_EQ(run(action::ClipReset{}), c.result);
    EXPECT_EQ(sent(), c.sent);
    EXPECT_EQ(pressed(), c.clicks);
  }
}

TEST_F(EditActions, TrimToSelectionClicksTheFourTrimsInOrder) {
  EXPECT_EQ(run(action::TrimToSelection{}), Error::None);
  EXPECT_EQ(pressed(), (Strings{"AXPress To Selection", "AXPress To Fill Selection", "AXPress Start to Fill Selection",
                                "AXPress End to Fill Selection"}));
  // The trims are menu presses only, with no DAW request.
  EXPECT_TRUE(sent().empty());
}

// DAW versions name the trim submenu "Trim Clip" or "Trim": the trims are pressed under
// whichever the Edit menu has. Only a missing submenu sends them to the other spelling; an item
// missing or disabled inside "Trim Clip" is not looked for under "Trim".
TEST_F(EditActions, TrimsArePressedUnderEitherSpellingOfTheSubmenu) {
  const Strings fills = {"To Selection", "To Fill Selection", "Start to Fill Selection", "End to Fill Selection"};
  Strings pressed;
  // Builds a submenu whose items all share one enabled state. Each press appends "title > item" to
  // `pressed`, which is captured by reference so the cases below can read it.
  auto submenu = [&](const std::string& title, const Strings& items, bool enabled) {
    sim::MenuItemSpec submenu_def{.title = title};
    for (const auto& item : items)
      submenu_def.submenu.push_back({.title = item, .enabled = enabled, .on_press = [&pressed, title, item] {
                                       pressed.push_back(title + " > " + item);
                                     }});
    return submenu_def;
  };
  // The four trims in order, each prefixed with its submenu title in the form the press lambda
  // records.
  auto under = [&](const std::string& title) {
    Strings out;
    for (const auto& item : fills) out.push_back(title + " > " + item);
    return out;
  };
  struct Case {
    const char* what;
    std::vector<sim::MenuItemSpec> trims;
    Strings pressed;
  };
  // Trim Clip is used whenever it exists, whatever the order. When its items are disabled or
  // absent, nothing is pressed, yet the action still returns None.
  const Case cases[] = {
      {"Trim Clip only", {submenu("Trim Clip", fills, true)}, under("Trim Clip")},
      {"Trim only", {submenu("Trim", fills, true)}, under("Trim")},
      {"both", {submenu("Trim", fills, true), submenu("Trim Clip", fills, true)}, under("Trim Clip")},
      {"Trim Clip disabled", {submenu("Trim Clip", fills, false), submenu("Trim", fills, true)}, {}},
      {"Trim Clip without them", {submenu("Trim Clip", {"To File Start"}, true), submenu("Trim", fills, true)}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pressed.clear();
    // Drops the menu cache so this case's menu bar is read afresh instead of the previous case's.
    bridge::menu_bar::forget_menu_cache();
    sim::set_menu_bar(daw_, {{.title = "Edit", .submenu = c.trims}});
    EXPECT_EQ(run(action::TrimToSelection{}), Error::None);
    EXPECT_EQ(pressed, c.pressed);
  }
}

TEST_F(EditActions, ConformPressesItsKeysInOrder) {
  struct Case {
    action::Conform which;
    std::string middle;
  };
  // Insert and Delete differ only in the fourth key; the five keys around it are the same for
  // both.
  for (const Case& c : {Case{action::Conform::Insert, "14/120000"}, Case{action::Conform::Delete, "51/0"}}) {
    SetUp();
    EXPECT_EQ(run(c.which), Error::None);
    EXPECT_EQ(keys_to(daw_pid_), (Strings{"122/0", "122/100000", "122/0", c.middle, "118/0", "122/100000"}));
    // Conform is keys only, with no DAW request.
    EXPECT_TRUE(sent().empty());
  }
}

TEST_F(EditActions, ClearHealClearsAndSetsTheSelectionAFrameWider) {
  answer(82, R"({"in_time":"00:00:00:00","out_time":"00:00:02:24"})");
  EXPECT_EQ(run(action::ClearHeal{}), Error::None);
  // Worked at 25 fps: the out time 02:24 plus one frame carries to 03:00, and the in time 00:00
  // stays put. The clear goes out before the wider selection is set.
  EXPECT_EQ(sent(), (Strings{kRate, kGetTimecode, "23 {}", set_sel("00:00:00:00", "00:00:03:00")}));
  // After the requests, one key goes to the DAW's process.
  EXPECT_EQ(keys_to(daw_pid_), Strings{"4/100000"});
}

// Without the session's rate a frame cannot be carried: nothing is cleared.
TEST_F(EditActions, ClearHealWithAnUnknownRateClearsNothing) {
  // An empty rate answer: only the rate and timecode reads go out, with no clear and no key.
  answer(38, "{}");
  EXPECT_EQ(run(action::ClearHeal{}), Error::InvalidNumber);
  EXPECT_EQ(sent(), (Strings{kRate, kGetTimecode}));
  EXPECT_TRUE(keys_to(daw_pid_).empty());
}

// Without the session's rate a shift cannot be carried: the action stops before anything moves.
TEST_F(EditActions, AnUnknownRateStopsAShiftBeforeTheSelectionMoves) {
  // Clear with its default adjustment, which narrowed by a frame above, and a one-frame Crossfade
  // both need a frame length. Both stop after the first two requests.
  for (const action::Edit& edit : {action::Edit{BetweenMarkers{.command = BetweenMarkersCommand::Clear}},
                                   action::Edit{action::Crossfade{.adjust_selection = 1}}}) {
    SetUp();
    answer(38, R"({"current_setting":"STCRate_Unknown"})");
    EXPECT_EQ(run(edit), Error::InvalidNumber);
    EXPECT_EQ(sent(), (Strings{kRate, kGetTimecode}));
  }
  // Snapping alone needs no rate.
  SetUp();
  // Both rate requests in the prologue answer without a rate, including the second one, read after
  // marker navigation.
  answer(38, "{}");
  answer(38, "{}", 2);
  selections("00:00:01:00", "00:00:02:00", "00:00:10:00.4", "00:00:20:00.5");
  // With adjustment 0 and the default snapping, 10:00.4–20:00.5 still snaps to 10:00–20:01.
  EXPECT_EQ(run(BetweenMarkers{.adjust_selection = 0, .command = BetweenMarkersCommand::TrimEnd}), Error::None);
  EXPECT_EQ(lines, Strings{set_sel_line("00:00:10:00", "00:00:20:01")});
}

TEST_F(EditActions, HoverModeClicksThenPressesTheKey) {
  EXPECT_EQ(run(action::HoverMode{.key = event_tap::keys::Code::f5}), Error::None);
  const auto posted = sim::posted();
  // A left mouse down and then up come first, and the key then reaches the DAW's process as one
  // entry.
  ASSERT_EQ(posted.size(), 4u);
  EXPECT_EQ(posted[0].event.type, ev::EventType::LeftMouseDown);
  EXPECT_EQ(posted[1].event.type, ev::EventType::LeftMouseUp);
  EXPECT_EQ(keys_to(daw_pid_), Strings{"96/0"});
}

}  // namespace
}  // namespace keywren::test
