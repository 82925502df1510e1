// ptsl_send and ptsl_free as callers see them: checks before anything is sent,
// the out-values on every path, and the buffers handed back.
#include "client_fixture.hpp"

namespace keywren::ptsl_test {
namespace {

using CInterface = ClientTest;

// Each rejected id must give a null reply, length 0, flag 1 and exactly one stderr line that names
// it. The ids 60 and 139 fall in gaps of the valid set, while -5, 166 and INT32_MIN lie beyond its
// ends.
TEST_F(CInterface, UnknownIdsSendNothingAndOpenNoConnection) {
  for (std::int32_t id : {60, -5, 139, 166, INT32_MIN}) {
    Sent sent = send(id, "{}");
    EXPECT_TRUE(sent.null);
    EXPECT_EQ(sent.len, 0u);
    EXPECT_EQ(sent.flag, 1u);
    EXPECT_EQ(lines, std::vector<std::string>{"ptsl_send: unknown command_id " + std::to_string(id)});
  }
  EXPECT_EQ(sim->connections(), 0);
  EXPECT_FALSE(hooks::has_session());
}

// A body that is not valid UTF-8 fails the same way as an unknown id, except that no line is
// written at all.
TEST_F(CInterface, InvalidUtf8SendsNothingAndSaysNothing) {
  for (const char* bad : {"FF", "7B C0 80 7D", "ED A0 80", "F4 90 80 80", "E2 82"}) {
    Sent sent = send(5, unhex(bad));
    EXPECT_TRUE(sent.null) << bad;
    EXPECT_EQ(sent.len, 0u);
    EXPECT_EQ(sent.flag, 1u);
    EXPECT_TRUE(lines.empty()) << bad;
  }
  EXPECT_EQ(sim->connections(), 0);
}

TEST_F(CInterface, EmptyBodyIsSentAsTheEmptyText) {
  // Both out-values start at 7, so the checks prove ptsl_send overwrites them and does not just
  // leave them as they were.
  std::size_t len = 7;
  std::uint32_t flag = 7;
  std::uint8_t* reply = ptsl_send(5, nullptr, 0, &len, &flag);  // the body is not read
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(reply), len), "{}");
  EXPECT_EQ(flag, 0u);
  ptsl_free(reply, len);
  auto sent = sim->requests_of(5);
  ASSERT_EQ(sent.size(), 1u);
  // An empty body goes out as an empty string, and the raw request has no body field at all.
  EXPECT_EQ(sent[0].body, "");
  EXPECT_EQ(hex(sent[0].raw), "0A 0E 10 05 18 EA 0F 22 05 " + hex("sim-1") + " 28 04");
}

TEST_F(CInterface, BodyReachesTheDawByteForByte) {
  // The body holds multi-byte UTF-8, so the check at the end shows it reaches the DAW unchanged,
  // neither escaped nor re-encoded.
  const std::string body = "{\"name\":\"Caf\xC3\xA9 \xF0\x9F\x8E\xB5\"}";
  sim->script(5, 1, Reply::ok(R"({"done":true})"));
  Sent sent = send(5, body);
  EXPECT_FALSE(sent.null);
  EXPECT_EQ(sent.text, R"({"done":true})");
  EXPECT_EQ(sent.len, sent.text.size());
  EXPECT_EQ(sent.flag, 0u);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(sim->requests_of(5).at(0).body, body);
}

TEST_F(CInterface, NothingListeningFailsAtOnceAndTriesAgainNextTime) {
  // With nothing listening, every call fails at connect time. Looping twice shows that each call
  // reports its own failure and leaves no session behind.
  sim->stop();
  for (int call = 0; call < 2; ++call) {
    Sent sent = send(5, "{}");
    EXPECT_TRUE(sent.null);
    EXPECT_EQ(sent.len, 0u);
    EXPECT_EQ(sent.flag, 1u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("ptsl_send: transport error: cannot connect to " + sim->target())) << lines[0];
    EXPECT_FALSE(hooks::has_session());
  }
  sim->start();  // the next call connects: no failure is remembered
  EXPECT_FALSE(send(5, "{}").null);
  // Exactly one registration is counted, because neither failed call ever reached the DAW.
  EXPECT_EQ(sim->requests_of(70).size(), 1u);
}

TEST_F(CInterface, LargeRepliesAreExactLengthBuffers) {
  // An encoded reply of exactly 4 MiB is accepted: 4 header bytes, key, 4-byte length.
  const std::size_t body_len = 4 * 1024 * 1024 - 4 - 1 - 4;
  sim->script(5, 1, Reply::ok(std::string(body_len, 'a')));
  // This guards the arithmetic above: if the encoding changed, this reply would no longer sit
  // exactly at the 4 MiB limit.
  ASSERT_EQ(daw_sim::encode_response(Reply::ok(std::string(body_len, 'a'))).size(), 4u * 1024 * 1024);
  Sent sent = send(5, "{}");
  EXPECT_FALSE(sent.null);
  EXPECT_EQ(sent.len, body_len);
  EXPECT_EQ(sent.flag, 0u);
}

// This needs no fixture: ptsl_free must accept a null pointer with any length, and any pointer
// with length 0.
TEST(CInterfaceFree, NullOrZeroLengthDoesNothing) {
  ptsl_free(nullptr, 0);
  ptsl_free(nullptr, 12);
  std::uint8_t byte = 0;
  ptsl_free(&byte, 0);  // not ours, but length 0: ignored
}

}  // namespace
}  // namespace keywren::ptsl_test
