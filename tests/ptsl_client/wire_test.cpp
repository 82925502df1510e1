// The pieces below the connection: ids, message bytes, reply mapping,
// and the registration reply reader.
#include <gtest/gtest.h>

#include <climits>

#include "client_fixture.hpp"
#include "ptsl_client/command_id.hpp"
#include "ptsl_client/registration.hpp"
#include "ptsl_client/session.hpp"

namespace keywren::ptsl_test {
namespace {

using namespace keywren::ptsl_client;

// A scan of every id from -10 to 299 must find exactly 153 valid ones, so filling a gap or adding
// an id anywhere in that window fails the test.
TEST(CommandId, ValidSetHasItsGaps) {
  for (int id : {0, 59, 61, 70, 138, 143, 146, 147, 153, 157, 159, 165}) EXPECT_TRUE(is_command_id(id)) << id;
  for (int id : {-1, 60, 139, 140, 141, 142, 144, 145, 148, 152, 158, 166, INT_MIN, INT_MAX})
    EXPECT_FALSE(is_command_id(id)) << id;
  int count = 0;
  for (int id = -10; id < 300; ++id) count += is_command_id(id) ? 1 : 0;
  EXPECT_EQ(count, 153);
}

// Three cases are checked: the registration request, a command with a session id and empty body,
// and command 0 with neither.
TEST(RequestBytes, RegistrationHeaderAndLaterCommands) {
  const std::string body(kRegistrationJson);
  EXPECT_EQ(hex(make_request(70, "", body).SerializeAsString()),
            "0A 07 10 46 18 EA 0F 28 04 12 " + hex(std::string(1, static_cast<char>(body.size()))) + " " + hex(body));
  // session id between version and version_minor; an empty body leaves field 2 out
  EXPECT_EQ(hex(make_request(5, "s1", "").SerializeAsString()), "0A 0B 10 05 18 EA 0F 22 02 73 31 28 04");
  // command 0 leaves the command field out
  EXPECT_EQ(hex(make_request(0, "", "").SerializeAsString()), "0A 05 18 EA 0F 28 04");
}

// The protobuf parse result, the misplaced field number (0 when none), and the mapped reply.
struct Decoded {
  bool parsed;
  int misplaced;
  ptsl_client::Reply reply;
};

// This cross-checks decode_response against protobuf parsing plus misplaced_field, and checks that
// both paths map to the same text.
Decoded decode(const std::string& hex_bytes) {
  ::ptsl::Response response;
  bool parsed = response.ParseFromString(unhex(hex_bytes));
  // misplaced_field runs only when the parse succeeded, while map_response runs either way.
  Decoded d{parsed, parsed ? misplaced_field(response) : 0, map_response(response)};
  // The client's decoding agrees: it fails exactly where protobuf or the wire-type rule does.
  auto decoded = decode_response(unhex(hex_bytes));
  EXPECT_EQ(decoded.has_value(), parsed && d.misplaced == 0);
  if (decoded) {
    EXPECT_EQ(map_response(*decoded).text, d.reply.text);
  }
  return d;
}

// A row is checked for its mapped text only when it parses and has no misplaced field. In "second
// header merges", the later header lacks a status, so the earlier status 1 stays and the reply is
// an error.
TEST(ResponseBytes, DecodeAndMap) {
  struct Case {
    const char* name;
    const char* hex;
    bool parses;
    int misplaced;
    const char* text;
    bool is_error;
  } cases[] = {
      {"status 3", "0A 02 18 03 12 02 7B 7D", true, 0, "{}", false},
      {"status 6", "0A 02 18 06 12 02 5B 5D", true, 0, "[]", false},
      {"empty message", "", true, 0, "{}", true},
      {"no header", "12 01 31 1A 01 32", true, 0, "2", true},
      {"status 0", "0A 00 12 01 31 1A 01 32", true, 0, "2", true},
      {"status 3, empty body", "0A 02 18 03 1A 01 32", true, 0, "{}", false},
      {"status 1, empty error", "0A 02 18 01 12 01 31", true, 0, "{}", true},
      {"unknown fields skipped", "0A 04 18 03 48 01 12 01 31 20 05 2A 01 00", true, 0, "1", false},
      {"second header merges", "0A 02 18 01 0A 02 20 07 12 01 31", true, 0, "{}", true},
      {"last status wins", "0A 02 18 01 0A 02 18 03 12 01 31", true, 0, "1", false},
      {"repeated body replaces", "0A 02 18 03 12 01 31 12 01 32", true, 0, "2", false},
      {"status as bytes", "0A 03 1A 01 03 12 01 31", true, 3, "", false},
      {"body as varint", "0A 02 18 03 10 05", true, 2, "", false},
      {"header as varint", "08 01", true, 1, "", false},
      {"header task_id as fixed32", "0A 05 0D 00 00 00 00", true, 1, "", false},
      {"invalid UTF-8 in unused error", "0A 02 18 03 12 01 31 1A 01 FF", false, 0, "", false},
      {"wire type 7", "0F", false, 0, "", false},
      {"field 0", "02 00", false, 0, "", false},
      {"length past end", "12 05 31", false, 0, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Decoded d = decode(c.hex);
    EXPECT_EQ(d.parsed, c.parses);
    if (!d.parsed) continue;
    EXPECT_EQ(d.misplaced, c.misplaced);
    if (c.misplaced != 0) continue;
    EXPECT_EQ(d.reply.text, c.text);
    EXPECT_EQ(d.reply.is_error, c.is_error);
  }
}

// Varints past 64 bits, which protobuf takes by dropping the high bits, fail the decoding.
TEST(ResponseBytes, VarintsPast64BitsFail) {
  // The flag says whether decode_response must succeed; a varint that overflows 64 bits fails even
  // inside unknown fields and groups.
  const std::pair<const char*, bool> cases[] = {
      // clang-format off
      {"0A 0D 18 03 20 FF FF FF FF FF FF FF FF FF 01 12 01 31", true},   // ten bytes, within 64 bits
      {"0A 0D 18 03 20 FF FF FF FF FF FF FF FF FF 02 12 01 31", false},  // header field
      {"0A 02 18 03 20 80 80 80 80 80 80 80 80 80 7F", false},            // unknown field of Response
      {"0A 02 18 03 2B 08 80 80 80 80 80 80 80 80 80 7F 2C", false},      // inside an unknown group
      {"0A 02 18 03 2A 0A 80 80 80 80 80 80 80 80 80 7F", true},          // bytes of an unknown field: not read
      // clang-format on
  };
  for (const auto& [bytes, ok] : cases) {
    auto decoded = decode_response(unhex(bytes));
    EXPECT_EQ(decoded.has_value(), ok) << bytes;
    if (!decoded) {
      // Every overflow failure gives the same message, with no field number, unlike the
      // wrong-wire-type failures.
      EXPECT_EQ(decoded.error().message, "status Internal: failed to decode reply");
    }
  }
}

// The reader takes only a top-level string session_id. An id that is nested, missing, null or not
// a string reads as empty, and a missing document, trailing text or a bad escape is an error.
TEST(RegistrationReply, SessionIdReading) {
  struct Case {
    const char* reply;
    bool ok;
    const char* id;
  } cases[] = {
      {R"({"session_id":"abc"})", true, "abc"},
      {R"({"session_id":"a\u00e9\"b\/c\n"})", true, "a\xC3\xA9\"b/c\n"},
      {R"({"session_id":"\ud83c\udfb5"})", true, "\xF0\x9F\x8E\xB5"},
      {R"( {"other":[1,{"session_id":"nested"}],"session_id":"x"} )", true, "x"},
      {"{}", true, ""},
      {"{}  \n\t", true, ""},
      {R"({"session_id":5})", true, ""},
      {R"({"session_id":null})", true, ""},
      {R"({"session_id":{"id":"x"}})", true, ""},
      {R"(["session_id"])", true, ""},
      {R"("session_id")", true, ""},
      {"-0.5e+3", true, ""},
      {"", false, ""},
      {"{", false, ""},
      {"{} x", false, ""},
      {"{}{}", false, ""},
      {R"({"a":01})", false, ""},
      {R"({"a":1,})", false, ""},
      {R"({"a":tru})", false, ""},
      {R"({"session_id":"\ud800"})", false, ""},
      {R"({"session_id":"\x"})", false, ""},
      {"{\"a\":\"\x01\"}", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    auto id = read_session_id(c.reply);
    ASSERT_EQ(id.has_value(), c.ok) << (id ? *id : id.error());
    if (id) {
      EXPECT_EQ(*id, c.id);
    } else {
      EXPECT_TRUE(id.error().starts_with("invalid JSON at byte ")) << id.error();
    }
  }
  // Two hundred nested arrays are balanced JSON, yet the reader must reject them.
  std::string deep(200, '[');
  EXPECT_FALSE(read_session_id(deep + std::string(200, ']')).has_value());
}

}  // namespace
}  // namespace keywren::ptsl_test
