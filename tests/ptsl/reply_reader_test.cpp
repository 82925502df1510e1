// The typed reply reader on the selection reply (command 82) and the memory-location reply:
// unknown keys skipped whatever they hold, null as absent, duplicates, trailing text, and
// nothing left in the caller's arena when reading fails.
#include <gtest/gtest.h>

#include <string>

#include "ptsl/records.hpp"
#include "ptsl/senders.hpp"

namespace keywren::ptsl_layer_test {
namespace {

using namespace keywren::ptsl;

// Pairs one reply text with the error read_reply must give for it; Error::None means the reply
// reads.
struct Case {
  std::string reply;
  Error error;
};

// The first case skips unknown members whatever they hold, including nested arrays, a brace inside
// a string and an exponent number. Blanks after the object are accepted, but any other trailing
// text is SyntaxError, and a reply that is not an object is UnexpectedToken.
TEST(ReplyReader, SelectionReplies) {
  const Case cases[] = {
      // clang-format off
      {R"({"in_time":"1","x":{"y":[1,2,{"z":"}"}]},"n":-1.5e3,"a":[],"out_time":"2"})", Error::None},
      {R"({"in_time":"1"}   )" "\n\t", Error::None},
      {R"({"in_time":null,"out_time":"2"})", Error::None},
      {R"({"in_time":[49]})", Error::None},  // a text may come as its bytes
      {R"({"in_time":"1","in_time":"1"})", Error::DuplicateField},
      {R"({"pre_roll_enabled":"true"})", Error::UnexpectedToken},
      {R"({"in_time":5})", Error::UnexpectedToken},
      {"[]", Error::UnexpectedToken},
      {"\"x\"", Error::UnexpectedToken},
      {"", Error::UnexpectedEndOfInput},
      {"  \n", Error::UnexpectedEndOfInput},
      {R"({"in_time":"1")", Error::UnexpectedEndOfInput},
      {R"({"in_time":"1"} x)", Error::SyntaxError},
      {R"({"in_time":"1"}{})", Error::SyntaxError},
      {R"({in_time:"1"})", Error::SyntaxError},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    // Each case gets a fresh arena and record, so a failure is checked against an untouched
    // selection.
    base::Arena arena(4096);
    TimelineSelection sel;
    EXPECT_EQ(read_reply(arena, c.reply, record_type<TimelineSelection>(), &sel), c.error);
    // This holds even for cases that read in_time before failing, such as the duplicate key or
    // text after the object.
    if (c.error != Error::None) {
      EXPECT_EQ(sel.in_time, std::nullopt);  // nothing half read
    }
  }
}

TEST(ReplyReader, FieldsReadAndCopied) {
  base::Arena arena(4096);
  // The reply holds an escaped quote, an empty text, a boolean, and an unknown key sharing the in_
  // prefix that must not be taken for in_time.
  std::string reply = R"({"in_time":"a\"b","out_time":"","pre_roll_enabled":false,"in_x":"q"})";
  TimelineSelection sel;
  ASSERT_EQ(read_reply(arena, reply, record_type<TimelineSelection>(), &sel), Error::None);
  reply.assign(reply.size(), '#');  // the reply buffer goes back to the client
  // The values still match after the buffer is overwritten, so the reader copied them into the
  // arena rather than pointing into the reply.
  EXPECT_EQ(sel.in_time, "a\"b");
  EXPECT_EQ(sel.out_time, "");
  EXPECT_EQ(sel.pre_roll_enabled, false);
  // A member absent from the reply stays empty.
  EXPECT_FALSE(sel.play_start_marker_time);
}

TEST(ReplyReader, MemoryLocationNumbers) {
  base::Arena arena(4096);
  MemoryLocationReply loc;
  // 2147483647 is the largest 32-bit signed value. color_index shows that a number may come
  // quoted, and the nested general_properties record is read too.
  EXPECT_EQ(read_reply(arena, R"({"number":2147483647,"color_index":"-5","general_properties":{"zoom_settings":true}})",
                       record_type<MemoryLocationReply>(), &loc),
            Error::None);
  EXPECT_EQ(loc.number, 2147483647);
  EXPECT_EQ(loc.color_index, -5);
  ASSERT_TRUE(loc.general_properties);
  EXPECT_EQ(loc.general_properties->zoom_settings, true);
  // One past that largest value is Overflow, not a wrapped number.
  EXPECT_EQ(read_reply(arena, R"({"number":2147483648})", record_type<MemoryLocationReply>(), &loc), Error::Overflow);
  EXPECT_EQ(read_reply(arena, R"({"number":1.5})", record_type<MemoryLocationReply>(), &loc), Error::InvalidNumber);
  // Inside a quoted number a trailing letter is InvalidCharacter, while an underscore between
  // digits is skipped, so "1_000" gives 1000.
  EXPECT_EQ(read_reply(arena, R"({"number":"7x"})", record_type<MemoryLocationReply>(), &loc), Error::InvalidCharacter);
  EXPECT_EQ(read_reply(arena, R"({"number":"1_000"})", record_type<MemoryLocationReply>(), &loc), Error::None);
  EXPECT_EQ(loc.number, 1000);
}

TEST(ReplyReader, SessionPathIsRequired) {
  base::Arena arena(4096);
  SessionPathReply reply;
  // The unknown x and id members are skipped, so file_id stays empty.
  ASSERT_EQ(read_reply(arena, R"({"x":1,"session_path":{"path":"/S/Reel 1.ptx","is_online":true,"id":[]}})",
                       record_type<SessionPathReply>(), &reply),
            Error::None);
  EXPECT_EQ(reply.session_path.path, "/S/Reel 1.ptx");
  EXPECT_EQ(reply.session_path.is_online, true);
  EXPECT_FALSE(reply.session_path.file_id);
  EXPECT_EQ(read_reply(arena, R"({"path":"/S/Reel 1.ptx"})", record_type<SessionPathReply>(), &reply),
            Error::MissingField);
  // A null for the required record is UnexpectedToken, unlike the optional in_time in the cases
  // above, where null reads as absent.
  EXPECT_EQ(read_reply(arena, R"({"session_path":null})", record_type<SessionPathReply>(), &reply),
            Error::UnexpectedToken);
}

TEST(ReplyReader, FailedReadingLeavesNothingInTheArena) {
  base::Arena arena(4096);
  TimelineSelection sel;
  // A first successful read fixes how many bytes the arena has mapped before the failing read.
  ASSERT_EQ(read_reply(arena, R"({"in_time":"x"})", record_type<TimelineSelection>(), &sel), Error::None);
  const std::size_t mapped = arena.mapped_bytes();
  // About 40000 bytes of text are read before the number 7 for pre_roll_enabled fails the read, so
  // the arena must give back what those texts took.
  const std::string big = "{\"in_time\":\"" + std::string(20000, 'a') + "\",\"out_time\":\"" + std::string(20000, 'b') +
                          "\",\"pre_roll_enabled\":7}";
  EXPECT_EQ(read_reply(arena, big, record_type<TimelineSelection>(), &sel), Error::UnexpectedToken);
  EXPECT_EQ(arena.mapped_bytes(), mapped);

  // A second argument of 0 lets this arena get no memory at all, so even a one-byte text cannot be
  // copied.
  base::Arena none(4096, 0);
  EXPECT_EQ(read_reply(none, R"({"in_time":"x"})", record_type<TimelineSelection>(), &sel), Error::OutOfMemory);
  // sel held "x" from the earlier successful read. It is empty now, so failed reads clear the
  // record rather than keeping old values.
  EXPECT_FALSE(sel.in_time);
}

}  // namespace
}  // namespace keywren::ptsl_layer_test
