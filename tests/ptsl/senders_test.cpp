// Each sender over real gRPC against the DAW simulator: the exact request bytes, and what
// success, a refusal and no reply at all give back.
#include <functional>
#include <thread>

#include "ptsl/object_iterator.hpp"
#include "ptsl/senders.hpp"
#include "support/daw_fixture.hpp"

namespace keywren::ptsl_layer_test {
namespace {

using namespace keywren::ptsl;

// Reduces any sender's result to its error, with Error::None on success, so every table row shares
// one function type.
template <class T>
Error error_of(const Result<T>& r) {
  return r ? Error::None : r.error();
}

// The second name carries a quote and a backslash, to check escaping inside arrays.
const std::string_view kNames[] = {"Dialog 1", "Say \"hi\"\\now"};

// One table row: the command number whose request bodies are checked, the call to make, and the
// exact body expected.
struct SenderCase {
  std::int32_t id;
  std::function<Error(base::Arena&)> run;
  std::string request;
};

// Sets every member, so the written request shows the declared member order. TBool::None is still
// written as a tag, not left out like an absent member.
SetTimelineSelection full_selection() {
  SetTimelineSelection s;
  s.play_start_marker_time = "1";
  s.in_time = "2";
  s.out_time = "3";
  s.pre_roll_start_time = "4";
  s.post_roll_stop_time = "5";
  s.pre_roll_enabled = TBool::False;
  s.post_roll_enabled = TBool::True;
  s.update_video_to = TUVideo::In;
  s.propagate_to_satellites = TBool::None;
  s.location_type = TLType::Samples;
  return s;
}

// The rows show absent members left out (an empty SetEditTool gives {}), and defaults still
// written where the member is not optional (PasteSpecial, FadesFromPreset, SetTrackHeight).
const SenderCase kSenders[] = {
    // clang-format off
    {81, [](base::Arena& a) { return error_of(makeCmdNoRes(a, full_selection())); },
     R"({"play_start_marker_time":"1","in_time":"2","out_time":"3","pre_roll_start_time":"4",)"
     R"("post_roll_stop_time":"5","pre_roll_enabled":"TBool_False","post_roll_enabled":"TBool_True",)"
     R"("update_video_to":"TUVideo_In","propagate_to_satellites":"TBool_None","location_type":"TLType_Samples"})"},
    {81, [](base::Arena& a) { return error_of(makeCmdNoRes(a, SetTimelineSelection{.location_type = TLType::Samples})); },
     R"({"location_type":"TLType_Samples"})"},
    {77, [](base::Arena& a) { return error_of(makeCmdNoRes(a, SetEditTool{})); }, "{}"},
    {77, [](base::Arena& a) { return error_of(makeCmdNoRes(a, SetEditTool{ETool::Selector})); },
     R"({"edit_tool":"ETool_Selector"})"},
    {75, [](base::Arena& a) { return error_of(makeCmdNoRes(a, SetEditMode{EMode::GridAbsolute})); },
     R"({"edit_mode":"EMode_GridAbsolute"})"},
    {86,
     [](base::Arena& a) {
       return error_of(makeCmdNoRes(a, SetTrackState{.track_names = std::span<const std::string_view>(kNames),
                                                     .enabled = true}));
     },
     R"({"track_names":["Dialog 1","Say \"hi\"\\now"],"enabled":true})"},
    {86,
     [](base::Arena& a) {
       // An empty span is still written as [] because the member is present. track_names is absent
       // here and left out.
       return error_of(makeCmdNoRes(a, SetTrackState{.track_ids = std::span<const std::string_view>(), .enabled = false}));
     },
     R"({"track_ids":[],"enabled":false})"},
    {26, [](base::Arena& a) { return error_of(makeCmdNoRes(a, AutomationData{ADOptions::ClipEffects})); },
     R"({"automation_data_option":"ADOptions_ClipEffects"})"},
    {19, [](base::Arena& a) { return error_of(makeCmdNoRes(a, SaveSessionAs{"Reel 1 v2", "/S/Reel \"1\""})); },
     R"({"session_name":"Reel 1 v2","session_location":"/S/Reel \"1\""})"},
    {27, [](base::Arena& a) { return error_of(makeCmdNoRes(a, PasteSpecial{})); },
     R"({"paste_special_option":"PSOptions_RepeatToFillSelection"})"},
    {84, [](base::Arena& a) { return error_of(makeCmdNoRes(a, GoToMemoryLocation{4294967295u})); },
     R"({"number":4294967295})"},
    {82, [](base::Arena& a) { return error_of(makeReqCmd(a, GetTimelineSelection{.location_type = TLType::TimeCode})); },
     R"({"location_type":"TLType_TimeCode"})"},
    {82,
     [](base::Arena& a) {
       // Positional initialisation puts the time scale first and the location type second,
       // matching the written order.
       return error_of(makeReqCmd(a, GetTimelineSelection{TOOptions::Samples, TLType::Samples}));
     },
     R"({"time_scale":"TOOptions_Samples","location_type":"TLType_Samples"})"},
    {7, [](base::Arena& a) { return error_of(makeReqCmd(a, FadesFromPreset{})); },
     R"({"fade_preset_name":"","auto_adjust_bounds":false})"},
    {7, [](base::Arena& a) { return error_of(makeReqCmd(a, FadesFromPreset{"JQ \\ \"Default\"", true})); },
     R"({"fade_preset_name":"JQ \\ \"Default\"","auto_adjust_bounds":true})"},
    {160,
     [](base::Arena& a) {
       // Only the first name is passed, and the height is left at its default.
       return error_of(makeReqCmd(a, SetTrackHeight{.track_names = std::span<const std::string_view>(kNames, 1)}));
     },
     R"({"track_names":["Dialog 1"],"height":"THeight_Micro"})"},
    {18, [](base::Arena& a) { return error_of(sendTyped(a, 18)); }, "{}"},
    {21, [](base::Arena& a) { return error_of(sendTyped(a, 21)); }, "{}"},
    {23, [](base::Arena& a) { return error_of(sendTyped(a, 23)); }, "{}"},
    {68, [](base::Arena& a) { return error_of(sendTyped(a, MemoryLocation{.number = 3, .name = "M"})); },
     R"({"number":3,"name":"M"})"},
    {38, [](base::Arena& a) { return error_of(get_setting<SessionTimecodeRate>(a, 38)); }, "{}"},
    {74, [](base::Arena& a) { return error_of(get_setting<EditModeSetting>(a, 74)); }, "{}"},
    {43, [](base::Arena& a) { return error_of(get_setting<SessionPathReply>(a, 43)); }, "{}"},
    {76, [](base::Arena& a) { return error_of(get_setting<EditToolSetting>(a, 76)); }, "{}"},
    // clang-format on
};

// Runs the shared DAW fixture once for each row of kSenders.
class Senders : public DawTest, public ::testing::WithParamInterface<SenderCase> {};

// Each row runs three times against the same fixture: answered, refused, and with the simulator
// stopped.
TEST_P(Senders, RequestBytesSuccessRefusalAndNoReply) {
  const SenderCase& c = GetParam();

  // Success: the simulator's plausible reply of the right shape.
  EXPECT_EQ(captured([&] { return c.run(arena); }), Error::None);
  EXPECT_TRUE(lines.empty());
  // The command number must have received exactly one request body, equal byte for byte to the
  // row's text.
  ASSERT_EQ(bodies(c.id), std::vector<std::string>{c.request});

  // Refused: the one line with the DAW's text exactly as it came.
  const std::string why = R"({"command_error_type":"PT_UnknownError","message":"no \"session\""})";
  sim->script(c.id, 2, Reply::refuse(why));
  sim->script(c.id, 3, Reply::refuse(why));
  EXPECT_EQ(captured([&] { return c.run(arena); }), Error::PtCommandFailed);
  // The line is built as "PTSL error (", the command number, "): ", then the reply text.
  EXPECT_EQ(lines, std::vector<std::string>{"PTSL error (" + std::to_string(c.id) + "): " + why});

  // No DAW at all.
  sim->stop();
  // With no server to reach, the call is SendFailed and logs nothing, unlike a refusal.
  EXPECT_EQ(captured([&] { return c.run(arena); }), Error::SendFailed);
  EXPECT_TRUE(lines.empty());
}

// Creates one test instance for each row of kSenders.
INSTANTIATE_TEST_SUITE_P(EverySender, Senders, ::testing::ValuesIn(kSenders));

// A reply the reader cannot take is the reading's error; the DAW has run the command.
TEST_F(DawTest, ReplyReadingErrorsComeBackAfterTheCommandRan) {
  // The DAW answers, so the command has run, yet the duplicate key still comes back as
  // DuplicateField.
  answer(82, R"({"in_time":"1","in_time":"2"})");
  auto r = makeReqCmd(arena, GetTimelineSelection{.location_type = TLType::TimeCode});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), Error::DuplicateField);

  answer(7, "[1]");
  // A reply that is not an object fails a reading command with UnexpectedToken.
  EXPECT_EQ(makeReqCmd(arena, FadesFromPreset{}).error(), Error::UnexpectedToken);
  // The same reply is fine where nothing is read.
  answer(75, "[1]");
  EXPECT_TRUE(makeCmdNoRes(arena, SetEditMode{EMode::Slip}));
}

TEST_F(DawTest, ReadRepliesKeepTheirTextsInTheCallersArena) {
  answer(82, R"({"in_time":"01:00:00:00","bogus":{"a":[1,{"b":null}]},"out_time":"01:00:\u0031\u0030:00",)"
             R"("pre_roll_enabled":true,"post_roll_enabled":null})");
  auto r = makeReqCmd(arena, GetTimelineSelection{.location_type = TLType::TimeCode});
  ASSERT_TRUE(r) << error_name(r.error());
  EXPECT_EQ(r->in_time, "01:00:00:00");
  EXPECT_EQ(r->out_time, "01:00:10:00");
  EXPECT_EQ(r->pre_roll_enabled, true);
  EXPECT_FALSE(r->post_roll_enabled);
  EXPECT_FALSE(r->play_start_marker_time);

  // The list mixes a tag, a bare number and a quoted signed number. The expected result reads them
  // as Slip, Spot and GridAbsolute, so enum values are accepted by number as well as by tag.
  answer(74, R"({"current_setting":"EMode_Spot","possible_settings":["EMode_Slip",3,"+4"]})");
  auto mode = get_setting<EditModeSetting>(arena, 74);
  ASSERT_TRUE(mode);
  EXPECT_EQ(mode->current_setting, EMode::Spot);
  ASSERT_TRUE(mode->possible_settings);
  EXPECT_EQ(std::vector<EMode>(mode->possible_settings->begin(), mode->possible_settings->end()),
            (std::vector<EMode>{EMode::Slip, EMode::Spot, EMode::GridAbsolute}));
}

// Raw-scan commands: a copy of the reply, and a refusal that is SendFailed without a line.
TEST_F(DawTest, ScannedRepliesAreCopiesAndRefusalsAreSendFailed) {
  // send_for_scan returns the reply text unparsed, copied into the caller's arena, for the raw
  // scan to walk.
  answer(69, R"({"memory_locations":[]})");
  auto r = captured([&] { return send_for_scan(arena, 69, "{}"); });
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, R"({"memory_locations":[]})");

  // Unlike the typed senders, a refused scan request is SendFailed and logs nothing, though the
  // request was sent.
  refuse(3, R"({"e":1})");
  auto refused = captured([&] { return send_for_scan(arena, 3, kListAllTracksRequest); });
  EXPECT_EQ(refused.error(), Error::SendFailed);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(bodies(3).at(0), kListAllTracksRequest);
  // The canned request texts are pinned by length, 113 and 34 bytes, so any edit to either shows
  // here.
  EXPECT_EQ(kListAllTracksRequest.size(), 113u);
  EXPECT_EQ(kSelectionInSamplesRequest.size(), 34u);

  base::Arena tiny(4096, 0);  // nothing can be had
  answer(69, "{}", 2);
  // Copying the reply into an arena that can get no memory gives OutOfMemory.
  EXPECT_EQ(send_for_scan(tiny, 69, "{}").error(), Error::OutOfMemory);

  sim->stop();
  EXPECT_EQ(send_for_scan(arena, 69, "{}").error(), Error::SendFailed);
}

// The simulator's own track list marks the selected track as the DAW does, by its state's name.
TEST_F(DawTest, DefaultTrackListNamesTheSelectionState) {
  // No answer is scripted for command 3, so this reads the simulator's default track list.
  auto r = send_for_scan(arena, 3, kListAllTracksRequest);
  ASSERT_TRUE(r);
  std::vector<std::string> selected;
  auto it = json::ObjectIterator::init(*r, "track_list");
  while (it.next()) {
    // A track counts as selected when is_selected holds the state name TAState_Set; a selected
    // track without a name would be recorded as "-".
    if (it.getString("is_selected") == "TAState_Set") selected.emplace_back(it.getString("name").value_or("-"));
  }
  EXPECT_EQ(selected, std::vector<std::string>{"Dialog 1"});
}

TEST_F(DawTest, RequestThatCannotBeWrittenIsNotSent) {
  // An arena that can get no memory fails at writing, and that must stop the call before anything
  // is sent.
  base::Arena tiny(4096, 0);
  EXPECT_EQ(makeCmdNoRes(tiny, SetEditMode{EMode::Slip}).error(), Error::WriteFailed);
  EXPECT_EQ(makeReqCmd(tiny, FadesFromPreset{}).error(), Error::WriteFailed);
  EXPECT_EQ(sendTyped(tiny, MemoryLocation{}).error(), Error::WriteFailed);
  // An enum number outside its family has no name to write.
  EXPECT_EQ(makeCmdNoRes(arena, SetEditMode{static_cast<EMode>(12)}).error(), Error::WriteFailed);
  // No command of any kind reached the simulator for any of these failures.
  EXPECT_TRUE(commands().empty());
}

// Bytes that are not UTF-8 are written as they are; the client refuses to send them, so no
// command ever reaches the DAW with a name other than the one given.
TEST_F(DawTest, TextsThatAreNotUtf8AreNeverSent) {
  // The byte 0xFF never occurs in UTF-8, so this name is not valid UTF-8.
  const std::string_view names[] = {"Dialog \xFF"};
  auto r = captured([&] {
    return makeCmdNoRes(arena, SetTrackState{.track_names = std::span<const std::string_view>(names), .enabled = true});
  });
  // The client's refusal is SendFailed with no log line, and the simulator records no command.
  EXPECT_EQ(r.error(), Error::SendFailed);
  EXPECT_TRUE(lines.empty());
  EXPECT_TRUE(commands().empty());
}

// Four threads each run ten rounds of a non-reading sender and a reading sender through the
// fixture's one arena. Each command must therefore arrive 4 × 10 = 40 times with no failures.
TEST_F(DawTest, SendersRunOnManyThreadsAtOnce) {
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 10; ++i) {
        // Odd threads set Slip and even threads set Spot, so the two modes interleave.
        if (!makeCmdNoRes(arena, SetEditMode{t % 2 ? EMode::Slip : EMode::Spot})) ++failures;
        if (!makeReqCmd(arena, GetTimelineSelection{.location_type = TLType::TimeCode})) ++failures;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(sim->requests_of(75).size(), 40u);
  EXPECT_EQ(sim->requests_of(82).size(), 40u);
}

}  // namespace
}  // namespace keywren::ptsl_layer_test
