// Marker navigation against the DAW simulator: the selection in samples (82), the memory
// locations (69), and the selection it sets (81).
#include "protools/markers.hpp"
#include "support/daw_fixture.hpp"

namespace keywren::ptsl_layer_test {
namespace {

using action::GotoDirection;
using protools::markers::execute;
using protools::markers::Goto;
using protools::markers::parse_samples;

// The start text is pasted into the quotes as given, so test cases can supply starts that do not
// parse. The track name defaults to empty, not absent.
std::string loc(const std::string& start, const std::string& track = "") {
  return R"({"number":1,"name":"m","start_time":")" + start + R"(","track_name":")" + track + R"("})";
}

// Elements are joined by a comma, a newline and a space, so the reply parser has to accept
// whitespace between array elements.
std::string locations(std::initializer_list<std::string> objects) {
  std::string out = R"({"memory_locations":[)";
  bool first = true;
  for (const auto& o : objects) {
    if (!first) out += ",\n ";
    first = false;
    out += o;
  }
  return out + "]}";
}

// The five times of the 81 request, in order.
std::string times(const std::string& play, const std::string& in, const std::string& out, const std::string& pre,
                  const std::string& post) {
  // Besides the five times, every request 81 carries the same fixed flags and asks for samples.
  return R"({"play_start_marker_time":")" + play + R"(","in_time":")" + in + R"(","out_time":")" + out +
         R"(","pre_roll_start_time":")" + pre + R"(","post_roll_stop_time":")" + post +
         R"(","pre_roll_enabled":"TBool_False","post_roll_enabled":"TBool_False","update_video_to":"TUVideo_In",)"
         R"("propagate_to_satellites":"TBool_False","location_type":"TLType_Samples"})";
}

// The selection reply used by most cases: IN at 2000, OUT at 3000.
constexpr const char* kSel2000to3000 = R"({"in_time":"2000","out_time":"3000","pre_roll_enabled":false})";

// Worked from the cases: Next sets all five times to the nearest location after OUT, and Prev to
// the nearest before IN. Between sets play, in and pre-roll to the previous location, and out and
// post-roll to the next. With select, Next keeps IN and moves OUT, while Prev keeps OUT and moves
// IN; Between ignores select.
struct GotoCase {
  const char* name;
  Goto action;
  std::string reply69;
  std::string request81;
};

// Goto's fields are in the order direction, ruler, select, so the arguments are reordered here.
Goto go(GotoDirection d, bool select = false, std::optional<std::string_view> ruler = std::nullopt) {
  return Goto{d, ruler, select};
}

// One location lies before IN and one after OUT, with nothing between them.
const std::string kAround = locations({loc("1000"), loc("5000")});

// Locations equal to IN or OUT are not candidates. With none found, Next goes to OUT, Prev goes to
// IN, and Between keeps the selection. Starts that do not parse are skipped, but "+1_000" counts
// and is sent as "1000". A ruler keeps only entries whose track_name equals it exactly: "FX " and
// a missing name do not match "FX".
const GotoCase kCases[] = {
    // clang-format off
    {"next", go(GotoDirection::Next), kAround, times("5000", "5000", "5000", "5000", "5000")},
    {"prev", go(GotoDirection::Prev), kAround, times("1000", "1000", "1000", "1000", "1000")},
    {"between", go(GotoDirection::Between), kAround, times("1000", "1000", "5000", "1000", "5000")},
    {"between, select ignored", go(GotoDirection::Between, true), kAround,
     times("1000", "1000", "5000", "1000", "5000")},
    {"next select", go(GotoDirection::Next, true), kAround, times("5000", "2000", "5000", "2000", "5000")},
    {"prev select", go(GotoDirection::Prev, true), kAround, times("1000", "1000", "3000", "1000", "3000")},
    {"edges are no candidates", go(GotoDirection::Next), locations({loc("3000"), loc("2000"), loc("6000")}),
     times("6000", "6000", "6000", "6000", "6000")},
    {"edges are no candidates, back", go(GotoDirection::Prev), locations({loc("3000"), loc("2000")}),
     times("2000", "2000", "2000", "2000", "2000")},
    {"no locations: next", go(GotoDirection::Next), locations({}), times("3000", "3000", "3000", "3000", "3000")},
    {"no locations: prev", go(GotoDirection::Prev), locations({}), times("2000", "2000", "2000", "2000", "2000")},
    {"no locations: between", go(GotoDirection::Between), locations({}),
     times("2000", "2000", "3000", "2000", "3000")},
    {"nearest wins", go(GotoDirection::Between),
     locations({loc("100"), loc("1500"), loc("900"), loc("9000"), loc("4000"), loc("7000")}),
     times("1500", "1500", "4000", "1500", "4000")},
    {"unreadable starts skipped", go(GotoDirection::Between),
     locations({loc("1500x"), loc(""), loc("-5"), R"({"start_time":7})", R"({"name":"no start"})", loc("+1_000"),
                loc("8000")}),
     times("1000", "1000", "8000", "1000", "8000")},
    {"ruler", go(GotoDirection::Between, false, "FX"),
     locations({loc("1900", "Dialog"), R"({"start_time":"1800"})", loc("1000", "FX"), loc("3500", "FX "),
                loc("6000", "FX")}),
     times("1000", "1000", "6000", "1000", "6000")},
    {"empty ruler matches empty track names only", go(GotoDirection::Between, false, ""),
     locations({loc("1900", "Dialog"), loc("1000", ""), R"({"start_time":"1800"})", loc("4000")}),
     times("1000", "1000", "4000", "1000", "4000")},
    // clang-format on
    // Track names are compared as they stand in the reply: an escaped quote never matches.
    {"ruler compared raw", go(GotoDirection::Next, false, "A\"B"), locations({loc("5000", "A\\\"B")}),
     times("3000", "3000", "3000", "3000", "3000")},
    {"ruler compared raw, escapes kept", go(GotoDirection::Next, false, "A\\u0041"),
     locations({loc("5000", "AA"), loc("6000", "A\\u0041")}), times("6000", "6000", "6000", "6000", "6000")},
    {"no array: the whole reply is one object", go(GotoDirection::Next), R"({"start_time":"4000"})",
     times("4000", "4000", "4000", "4000", "4000")},
};

// Each GotoCase runs as its own test on the DAW fixture.
class MarkerGoto : public DawTest, public ::testing::WithParamInterface<GotoCase> {};

TEST_P(MarkerGoto, SetsTheSelection) {
  const GotoCase& c = GetParam();
  SCOPED_TRACE(c.name);
  // Every case answers 82 with the same selection and varies only the 69 reply.
  answer(82, kSel2000to3000);
  answer(69, c.reply69);
  auto r = execute(c.action, arena);
  ASSERT_TRUE(r) << error_name(r.error());
  // bodies(n) lists the request bodies sent for command n. Each command goes out exactly once: 82
  // asks for samples and 69 sends an empty object.
  EXPECT_EQ(bodies(82), std::vector<std::string>{R"({"location_type":"TLType_Samples"})"});
  EXPECT_EQ(bodies(69), std::vector<std::string>{"{}"});
  EXPECT_EQ(bodies(81), std::vector<std::string>{c.request81});
}

INSTANTIATE_TEST_SUITE_P(Cases, MarkerGoto, ::testing::ValuesIn(kCases));

TEST_F(DawTest, MarkerSelectionTextsAreSentAsTheDawGaveThem) {
  // OUT "-000" parses as 0 and so lies before the location at 1000. IN is kept, and it is sent in
  // its raw text "+0_2000".
  answer(82, R"({"in_time": "+0_2000","out_time":"-000"})");
  answer(69, locations({loc("1000")}));
  ASSERT_TRUE(execute(go(GotoDirection::Next, true), arena));
  // OUT reads as 0: the location at 1000 lies after it.
  EXPECT_EQ(bodies(81), std::vector<std::string>{times("1000", "+0_2000", "1000", "+0_2000", "1000")});
}

struct EarlyEnd {
  std::string reply82;
  Error error;
};

// A reply whose in_time is missing, empty or not a string, or whose out_time is missing, ends with
// success. An unparsable out_time, or an in_time string that parses to an error, returns
// parse_samples' error.
TEST_F(DawTest, MarkerSelectionThatEndsEarly) {
  const EarlyEnd cases[] = {
      {"{}", Error::None},
      {R"({"in_time":"","out_time":"3000"})", Error::None},
      {R"({"in_time":"2000"})", Error::None},
      {R"({"in_time":2000,"out_time":"3000"})", Error::None},
      {R"({"in_time":"2000","out_time":""})", Error::InvalidCharacter},
      {R"({"in_time":"2000","out_time":"3e3"})", Error::InvalidCharacter},
      {R"({"in_time":"-5","out_time":"3000"})", Error::Overflow},
      {R"({"in_time":"18446744073709551616","out_time":"3000"})", Error::Overflow},
      {R"({"in_time":"2000","out_time":"_3000"})", Error::InvalidCharacter},
  };
  int attempt = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply82);
    answer(82, c.reply82, ++attempt);
    auto r = execute(Goto{}, arena);
    EXPECT_EQ(r ? Error::None : r.error(), c.error);
  }
  // Every case stops after 82: no case sends 69 or 81.
  EXPECT_EQ(commands(), std::vector<std::int32_t>(std::size(cases), 82));  // never 69 nor 81
}

// A refusal of 82 or 69 returns SendFailed and logs nothing. A refusal of 81 returns
// PtCommandFailed and logs one line holding the refusal body. A stopped simulator returns
// SendFailed.
TEST_F(DawTest, MarkerRefusalsOf82And69AreSendFailedWithoutALine) {
  refuse(82, R"({"e":"x"})");
  auto r = captured([&] { return execute(Goto{}, arena); });
  EXPECT_EQ(r.error(), Error::SendFailed);
  EXPECT_TRUE(lines.empty());

  answer(82, kSel2000to3000, 3);
  refuse(69, R"({"e":"y"})");
  r = captured([&] { return execute(Goto{}, arena); });
  EXPECT_EQ(r.error(), Error::SendFailed);
  EXPECT_TRUE(lines.empty());
  // When 69 fails, 81 is never sent.
  EXPECT_TRUE(sim->requests_of(81).empty());

  answer(82, kSel2000to3000, 4);
  answer(69, locations({}), 3);
  refuse(81, R"({"e":"z"})");
  r = captured([&] { return execute(Goto{}, arena); });
  EXPECT_EQ(r.error(), Error::PtCommandFailed);
  EXPECT_EQ(lines, std::vector<std::string>{R"(PTSL error (81): {"e":"z"})"});

  sim->stop();
  EXPECT_EQ(execute(Goto{}, arena).error(), Error::SendFailed);
}

TEST_F(DawTest, MarkerOutOfMemory) {
  // With this arena, execute fails with OutOfMemory after sending 82 and before sending 69.
  base::Arena none(4096, 0);
  answer(82, kSel2000to3000);
  EXPECT_EQ(execute(Goto{}, none).error(), Error::OutOfMemory);
  EXPECT_EQ(commands(), std::vector<std::int32_t>{82});
}

TEST(SampleCounts, Parse) {
  // Decimal digits are accepted with one optional sign, and single underscores only between
  // digits. A minus sign passes only when the value is zero, so "-0_1" overflows, as does anything
  // above UINT64_MAX. Blanks, dots, hex prefixes and stray underscores are InvalidCharacter.
  const std::pair<std::string, Result<std::uint64_t>> cases[] = {
      {"0", 0},
      {"48000", 48000},
      {"+5", 5},
      {"-0", 0},
      {"-000", 0},
      {"1_000", 1000},
      {"18446744073709551615", UINT64_MAX},
      {"18446744073709551616", fail(Error::Overflow)},
      {"-5", fail(Error::Overflow)},
      {"-0_1", fail(Error::Overflow)},
      {"", fail(Error::InvalidCharacter)},
      {"+", fail(Error::InvalidCharacter)},
      {"+_1", fail(Error::InvalidCharacter)},
      {"1_", fail(Error::InvalidCharacter)},
      {"_1", fail(Error::InvalidCharacter)},
      {"1__0", fail(Error::InvalidCharacter)},
      {" 1", fail(Error::InvalidCharacter)},
      {"1.0", fail(Error::InvalidCharacter)},
      {"0x10", fail(Error::InvalidCharacter)},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(parse_samples(text), want) << text;
}

}  // namespace
}  // namespace keywren::ptsl_layer_test
