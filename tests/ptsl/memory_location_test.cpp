// The quickmarker's memory location: its number, name, times and fixed members, sent as
// command 68 after the selection is read in timecode (command 82).
#include "ptsl/memory_location.hpp"
#include "action/action.hpp"
#include "ptsl/request_writer.hpp"
#include "support/daw_fixture.hpp"

namespace keywren::ptsl_layer_test {
namespace {

using namespace keywren::ptsl;
using action::Quickmarker;
using action::QuickmarkerColor;

// The members that every quickmarker location carries whatever the marker. They are spliced into
// each expected text after end_time, when it is present, and before color_index, and the trailing
// comma joins them to the next member.
constexpr std::string_view kFixed =
    R"("time_properties":"TProperties_Marker","reference":"MLReference_FollowTrackTimebase",)"
    R"("general_properties":{"zoom_settings":false,"pre_post_roll_times":false,"track_visibility":false,)"
    R"("track_heights":false,"group_enables":false,"window_configuration":false,)"
    R"("window_configuration_index":1,"venue_snapshot_index":1},"comments":"",)";

// The simulator answers the selection read with in and out times, which quickmarker_set must carry
// into the location as start_time and end_time.
TEST_F(DawTest, QuickmarkerSetNumbersNamesAndSpansTheSelection) {
  answer(82, R"({"in_time":"01:00:00:00","out_time":"01:00:10:00"})");
  Quickmarker m;
  // The offset is left at its default. The sent number 31003 shows that a default offset of 31000
  // is added to 3, while the name uses 3 alone.
  m.number = 3;
  m.color = QuickmarkerColor::red;
  ASSERT_TRUE(quickmarker_set(arena, m));
  // The selection is asked for in timecode, so its times go into the location unchanged.
  EXPECT_EQ(bodies(82), std::vector<std::string>{R"({"location_type":"TLType_TimeCode"})"});
  EXPECT_EQ(bodies(68), std::vector<std::string>{R"({"number":31003,"name":"QUICKMARKER 3","start_time":"01:00:00:00",)"
                                                 R"("end_time":"01:00:10:00",)" +
                                                 std::string(kFixed) +
                                                 R"("color_index":5,"location":"MarkerLocation_MainRuler"})"});
  // The read must come first, because the location needs the selection's times before it can be
  // written.
  EXPECT_EQ(commands(), (std::vector<std::int32_t>{82, 68}));
}

// expect_number is kept as text because it is spliced straight into the expected request.
struct NumberCase {
  std::uint32_t number, offset;
  std::optional<std::string_view> name;
  std::string expect_number, expect_name;
};

TEST(QuickmarkerLocation, NumberingAndNames) {
  // The fourth case adds 31000 to 4294967295, which is 2^32 - 1, giving 2^32 + 30999 and so 30999
  // after wrapping. The fifth shows a given name replacing the default one, with its quotes
  // escaped in the written text.
  const NumberCase cases[] = {
      {7, 0, std::nullopt, "7", "QUICKMARKER 7"},
      {7, 31000, std::nullopt, "31007", "QUICKMARKER 7"},  // the name leaves the offset out
      {0, 31000, std::nullopt, "31000", "QUICKMARKER 0"},
      {4294967295u, 31000, std::nullopt, "30999", "QUICKMARKER 4294967295"},  // wraps at 2^32
      {1, 1, std::string_view("Act \"2\""), "2", R"(Act \"2\")"},
  };
  for (const auto& c : cases) {
    base::Arena arena(4096);
    Quickmarker m;
    m.number = c.number;
    m.offset = c.offset;
    m.name = c.name;
    // An empty selection is passed, so only the number, the name and the colour vary between
    // cases.
    auto loc = quickmarker_location(arena, m, TimelineSelection{});
    ASSERT_TRUE(loc);
    auto text = write_request(arena, record_type<MemoryLocation>(), *loc);
    ASSERT_TRUE(text);
    // Without selection times there are no start_time and end_time members.
    EXPECT_EQ(*text, R"({"number":)" + c.expect_number + R"(,"name":")" + c.expect_name + "\"," + std::string(kFixed) +
                         R"("color_index":4,"location":"MarkerLocation_MainRuler"})");
  }
}

// Colours map by their position in declared order: the i-th value of the descriptor gives
// color_index i + 1, so the 16 values give 1 through 16.
TEST(QuickmarkerLocation, EveryColourIsItsNumber) {
  const action::EnumDesc& colours = action::QuickmarkerColor_desc;
  ASSERT_EQ(colours.values.size(), 16u);
  base::Arena arena(4096);
  for (std::size_t i = 0; i < colours.values.size(); ++i) {
    Quickmarker m;
    m.color = static_cast<QuickmarkerColor>(colours.values[i].value);
    auto loc = quickmarker_location(arena, m, TimelineSelection{});
    ASSERT_TRUE(loc);
    EXPECT_EQ(loc->color_index, static_cast<std::int32_t>(i + 1)) << colours.values[i].name;
  }
  EXPECT_EQ(quickmarker_location(arena, Quickmarker{}, {})->color_index, 4);  // magenta by default
}

TEST_F(DawTest, QuickmarkerSetStopsAtTheFirstFailure) {
  refuse(82, R"({"e":"no"})");
  auto r = captured([&] { return quickmarker_set(arena, Quickmarker{}); });
  // A refused selection read fails the whole call with PtCommandFailed, logs the DAW's text once,
  // and never sends the location.
  EXPECT_EQ(r.error(), Error::PtCommandFailed);
  EXPECT_EQ(lines, std::vector<std::string>{R"(PTSL error (82): {"e":"no"})"});
  EXPECT_TRUE(sim->requests_of(68).empty());

  // The DAW takes the marker but answers with a time property of another family.
  sim->script(82, 3, Reply::ok(R"({"in_time":"00:00:01:00"})"));
  sim->script(68, 1, Reply::ok(R"({"time_properties":"TProperties_Sometimes"})"));
  // The unknown time_properties tag in the reply is InvalidEnumTag, and it becomes the call's
  // error even though command 68 was sent.
  EXPECT_EQ(quickmarker_set(arena, Quickmarker{}).error(), Error::InvalidEnumTag);
  EXPECT_EQ(bodies(68).size(), 1u);
  EXPECT_NE(bodies(68)[0].find(R"("start_time":"00:00:01:00","time_properties")"), std::string::npos)
      << "no end_time when the DAW gave no out_time";
}

}  // namespace
}  // namespace keywren::ptsl_layer_test
