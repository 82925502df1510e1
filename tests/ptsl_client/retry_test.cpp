// The session and its one reconnect-and-resend, row by row, against the simulator.
#include <atomic>
#include <set>
#include <thread>

#include "client_fixture.hpp"
#include "ptsl_client/session.hpp"

namespace keywren::ptsl_test {
namespace {

// This is the command every retry row sends; its requests are counted apart from registrations
// (command 70).
constexpr std::int32_t kCmd = 5;
// The first prefix marks a refusal that leads to a reconnect; the second marks the single line of
// a final failure.
const std::string kReconnect = "ptsl: command error, reconnecting: ";
const std::string kTransport = "ptsl_send: transport error: ";

// Attempt numbers count requests of that command across the simulator's whole life, so attempt 2
// is the resend.
struct Step {
  std::int32_t command;
  int attempt;
  Reply reply;
};

struct RetryRow {
  const char* name;
  std::vector<Step> script;
  // A null reply always comes with flag 1. A non-null reply with flag 1 is the DAW's error JSON,
  // returned after a second refusal.
  bool null;
  std::string text;  // when not null
  std::uint32_t flag;
  std::vector<std::string> lines;
  bool session_after;
  std::size_t sends;          // requests of kCmd that reached the DAW
  std::size_t registrations;  // requests of RegisterConnection
};

// A gRPC status failure rather than a DAW answer; the rows expect the client to report it as
// "status Internal: " followed by the text.
Reply failing(std::string why) { return Reply::grpc_error(13, std::move(why)); }

// The rows show the rules: a refusal is logged as a reconnect line with its error JSON, while a
// failed send reconnects without a line. Only the second attempt decides the result, and a failed
// first connect is never retried, as "connect fails" shows with one registration. In "send fails,
// connect fails" only the connect failure is reported.
std::vector<RetryRow> retry_rows() {
  return {
      // clang-format off
      {"connect fails", {{70, 1, Reply::refuse(R"({"e":"R1"})")}}, true, "", 1,
       {kTransport + R"(RegisterConnection failed: {"e":"R1"})"}, false, 0, 1},
      {"reply", {{kCmd, 1, Reply::ok(R"({"a":1})")}}, false, R"({"a":1})", 0, {}, true, 1, 1},
      {"refused, connect fails",
       {{kCmd, 1, Reply::refuse(R"({"e":"E1"})")}, {70, 2, Reply::refuse(R"({"e":"R2"})")}}, true, "", 1,
       {kReconnect + R"({"e":"E1"})", kTransport + R"(RegisterConnection failed: {"e":"R2"})"}, false, 1, 2},
      {"refused, reply", {{kCmd, 1, Reply::refuse(R"({"e":"E1"})")}, {kCmd, 2, Reply::ok(R"({"b":2})")}}, false,
       R"({"b":2})", 0, {kReconnect + R"({"e":"E1"})"}, true, 2, 2},
      {"refused, refused",
       {{kCmd, 1, Reply::refuse(R"({"e":"E1"})")}, {kCmd, 2, Reply::refuse(R"({"e":"E2"})", 4)}}, false,
       R"({"e":"E2"})", 1, {kReconnect + R"({"e":"E1"})"}, true, 2, 2},
      {"refused, send fails", {{kCmd, 1, Reply::refuse(R"({"e":"E1"})")}, {kCmd, 2, failing("boom2")}}, true, "",
       1, {kReconnect + R"({"e":"E1"})", kTransport + "status Internal: boom2"}, false, 2, 2},
      {"send fails, connect fails", {{kCmd, 1, failing("boom1")}, {70, 2, Reply::refuse("")}}, true, "", 1,
       {kTransport + "RegisterConnection failed: {}"}, false, 1, 2},
      {"send fails, reply", {{kCmd, 1, failing("boom1")}, {kCmd, 2, Reply::ok(R"({"b":2})", 6)}}, false,
       R"({"b":2})", 0, {}, true, 2, 2},
      {"send fails, refused", {{kCmd, 1, failing("boom1")}, {kCmd, 2, Reply::refuse(R"({"e":"E2"})")}}, false,
       R"({"e":"E2"})", 1, {}, true, 2, 2},
      {"send fails, send fails", {{kCmd, 1, failing("boom1")}, {kCmd, 2, failing("boom2")}}, true, "", 1,
       {kTransport + "status Internal: boom2"}, false, 2, 2},
      // clang-format on
  };
}

// This lets gtest name a failing parameter by its row name instead of dumping the struct.
void PrintTo(const RetryRow& row, std::ostream* os) { *os << row.name; }

class RetryRows : public ClientTest, public ::testing::WithParamInterface<RetryRow> {};

TEST_P(RetryRows, OutcomeAndSlot) {
  const RetryRow& row = GetParam();
  // Every attempt's reply is fixed before the call, so the order of outcomes is deterministic.
  for (const Step& step : row.script) sim->script(step.command, step.attempt, step.reply);
  Sent sent = send(kCmd, R"({"x":1})");
  EXPECT_EQ(sent.null, row.null);
  EXPECT_EQ(sent.flag, row.flag);
  if (row.null) {
    EXPECT_EQ(sent.len, 0u);
  } else {
    EXPECT_EQ(sent.text, row.text);
  }
  EXPECT_EQ(lines, row.lines);
  EXPECT_EQ(hooks::has_session(), row.session_after);

  auto sends = sim->requests_of(kCmd);
  EXPECT_EQ(sends.size(), row.sends);
  EXPECT_EQ(sim->requests_of(70).size(), row.registrations);
  if (sends.size() == 2) {
    // The resend goes on a new connection with its own registration.
    EXPECT_NE(sends[0].connection, sends[1].connection);
    // The resend carries the newest issued id, which is the one from the reconnect's registration.
    EXPECT_EQ(sends[1].session_id, sim->session_ids().back());
    EXPECT_EQ(sends[1].body, R"({"x":1})");
  }
  if (row.session_after) {
    // A kept session serves the next command without a new registration.
    EXPECT_FALSE(send(7, "{}").null);
    EXPECT_EQ(sim->requests_of(70).size(), row.registrations);
    if (!sends.empty()) {
      // The follow-up command goes on the connection of the last send, which shows the kept
      // session is the one that answered.
      EXPECT_EQ(sim->requests_of(7).at(0).connection, sends.back().connection);
    }
  }
}

// Test names allow only letters, digits and underscores, so every other character becomes '_';
// "refused, reply" becomes "refused__reply".
INSTANTIATE_TEST_SUITE_P(Table, RetryRows, ::testing::ValuesIn(retry_rows()),
                         [](const ::testing::TestParamInfo<RetryRow>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c)
                             name.push_back(std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_');
                           return name;
                         });

// Every way a call can fail on the wire is a failed attempt; twice is a transport error.
struct FailureRow {
  const char* name;
  Reply reply;
  // Only a prefix is compared, because some messages carry further detail after it.
  std::string message_start;
  // Only a reply that never comes meets the command's bound; every other row has the
  // library's bounds, so its cause is the reply alone however slow the machine is.
  std::chrono::milliseconds command_bound = kCommandBound;
};

std::vector<FailureRow> failure_rows() {
  // The simulator sends a well-formed reply message and then ends the call with status 9. The row
  // expects that status, not the message, to decide the attempt.
  Reply message_then_error = Reply::grpc_error(9, "late");
  message_then_error.with_message = true;
  // These are the bytes of the message sent before the error status.
  message_then_error.raw = daw_sim::encode_response(Reply::ok("{}"));
  // This is one byte past the largest body that encodes to 4 MiB, the same value used in the
  // registration rows.
  const std::size_t too_big = 4 * 1024 * 1024 - 4 - 1 - 4 + 1;
  return {
      {"grpc status", Reply::grpc_error(13, "boom"), "status Internal: boom"},
      {"message then error status", message_then_error, "status FailedPrecondition: late"},
      {"no message", Reply::no_message(), "status Internal"},
      {"never answers", Reply::hang(), "status DeadlineExceeded", 300ms},
      {"connection closed", Reply::close_connection(), "status Unavailable"},
      {"status as bytes", Reply::bytes(unhex("0A 03 1A 01 03")), "status Internal: failed to decode reply: field 3"},
      {"body as varint", Reply::bytes(unhex("0A 02 18 03 10 05")), "status Internal: failed to decode reply: field 2"},
      {"invalid UTF-8 in unused error", Reply::bytes(unhex("0A 02 18 03 12 01 31 1A 01 FF")), "status "},
      {"4 MiB + 1", Reply::ok(std::string(too_big, 'a')), "status ResourceExhausted"},
      {"varint past 64 bits", Reply::bytes(unhex("0A 0D 18 03 20 FF FF FF FF FF FF FF FF FF 02 12 01 31")),
       "status Internal: failed to decode reply"},
      {"varint past 64 bits in a group", Reply::bytes(unhex("0A 02 18 03 2B 08 80 80 80 80 80 80 80 80 80 7F 2C")),
       "status Internal: failed to decode reply"},
  };
}

void PrintTo(const FailureRow& row, std::ostream* os) { *os << row.name; }

class FailureRows : public ClientTest, public ::testing::WithParamInterface<FailureRow> {};

TEST_P(FailureRows, TwiceIsATransportError) {
  const FailureRow& row = GetParam();
  // Only "never answers" lowers the command bound, to 300 ms, so that its hang ends quickly.
  hooks::set_deadlines(kConnectBound, row.command_bound);
  sim->script(kCmd, 1, row.reply);
  // Both attempts get the same failure, so the resend cannot recover.
  sim->script(kCmd, 2, row.reply);
  Sent sent = send(kCmd, "{}");
  EXPECT_TRUE(sent.null);
  EXPECT_EQ(sent.len, 0u);
  EXPECT_EQ(sent.flag, 1u);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].starts_with(kTransport + row.message_start)) << lines[0];
  // The captured stderr must be exactly the client's one line, so no library under it printed
  // anything of its own.
  EXPECT_EQ(captured, lines[0] + "\n");  // no line of gRPC's or protobuf's own
  EXPECT_EQ(sim->requests_of(kCmd).size(), 2u);
  // Two registrations are expected because each failed attempt drops the session, forcing the
  // resend to reconnect.
  EXPECT_EQ(sim->requests_of(70).size(), 2u);
  EXPECT_FALSE(hooks::has_session());
}

// The same failures, but now the resend succeeds: the caller gets the second reply and nothing is
// written.
TEST_P(FailureRows, OnceIsRecoveredSilently) {
  const FailureRow& row = GetParam();
  hooks::set_deadlines(kConnectBound, row.command_bound);
  sim->script(kCmd, 1, row.reply);
  sim->script(kCmd, 2, Reply::ok(R"({"ok":1})"));
  Sent sent = send(kCmd, "{}");
  EXPECT_FALSE(sent.null);
  EXPECT_EQ(sent.text, R"({"ok":1})");
  EXPECT_TRUE(lines.empty());
  EXPECT_TRUE(hooks::has_session());
}

INSTANTIATE_TEST_SUITE_P(Table, FailureRows, ::testing::ValuesIn(failure_rows()),
                         [](const ::testing::TestParamInfo<FailureRow>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c)
                             name.push_back(std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_');
                           return name;
                         });

// What the DAW answers, as ptsl_send hands it over. Refusals are sent twice.
struct MappingRow {
  const char* name;
  Reply reply;
  std::string text;
  std::uint32_t flag;
};

// Both attempts are scripted because a refusal leads to a resend. Statuses 3 and 6 return the body
// with flag 0, an empty body or error text becomes "{}", and every other case returns the error
// text with flag 1.
TEST_F(ClientTest, RepliesMapToTextAndFlag) {
  const MappingRow rows[] = {
      {"status 3", Reply::ok("[3]"), "[3]", 0},
      {"status 6", Reply::ok("[6]", 6), "[6]", 0},
      {"status 3, empty body", Reply{.status = 3, .error_json = "E"}, "{}", 0},
      {"status 0", Reply{.status = 0, .body_json = "B", .error_json = "E0"}, "E0", 1},
      {"status 1", Reply{.status = 1, .body_json = "B", .error_json = "E1"}, "E1", 1},
      {"status 2", Reply{.status = 2, .body_json = "B", .error_json = "E2"}, "E2", 1},
      {"status 4", Reply{.status = 4, .body_json = "B", .error_json = "E4"}, "E4", 1},
      {"status 5", Reply{.status = 5, .body_json = "B", .error_json = "E5"}, "E5", 1},
      {"status 7", Reply{.status = 7, .body_json = "B", .error_json = "E7"}, "E7", 1},
      {"status 1, empty error", Reply::refuse(""), "{}", 1},
      {"no header", Reply::headerless("B", "EH"), "EH", 1},
      {"empty message", Reply::bytes(""), "{}", 1},
      {"unknown fields", Reply::bytes(unhex("0A 04 18 03 48 01 12 01 31 20 05")), "1", 0},
      {"ten-byte varint within 64 bits", Reply::bytes(unhex("0A 0D 18 03 20 FF FF FF FF FF FF FF FF FF 01 12 01 31")),
       "1", 0},
      // Only the first message is decoded; the rest are read and dropped, whatever they hold.
      {"further messages", Reply{.body_json = "[1]", .further = {daw_sim::encode_response(Reply::ok("[2]")), "\xFF"}},
       "[1]", 0},
  };
  // Each row uses its own command id, counting up from 100, so attempt numbers scripted for one
  // row never collide with another row's.
  std::int32_t command = 100;
  for (const MappingRow& row : rows) {
    SCOPED_TRACE(row.name);
    sim->script(command, 1, row.reply);
    sim->script(command, 2, row.reply);
    Sent sent = send(command, "{}");
    ASSERT_FALSE(sent.null);
    EXPECT_EQ(sent.text, row.text);
    EXPECT_EQ(sent.len, row.text.size());
    EXPECT_EQ(sent.flag, row.flag);
    // Flag 1 here means the DAW refused both attempts. Only the first refusal is logged as a
    // reconnect line; the second is returned instead.
    if (row.flag == 1) {
      EXPECT_EQ(lines, std::vector<std::string>{kReconnect + row.text});
    } else {
      EXPECT_TRUE(lines.empty());
    }
    ++command;
  }
}

// Three calls share one connection and one registration, and every command carries the first
// issued id, "sim-1".
TEST_F(ClientTest, FirstCommandConnectsRegistersThenSends) {
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(send(kCmd, "{}").null);
  auto all = sim->requests();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].command, 70);
  EXPECT_EQ(sim->connections(), 1);
  for (std::size_t i = 1; i < all.size(); ++i) {
    EXPECT_EQ(all[i].command, kCmd);
    EXPECT_EQ(all[i].session_id, "sim-1");
    EXPECT_EQ(all[i].connection, 1);
    EXPECT_EQ(all[i].method, "/ptsl.PTSL/SendGrpcRequest");
  }
  // The client enforces its bounds locally, so no request, registration included, carries a gRPC
  // deadline.
  for (const auto& request : all) EXPECT_FALSE(request.has_deadline) << request.command;
}

TEST_F(ClientTest, DawQuitsBetweenCommands) {
  EXPECT_FALSE(send(kCmd, "{}").null);
  // After the stop, the kept session's send fails and so does the reconnect. Only the connect
  // failure is reported.
  sim->stop();
  Sent sent = send(kCmd, "{}");
  EXPECT_TRUE(sent.null);
  EXPECT_EQ(sent.flag, 1u);
  ASSERT_EQ(lines.size(), 1u);  // the first attempt's failure is never reported
  EXPECT_TRUE(lines[0].starts_with(kTransport + "cannot connect to ")) << lines[0];
  EXPECT_FALSE(hooks::has_session());
}

TEST_F(ClientTest, DawRestartsBetweenCommands) {
  EXPECT_FALSE(send(kCmd, "{}").null);
  sim->stop();
  sim->start();
  // The old session fails or is refused (the restarted DAW does not know its id).
  Sent sent = send(kCmd, "{}");
  EXPECT_FALSE(sent.null);
  EXPECT_EQ(sent.text, "{}");
  EXPECT_EQ(sent.flag, 0u);
  // The simulator keeps its list of issued ids across stop and start, so the restart's
  // registration adds "sim-2" after "sim-1".
  EXPECT_EQ(sim->session_ids(), (std::vector<std::string>{"sim-1", "sim-2"}));
  EXPECT_EQ(sim->requests().back().session_id, "sim-2");
  EXPECT_TRUE(hooks::has_session());
  // Whether a reconnect line appears depends on whether the old session's send fails outright or
  // is refused, so only the prefix of each line is checked.
  for (const std::string& line : lines) EXPECT_TRUE(line.starts_with(kReconnect)) << line;
}

// A session whose connection is gone: nothing is sent, and the failure says why.
TEST_F(ClientTest, ChannelThatCannotBecomeReadyIsStatusUnknown) {
  // This connects through the session layer directly, without ptsl_send, so the session can be
  // held while the simulator stops.
  auto session = ptsl_client::connect({sim->target(), kConnectBound, kCommandBound});
  ASSERT_TRUE(session) << session.error().message;
  sim->stop();
  const auto deadline = ptsl_client::Clock::now() + kCommandBound;
  (*session)->channel->WaitForStateChange(GRPC_CHANNEL_READY, deadline);  // the close is noticed
  // On a channel that cannot become ready, send_inner fails before anything is written, which the
  // final check confirms.
  auto reply = ptsl_client::send_inner(**session, kCmd, "{}", deadline);
  ASSERT_FALSE(reply);
  EXPECT_TRUE(reply.error().message.starts_with("status Unknown: Service was not ready: ")) << reply.error().message;
  EXPECT_TRUE(sim->requests_of(kCmd).empty());
}

// The bound is the client's own: the request carries none, and a DAW that takes the
// command on a working connection and never answers still lets the caller go.
TEST_F(ClientTest, DawThatNeverAnswersRunsIntoTheClientsBound) {
  ASSERT_FALSE(send(kCmd, "{}").null);  // the connection is made and registered
  // The bound is lowered only after the first call, so the connect and first send are not raced
  // against 300 ms.
  hooks::set_deadlines(kConnectBound, 300ms);
  // Attempt 1 was the first send above, so the hangs land on the next command and on its resend.
  sim->script(kCmd, 2, Reply::hang());
  sim->script(kCmd, 3, Reply::hang());
  Sent sent = send(kCmd, "{}");
  EXPECT_TRUE(sent.null);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].starts_with(kTransport + "status DeadlineExceeded")) << lines[0];
  const auto sends = sim->requests_of(kCmd);
  ASSERT_EQ(sends.size(), 3u);
  // The resend after the timeout goes out on a new connection.
  EXPECT_NE(sends[1].connection, sends[2].connection);
  for (const auto& request : sim->requests()) EXPECT_FALSE(request.has_deadline) << request.command;
  EXPECT_FALSE(hooks::has_session());
}

// The gap hook runs after A's failed attempt and before A reconnects. It clears itself first so
// that B's call does not run it again, and it joins B's thread before returning, so B finishes
// inside the gap.
TEST_F(ClientTest, AnotherThreadsCommandRunsInTheGap) {
  sim->script(kCmd, 1, failing("boom"));
  std::vector<std::string> b_lines;
  Sent b;
  hooks::set_gap_hook([&] {
    hooks::set_gap_hook({});
    std::thread([&] { b = send_now(7, R"({"thread":"B"})"); }).join();
  });
  Sent a = send(kCmd, R"({"thread":"A"})");
  EXPECT_FALSE(a.null);
  EXPECT_FALSE(b.null);
  EXPECT_TRUE(lines.empty());
  // B connected in the gap; A's resend used B's session without connecting again.
  EXPECT_EQ(sim->requests_of(70).size(), 2u);
  auto all = sim->requests();
  // The expected order is A's registration and failed send, then B's registration and command,
  // then A's resend.
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(all[2].command, 70);
  EXPECT_EQ(all[3].command, 7);
  EXPECT_EQ(all[4].command, kCmd);
  EXPECT_EQ(all[4].connection, all[3].connection);
  EXPECT_EQ(all[4].session_id, "sim-2");
  EXPECT_EQ(sim->connections(), 2);
}

// Forty-eight calls are made, each scripted with its own n and a 2 ms delay, so any overlap
// between calls would show in the simulator.
TEST_F(ClientTest, ManyThreadsNeverShareTheConnectionAtOnce) {
  constexpr int kThreads = 8, kEach = 6;
  for (int n = 1; n <= kThreads * kEach; ++n) {
    Reply reply = Reply::ok(R"({"n":)" + std::to_string(n) + "}");
    reply.delay = 2ms;  // wide enough for a second call to land if the lock let it
    sim->script(kCmd, n, reply);
  }
  std::mutex mu;
  std::multiset<std::string> replies;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kEach; ++i) {
        Sent sent = send_now(kCmd, "{}");
        std::lock_guard lock(mu);
        replies.insert(sent.null ? "null" : sent.text);
      }
    });
  }
  for (auto& t : threads) t.join();
  // At most one request in flight at a time shows the calls were serialized. One connection and
  // one registration show they all shared one session.
  EXPECT_EQ(sim->max_in_flight(), 1);
  EXPECT_EQ(sim->connections(), 1);
  EXPECT_EQ(sim->requests_of(70).size(), 1u);
  std::multiset<std::string> expected;
  for (int n = 1; n <= kThreads * kEach; ++n) expected.insert(R"({"n":)" + std::to_string(n) + "}");
  // Multiset equality means each scripted reply reached exactly one caller and no call returned
  // null.
  EXPECT_EQ(replies, expected);
}

}  // namespace
}  // namespace keywren::ptsl_test
