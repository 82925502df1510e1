// Request texts: escaping that keeps every text inside its string, declared order, absent
// members left out, and WriteFailed when the buffer cannot grow.
#include <gtest/gtest.h>

#include <string>

// First on purpose: the raw scan's namespace ptsl::json must not change what the request
// writer's names mean.
#include "ptsl/object_iterator.hpp"

#include "ptsl/records.hpp"
#include "ptsl/request_writer.hpp"

namespace keywren::ptsl_layer_test {
namespace {

using namespace keywren::ptsl;

std::string written(const SaveSessionAs& r) {
  base::Arena arena(4096);
  auto text = write_request(arena, record_type<SaveSessionAs>(), r);
  EXPECT_TRUE(text);
  return text ? std::string(*text) : std::string();
}

struct EscapeCase {
  std::string in;
  std::string out;
};

TEST(RequestWriter, StringsAreEscapedAndOtherBytesCopied) {
  const EscapeCase cases[] = {
      {"plain", R"("plain")"},
      {"a\"b\\c\td", R"("a\"b\\c\td")"},
      {"\b\f\n\r", R"("\b\f\n\r")"},
      {std::string("\x01\x1f\x00", 3), R"("\u0001\u001f\u0000")"},
      {"caf\xC3\xA9/x\x7F", "\"caf\xC3\xA9/x\x7F\""},
      {"\xFF\xC0", "\"\xFF\xC0\""},  // not UTF-8: left for the client to refuse
      {"\",\"session_location\":\"/etc", R"("\",\"session_location\":\"/etc")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(written(SaveSessionAs{c.in, ""}), R"({"session_name":)" + c.out + R"(,"session_location":""})");
  }
}

TEST(RequestWriter, NestedRecordAndAbsentMembers) {
  MemoryLocation loc;
  loc.number = 31003;
  loc.general_properties =
      GeneralProperties{.zoom_settings = false, .window_configuration_index = -1, .venue_snapshot_name = "v"};
  loc.comments = "";
  loc.color_index = -7;
  loc.reference = MLReference::FollowTrackTimebase;
  base::Arena arena(4096);
  auto text = write_request(arena, record_type<MemoryLocation>(), loc);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, R"({"number":31003,"reference":"MLReference_FollowTrackTimebase","general_properties":)"
                   R"({"zoom_settings":false,"window_configuration_index":-1,"venue_snapshot_name":"v"},)"
                   R"("comments":"","color_index":-7})");
  EXPECT_EQ(*write_request(arena, record_type<MemoryLocation>(), MemoryLocation{}), "{}");

  loc.reference = static_cast<MLReference>(999);  // outside the family: no name to send
  EXPECT_EQ(write_request(arena, record_type<MemoryLocation>(), loc).error(), Error::WriteFailed);
}

TEST(RequestWriter, LongTextsGrowTheBufferAndRunningOutIsWriteFailed) {
  const std::string big(100000, '"');
  base::Arena arena(4096);
  auto text = write_request(arena, record_type<SaveSessionAs>(), SaveSessionAs{big, "x"});
  ASSERT_TRUE(text);
  EXPECT_EQ(text->size(), 2 * big.size() + std::string(R"({"session_name":"","session_location":"x"})").size());

  base::Arena small(4096, 64 * 1024);
  EXPECT_EQ(write_request(small, record_type<SaveSessionAs>(), SaveSessionAs{big, "x"}).error(), Error::WriteFailed);
}

}  // namespace
}  // namespace keywren::ptsl_layer_test
