// The DAW's enumeration names, and how a reply's value becomes a family value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ptsl/enums.hpp"
#include "ptsl/records.hpp"
#include "ptsl/senders.hpp"

namespace keywren::ptsl_layer_test {
namespace {

using namespace keywren::ptsl;

// Collects a family's names in order, checking along the way that each value equals its index.
std::vector<std::string> names_of(const action::EnumDesc& d) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < d.values.size(); ++i) {
    EXPECT_EQ(d.values[i].value, static_cast<std::int64_t>(i)) << d.name;  // numbered in order
    out.emplace_back(d.values[i].name);
  }
  return out;
}

// The families must come from all_families in this order, and there must be kFamilyCount of them;
// several hold only one value. service_name gives a value's service text, or an empty text one
// past the end: 12 for EMode, whose values run from 0 to 11.
TEST(DawEnums, EveryFamilyWithItsServiceNamesInDeclaredOrder) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
      // clang-format off
      {"STCRate", {"STCRate_Unknown", "STCRate_Fps23976", "STCRate_Fps24", "STCRate_Fps25", "STCRate_Fps2997",
                   "STCRate_Fps2997Drop", "STCRate_Fps30", "STCRate_Fps30Drop", "STCRate_Fps47952", "STCRate_Fps48",
                   "STCRate_Fps50", "STCRate_Fps5994", "STCRate_Fps5994Drop", "STCRate_Fps60", "STCRate_Fps60Drop",
                   "STCRate_Fps100", "STCRate_Fps11988", "STCRate_Fps11988Drop", "STCRate_Fps120",
                   "STCRate_Fps120Drop"}},
      {"TLType", {"TLType_Unknown", "TLType_Samples", "TLType_Ticks", "TLType_Frames", "TLType_MinSecs",
                  "TLType_TimeCode", "TLType_BarsBeats", "TLType_FeetFrames", "TLType_Seconds"}},
      {"TOOptions", {"TOOptions_Unknown", "TOOptions_BarsBeats", "TOOptions_MinSecs", "TOOptions_TimeCode",
                     "TOOptions_FeetFrames", "TOOptions_Samples"}},
      {"TUVideo", {"TUVideo_Unknown", "TUVideo_None", "TUVideo_In", "TUVideo_Out"}},
      {"TBool", {"TBool_Unknown", "TBool_None", "TBool_False", "TBool_True"}},
      {"ETool", {"ETool_Unknown", "ETool_ZoomNormal", "ETool_ZoomSingle", "ETool_TrimStandard", "ETool_TrimTce",
                 "ETool_TrimScrub", "ETool_TrimLoop", "ETool_Selector", "ETool_GrabberTime",
                 "ETool_GrabberSeparation", "ETool_GrabberObject", "ETool_SmartTool", "ETool_Scrubber",
                 "ETool_PencilFreeHand", "ETool_PencilLine", "ETool_PencilTriangle", "ETool_PencilSquare",
                 "ETool_PencilRandom", "ETool_PencilParabolic", "ETool_PencilSCurve"}},
      {"EMode", {"EMode_Unknown", "EMode_Shuffle", "EMode_Slip", "EMode_Spot", "EMode_GridAbsolute",
                 "EMode_GridRelative", "EMode_ShuffleSnapToGridAbsolute", "EMode_SlipSnapToGridAbsolute",
                 "EMode_SpotSnapToGridAbsolute", "EMode_ShuffleSnapToGridRelative", "EMode_SlipSnapToGridRelative",
                 "EMode_SpotSnapToGridRelative"}},
      {"ADOptions", {"ADOptions_Unknown", "ADOptions_AllAutomation", "ADOptions_PanAutomation",
                     "ADOptions_PlugInAutomation", "ADOptions_ClipGain", "ADOptions_ClipEffects"}},
      {"TProperties", {"TProperties_Unknown", "TProperties_Marker", "TProperties_Selection", "TProperties_None"}},
      {"MLReference", {"MLReference_Unknown", "MLReference_BarBeat", "MLReference_Absolute",
                       "MLReference_FollowTrackTimebase"}},
      {"MarkerLocation", {"MarkerLocation_Unknown", "MarkerLocation_MainRuler", "MarkerLocation_Track",
                          "MarkerLocation_NamedRuler"}},
      {"TLFilter", {"TLFilter_All"}},
      {"TAState", {"TAState_Set"}},
      {"THeight", {"THeight_Micro"}},
      {"PSOptions", {"PSOptions_RepeatToFillSelection"}},
      // clang-format on
  };
  // The family names are checked along with the value names, so a renamed family also fails here.
  ASSERT_EQ(expected.size(), kFamilyCount);
  for (std::size_t i = 0; i < kFamilyCount; ++i) {
    const action::EnumDesc& d = *all_families()[i];
    EXPECT_EQ(d.name, expected[i].first);
    EXPECT_EQ(names_of(d), expected[i].second) << d.name;
  }
  EXPECT_EQ(service_name(MLReference::FollowTrackTimebase), "MLReference_FollowTrackTimebase");
  EXPECT_EQ(service_name(TBool::False), "TBool_False");
  EXPECT_EQ(service_name(static_cast<EMode>(12)), "");
}

struct ReadCase {
  std::string value;  // the JSON value of current_setting
  Error error;
  EMode mode = EMode::Unknown;
};

TEST(DawEnums, ReadingAValueFromAReply) {
  const ReadCase cases[] = {
      {R"("EMode_Slip")", Error::None, EMode::Slip},
      {"2", Error::None, EMode::Slip},
      {R"("2")", Error::None, EMode::Slip},
      {R"("+2")", Error::None, EMode::Slip},
      {R"("0_2")", Error::None, EMode::Slip},
      {R"("1__1")", Error::InvalidEnumTag},  // only single underscores in the DAW's numbers
      {R"("EMode_Sli\u0070")", Error::None, EMode::Slip},
      {"11", Error::None, EMode::SpotSnapToGridRelative},
      {R"("-00")", Error::None, EMode::Unknown},
      {R"("emode_slip")", Error::InvalidEnumTag},
      {R"("Slip")", Error::InvalidEnumTag},
      {R"("EMode_Slip ")", Error::InvalidEnumTag},
      {"12", Error::InvalidEnumTag},
      {R"("-0")", Error::InvalidEnumTag},
      {"2.0", Error::InvalidEnumTag},
      {"1e0", Error::InvalidEnumTag},
      {R"("-1")", Error::InvalidEnumTag},
      {R"("ETool_Selector")", Error::InvalidEnumTag},
      {"true", Error::UnexpectedToken},
      {"{}", Error::UnexpectedToken},
      {"[]", Error::UnexpectedToken},
  };
  base::Arena arena(4096);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EditModeSetting s;
    // The case's value is spliced in as the current_setting of a one-field object.
    EXPECT_EQ(read_reply(arena, R"({"current_setting":)" + c.value + "}", record_type<EditModeSetting>(), &s), c.error);
    if (c.error == Error::None) {
      EXPECT_EQ(s.current_setting, c.mode);
    }
  }
}

// The range check follows each family's size. ETool runs from 0 to 19, so 20 fails, and
// MLReference has four values, so a reference of 4 fails.
TEST(DawEnums, RangesOfOtherFamiliesAndListElements) {
  base::Arena arena(4096);
  EditToolSetting tool;
  EXPECT_EQ(read_reply(arena, R"({"current_setting":19})", record_type<EditToolSetting>(), &tool), Error::None);
  EXPECT_EQ(tool.current_setting, ETool::PencilSCurve);
  EXPECT_EQ(read_reply(arena, R"({"current_setting":20})", record_type<EditToolSetting>(), &tool),
            Error::InvalidEnumTag);
  MemoryLocationReply loc;
  EXPECT_EQ(read_reply(arena, R"({"reference":4})", record_type<MemoryLocationReply>(), &loc), Error::InvalidEnumTag);
  // time_properties given as a number and location given as a name are read from one reply.
  EXPECT_EQ(read_reply(arena, R"({"time_properties":2,"location":"MarkerLocation_NamedRuler"})",
                       record_type<MemoryLocationReply>(), &loc),
            Error::None);
  EXPECT_EQ(loc.time_properties, TProperties::Selection);
  EXPECT_EQ(loc.location, MarkerLocation::NamedRuler);

  SessionTimecodeRate rate;
  // A null element in possible_settings is an UnexpectedToken, though current_setting itself may
  // be null. A list element must be a known name, like any single value.
  EXPECT_EQ(read_reply(arena, R"({"current_setting":null,"possible_settings":["STCRate_Fps24",null]})",
                       record_type<SessionTimecodeRate>(), &rate),
            Error::UnexpectedToken);
  EXPECT_EQ(read_reply(arena, R"({"possible_settings":["STCRate_Fps24","STCRate_Fps999"]})",
                       record_type<SessionTimecodeRate>(), &rate),
            Error::InvalidEnumTag);
  // A null current_setting reads as an empty value.
  EXPECT_EQ(read_reply(arena, R"({"current_setting":null})", record_type<SessionTimecodeRate>(), &rate), Error::None);
  EXPECT_FALSE(rate.current_setting);
}

}  // namespace
}  // namespace keywren::ptsl_layer_test
