// The timeline selection in timecode against the DAW simulator: the session rate (38), the
// selection (82), and writing it back (81).
#include "protools/timecode.hpp"
#include "support/daw_fixture.hpp"

namespace keywren::ptsl_layer_test {
namespace {

using protools::timecode::Selection;
using protools::timecode::Timecode;

struct RateCase {
  std::string reply38;
  std::int64_t fps;
};

// Each case scripts command 38, the rate, and command 82, the selection, for the attempt-th
// request, because the simulator's counts run on across the loop. A rate name or a number read by
// position sets the fps: 17 is STCRate_Fps11988Drop, giving 120. A missing, null or Unknown rate
// gives 0, and extra fields such as other are skipped.
TEST_F(DawTest, SelectionGetAtTheSessionsRate) {
  const RateCase cases[] = {
      {R"({"current_setting":"STCRate_Fps2997Drop"})", 30},
      {R"({"current_setting":"STCRate_Fps23976","possible_settings":[]})", 24},
      {R"({"current_setting":"STCRate_Fps11988Drop","other":{"x":[1]}})", 120},
      {R"({"current_setting":17})", 120},
      {"{}", 0},
      {R"({"current_setting":null})", 0},
      {R"({"current_setting":"STCRate_Unknown"})", 0},
  };
  int attempt = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply38);
    ++attempt;
    answer(38, c.reply38, attempt);
    // The out time's frames keep their fraction of 12.5.
    answer(82, R"({"in_time":"01:00:00:00","out_time":"01:00:10:12.5"})", attempt);
    auto sel = Selection::get(arena);
    ASSERT_TRUE(sel) << error_name(sel.error());
    EXPECT_EQ(sel->start, (Timecode{1, 0, 0, 0.0, c.fps}));
    EXPECT_EQ(sel->end, (Timecode{1, 0, 10, 12.5, c.fps}));
  }
  // Each get sends command 38 with body {} and command 82 asking for timecode, once per case.
  EXPECT_EQ(bodies(38), std::vector<std::string>(std::size(cases), "{}"));
  EXPECT_EQ(bodies(82), std::vector<std::string>(std::size(cases), R"({"location_type":"TLType_TimeCode"})"));
}

struct GetFailure {
  std::string reply38;
  std::string reply82;
  Error error;
};

// When the reply to 38 fails, get stops before sending 82, which the request count at the end
// checks. A possible_settings entry with an unknown name fails even when current_setting is valid.
TEST_F(DawTest, SelectionGetFailures) {
  const GetFailure cases[] = {
      {R"({"current_setting":"STCRate_Fps25","current_setting":"STCRate_Fps25"})", "", Error::DuplicateField},
      {R"({"current_setting":"STCRate_Fps25","possible_settings":["STCRate_Fps26"]})", "", Error::InvalidEnumTag},
      {R"({"current_setting":true})", "", Error::UnexpectedToken},
      {"[]", "", Error::UnexpectedToken},
      {"{}", R"({"in_time":"01:00:00;00","out_time":"01:00:01:00"})", Error::InvalidCharacter},
      {"{}", R"({"in_time":"01:00:00:00","out_time":"99999999999999999999"})", Error::Overflow},
      {"{}", R"({"in_time":1})", Error::UnexpectedToken},
  };
  int attempt = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply38 + " / " + c.reply82);
    ++attempt;
    answer(38, c.reply38, attempt);
    // 82 is reached only in some cases, so its reply is scripted for the request after those
    // already counted.
    if (!c.reply82.empty()) answer(82, c.reply82, static_cast<int>(sim->requests_of(82).size()) + 1);
    const std::size_t sent82 = sim->requests_of(82).size();
    auto sel = Selection::get(arena);
    ASSERT_FALSE(sel);
    EXPECT_EQ(sel.error(), c.error);
    EXPECT_EQ(sim->requests_of(82).size(), sent82 + (c.reply82.empty() ? 0 : 1));
  }
}

// A null in_time reads as zero at the session's rate, and the order of the fields does not matter.
TEST_F(DawTest, SelectionGetMissingTimesAreZeroAtTheRate) {
  answer(38, R"({"current_setting":"STCRate_Fps25"})");
  answer(82, R"({"out_time":"00:00:02:00","in_time":null})");
  auto sel = Selection::get(arena);
  ASSERT_TRUE(sel);
  EXPECT_EQ(sel->start, (Timecode{0, 0, 0, 0.0, 25}));
  EXPECT_EQ(sel->end, (Timecode{0, 0, 2, 0.0, 25}));
}

// A refused 38 returns PtCommandFailed, writes one PTSL error line with the reply, and never sends
// 82.
TEST_F(DawTest, SelectionGetRefusedOrNoDaw) {
  refuse(38, R"({"e":"busy"})");
  auto refused = captured([&] { return Selection::get(arena); });
  EXPECT_EQ(refused.error(), Error::PtCommandFailed);
  EXPECT_EQ(lines, std::vector<std::string>{R"(PTSL error (38): {"e":"busy"})"});
  EXPECT_TRUE(sim->requests_of(82).empty());

  refuse(82, R"({"e":"sel"})");
  // The refused get used two requests of 38, the refusal and its resend, so the third is scripted
  // to succeed.
  sim->script(38, 3, Reply::ok("{}"));
  auto refused82 = captured([&] { return Selection::get(arena); });
  EXPECT_EQ(refused82.error(), Error::PtCommandFailed);
  EXPECT_EQ(lines, std::vector<std::string>{R"(PTSL error (82): {"e":"sel"})"});

  // With no simulator answering, the send fails and no line is written.
  sim->stop();
  auto none = captured([&] { return Selection::get(arena); });
  EXPECT_EQ(none.error(), Error::SendFailed);
  EXPECT_TRUE(lines.empty());
}

// set writes one trace line with both times, then sends 81. The in time also serves as play start
// and pre-roll start, and the out time as post-roll stop; both rolls are off and video goes to the
// in point.
TEST_F(DawTest, SelectionSetWritesTheTraceLineAndTheRequest) {
  auto r = captured([&] { return Selection::set({{1, 0, 0, 0.0, 30}, {1, 0, 10, 12.5, 30}}, arena); });
  ASSERT_TRUE(r) << error_name(r.error());
  EXPECT_EQ(lines, std::vector<std::string>{"set_sel: st=01:00:00:00 et=01:00:10:12.50"});
  EXPECT_EQ(bodies(81),
            std::vector<std::string>{R"({"play_start_marker_time":"01:00:00:00","in_time":"01:00:00:00",)"
                                     R"("out_time":"01:00:10:12.50","pre_roll_start_time":"01:00:00:00",)"
                                     R"("post_roll_stop_time":"01:00:10:12.50","pre_roll_enabled":"TBool_False",)"
                                     R"("post_roll_enabled":"TBool_False","update_video_to":"TUVideo_In",)"
                                     R"("propagate_to_satellites":"TBool_False","location_type":"TLType_TimeCode"})"});
}

// The trace line comes before the request, so a refusal leaves that line and then the error line.
// An empty Selection prints as all zeros.
TEST_F(DawTest, SelectionSetFailures) {
  refuse(81, R"({"e":"no"})");
  auto refused = captured([&] { return Selection::set({}, arena); });
  EXPECT_EQ(refused.error(), Error::PtCommandFailed);
  EXPECT_EQ(lines,
            (std::vector<std::string>{"set_sel: st=00:00:00:00 et=00:00:00:00", R"(PTSL error (81): {"e":"no"})"}));

  // A time no text can say: nothing written, nothing sent.
  Selection bad;
  // Infinite frames fail while the text is being built, before the trace line or any request.
  bad.end.frames = std::numeric_limits<double>::infinity();
  auto r = captured([&] { return Selection::set(bad, arena); });
  EXPECT_EQ(r.error(), Error::InvalidNumber);
  EXPECT_TRUE(lines.empty());

  // An arena built with 0 as its second argument gives OutOfMemory here, again before any line.
  base::Arena none(4096, 0);
  EXPECT_EQ(captured([&] { return Selection::set({}, none); }).error(), Error::OutOfMemory);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(sim->requests_of(81).size(), 2u);  // the refused one and its resend only

  sim->stop();
  EXPECT_EQ(captured([&] { return Selection::set({}, arena); }).error(), Error::SendFailed);
}

}  // namespace
}  // namespace keywren::ptsl_layer_test
