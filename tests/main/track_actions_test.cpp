// The `protools.track` actions: the track list read raw (command 3), soloing (86) and track
// heights (160) with exact request bytes, the link option and the scroll popup on the desktop.
#include <string>
#include <vector>

#include "action/action.hpp"
#include "daw_actions_fixture.hpp"
#include "main/protools_actions.hpp"
#include "main/track_list.hpp"
#include "ptsl/records.hpp"

namespace keywren::test {
namespace {

using Strings = std::vector<std::string>;
// How sent() records the list request: the command number, a space, then the request body.
const std::string kListTracks = "3 " + std::string(ptsl::kListAllTracksRequest);

// Wraps comma-separated track objects in the reply shape that tracks_in reads.
std::string track_list(const std::string& objects) { return R"({"track_list":[)" + objects + "]}"; }

// A (selected, soloed), B (selected), C (soloed), D (neither), and "Q" with a quote and a
// backslash in its name (soloed, not selected), written the way the DAW writes JSON.
const std::string kFiveTracks = track_list(R"({"name":"A","is_selected":"TAState_SetExplicitly","is_soloed":true},)"
                                           R"({"name":"B","is_selected":"SetImplicitly","is_soloed":false},)"
                                           R"({"name":"C","is_selected":"TAState_None","is_soloed": 	true},)"
                                           R"({"name":"D","is_selected":"TAState_None"},)"
                                           R"({"name":"Q \"x\" \\ y","is_selected":"TAState_None","is_soloed":true},)"
                                           R"({"is_selected":"TAState_Set","is_soloed":false})");

// Each track is reduced to "name|selected soloed" for comparison. In kFiveTracks the sixth object
// has no name and is left out. Finally, an arena given 0 as its second argument makes tracks_in
// fail with OutOfMemory.
TEST(TrackList, ReadsNamesSelectionAndSolo) {
  struct Case {
    const char* what;
    std::string reply;
    Strings tracks;  // "<name>|<selected><soloed>"
  };
  const Case cases[] = {
      {"five named tracks, one without a name", kFiveTracks, {"A|11", "B|10", "C|01", "D|00", "Q \"x\" \\ y|01"}},
      {"is_soloed written with blanks and newlines before its value",
       track_list("{\"name\":\"E\",\"is_soloed\":\n\r true}"),
       {"E|01"}},
      {"only the letter t counts as soloed",
       track_list(R"({"name":"F","is_soloed":"true"},{"name":"G","is_soloed":1})"),
       {"F|00", "G|00"}},
      {"\\u escapes and a surrogate pair",
       track_list(R"({"name":"Caf\u00e9 \ud83c\udfb5","is_selected":"Set"})"),
       {"Caf\u00e9 \U0001F3B5|10"}},
      {"a malformed escape is kept as it stands", track_list(R"({"name":"bad \x"})"), {"bad \\x|00"}},
      {"no tracks", track_list(""), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    base::Arena arena{4096};
    auto got = main::tracks::tracks_in(c.reply, arena);
    ASSERT_TRUE(got);
    Strings out;
    for (const auto& t : *got) {
      out.push_back(std::string(t.name) + "|" + (t.selected ? "1" : "0") + (t.soloed ? "1" : "0"));
      // The byte after each name must be NUL, so names can be passed on as C strings.
      EXPECT_EQ(t.name.data()[t.name.size()], '\0');
    }
    EXPECT_EQ(out, c.tracks);
  }
  base::Arena none{4096, 0};
  EXPECT_EQ(main::tracks::tracks_in(kFiveTracks, none).error(), Error::OutOfMemory);
}

// name_popups gives each name a popup in an edit window; pressing its Scroll Into View item
// appends that name to scrolled_.
class TrackActions : public DawActions {
 protected:
  Error run(const action::Track& track) {
    return captured([&] { return main::run_track(track, arena); });
  }
  // An edit window with one track name popup per name, each offering "Scroll Into View".
  void name_popups(std::initializer_list<const char*> names) {
    auto edit = sim::add_window(daw_, "Edit: reel 1");
    for (const char* name : names) {
      auto trigger = sim::add_child(edit, {.role = "AXPopUpButton", .identifier = "name", .value = ax::Value{name}});
      sim::attach_popup(daw_, trigger,
                        {{.title = "Scroll Into View", .on_press = [this, name] { scrolled_.push_back(name); }}}, 20);
    }
  }
  Strings scrolled_;
};

// For kFiveTracks, B is selected but not soloed, so it gets soloed. C and Q are soloed but not
// selected, so they are unsoloed in one command with Q's name JSON-escaped. A already matches and
// D needs nothing.
const std::string kSoloB = R"(86 {"track_names":["B"],"enabled":true})";
const std::string kUnsoloCQ = R"(86 {"track_names":["C","Q \"x\" \\ y"],"enabled":false})";

// Only changes are sent. The link option is pressed because link_checked_ starts false.
TEST_F(TrackActions, SoloSelectedTouchesOnlyTracksThatMustChange) {
  answer(3, kFiveTracks);
  EXPECT_EQ(run(action::Solo::Selected), Error::None);
  EXPECT_EQ(sent(), (Strings{kListTracks, kSoloB, kUnsoloCQ}));
  EXPECT_EQ(pressed(), Strings{"AXPress Link Track and Edit Selection"}) << "the link was off";
  EXPECT_TRUE(lines.empty());
}

TEST_F(TrackActions, SoloWithTheLinkOnLeavesTheOptionAlone) {
  link_checked_ = true;
  // SetUp is rerun after link_checked_ is set so the fixture's setup sees the new value.
  SetUp();
  answer(3, kFiveTracks);
  EXPECT_EQ(run(action::Solo::Selected), Error::None);
  EXPECT_TRUE(pressed().empty());
}

// A is selected and soloed, and D is neither, so only the list request goes out.
TEST_F(TrackActions, SoloSelectedThatAlreadyMatchesSendsNothing) {
  answer(3, track_list(R"({"name":"A","is_selected":"TAState_Set","is_soloed":true},{"name":"D"})"));
  EXPECT_EQ(run(action::Solo::Selected), Error::None);
  EXPECT_EQ(sent(), Strings{kListTracks});
}

// Clear unsolos every named track in one command, whatever its solo state. With no tracks no 86 is
// sent at all.
TEST_F(TrackActions, SoloClearUnsolosEveryNamedTrackInOneCommand) {
  answer(3, kFiveTracks);
  EXPECT_EQ(run(action::Solo::Clear), Error::None);
  EXPECT_EQ(sent(), (Strings{kListTracks, R"(86 {"track_names":["A","B","C","D","Q \"x\" \\ y"],"enabled":false})"}));

  SetUp();
  answer(3, track_list(""));
  EXPECT_EQ(run(action::Solo::Clear), Error::None);
  EXPECT_EQ(sent(), Strings{kListTracks});
}

TEST_F(TrackActions, SoloStopsAtTheFirstFailureAndUndoesNothing) {
  answer(3, kFiveTracks);
  // refuse_at(86, n) refuses the nth 86 request. The refused request shows twice in sent, so it is
  // retried once before the action stops.
  refuse_at(86, 1);
  EXPECT_EQ(run(action::Solo::Selected), Error::PtCommandFailed);
  EXPECT_EQ(sent(), (Strings{kListTracks, kSoloB, kSoloB}));
  EXPECT_EQ(lines, Strings{"PTSL error (86): {\"e\":\"no\"}"});

  SetUp();
  answer(3, kFiveTracks);
  refuse_at(86, 2);
  EXPECT_EQ(run(action::Solo::Selected), Error::PtCommandFailed);
  // When the second 86 fails, the first one's solo of B is not reverted.
  EXPECT_EQ(sent(), (Strings{kListTracks, kSoloB, kUnsoloCQ, kUnsoloCQ})) << "B stays soloed";
}

// A refused or unanswered track list is SendFailed in both actions, without a line.
TEST_F(TrackActions, TrackListFailuresAreSendFailed) {
  // Both actions start by reading the track list. A refused list (sent twice) and a stopped
  // simulator both give SendFailed.
  for (const action::Track track : {action::Track{action::Solo::Clear}, action::Track{action::Minimize::All}}) {
    SetUp();
    refuse_at(3, 1);
    EXPECT_EQ(run(track), Error::SendFailed);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(sent(), (Strings{kListTracks, kListTracks}));
    sim->stop();
    EXPECT_EQ(run(track), Error::SendFailed);
  }
}

// The list is read before and after the height change. Command 160 names all named tracks or only
// the selected ones, and A's popup is the one scrolled.
TEST_F(TrackActions, MinimizeShrinksThenScrollsTheSelectedTrackIntoView) {
  struct Case {
    action::Minimize which;
    Strings sent;
  };
  const Case cases[] = {
      {action::Minimize::All,
       {kListTracks, R"(160 {"track_names":["A","B","C","D","Q \"x\" \\ y"],"height":"THeight_Micro"})", kListTracks}},
      {action::Minimize::Selected,
       {kListTracks, R"(160 {"track_names":["A","B"],"height":"THeight_Micro"})", kListTracks}},
  };
  for (const auto& c : cases) {
    SetUp();
    scrolled_.clear();
    // D's popup is added before A's, so the choice of A is by selection, not by position.
    name_popups({"D", "A"});
    answer(3, kFiveTracks, 1);
    answer(3, kFiveTracks, 2);
    EXPECT_EQ(run(c.which), Error::None);
    EXPECT_EQ(sent(), c.sent);
    EXPECT_EQ(scrolled_, Strings{"A"}) << "the first selected track's popup";
  }
}

// With nothing selected, 160 is skipped but the list is still read twice and a popup is still
// pressed.
TEST_F(TrackActions, MinimizeWithNothingSelectedStillScrolls) {
  name_popups({"D", "A"});
  const std::string none = track_list(R"({"name":"A"},{"name":"D","is_selected":"TAState_None"})");
  answer(3, none, 1);
  answer(3, none, 2);
  EXPECT_EQ(run(action::Minimize::Selected), Error::None);
  EXPECT_EQ(sent(), (Strings{kListTracks, kListTracks})) << "no command 160";
  EXPECT_EQ(scrolled_, Strings{"D"}) << "no value: the first name popup";
}

// Any failing 160 reply ends the action before the scroll. Only the refusal prints a PTSL line;
// the other two fail in parsing the reply.
TEST_F(TrackActions, MinimizeFailuresOfCommand160) {
  struct Case {
    const char* what;
    Reply reply;
    Error error;
    Strings lines;
  };
  const Case cases[] = {
      {"refused", Reply::refuse(R"({"e":"h"})"), Error::PtCommandFailed, {"PTSL error (160): {\"e\":\"h\"}"}},
      {"a repeated success_count", Reply::ok(R"({"success_count":1,"success_count":2})"), Error::DuplicateField, {}},
      {"a reply that is no object", Reply::ok("[]"), Error::UnexpectedToken, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    scrolled_.clear();
    name_popups({"A"});
    answer(3, kFiveTracks);
    // The first and second 160 requests get the same reply, so a retry meets it too.
    sim->script(160, 1, c.reply);
    sim->script(160, 2, c.reply);
    EXPECT_EQ(run(action::Minimize::All), c.error);
    EXPECT_EQ(lines, c.lines);
    EXPECT_TRUE(scrolled_.empty()) << "nothing after the failure";
  }
}

}  // namespace
}  // namespace keywren::test
