// Connecting and registering: the request on the wire and every kind of answer.
#include "ptsl_client/registration.hpp"
#include "client_fixture.hpp"

namespace keywren::ptsl_test {
namespace {

using Registration = ClientTest;

// The first send registers before it sends, so exactly two requests arrive: the registration, then
// command 5 carrying the issued session id.
TEST_F(Registration, RequestBytesOnTheWire) {
  ASSERT_FALSE(send(5, "{}").null);
  auto all = sim->requests();
  ASSERT_EQ(all.size(), 2u);
  const std::string body(ptsl_client::kRegistrationJson);
  EXPECT_EQ(body, R"({"company_name":"Bramble Works","application_name":"glade-cli"})");
  EXPECT_EQ(hex(all[0].raw),
            "0A 07 10 46 18 EA 0F 28 04 12 " + hex(std::string(1, char(body.size()))) + " " + hex(body));
  // later commands carry the registered id between version and version_minor
  EXPECT_EQ(hex(all[1].raw), "0A 0E 10 05 18 EA 0F 22 05 " + hex("sim-1") + " 28 04 12 02 7B 7D");
}

// Each row is one reply the simulator gives to registration, paired with what the client must do
// after it.
struct RegistrationRow {
  const char* name;
  daw_sim::Reply reply;
  // Whether ptsl_send returns a reply and the client keeps a session afterwards.
  bool connects;
  std::string session_id_or_line;  // the id later requests carry, or the transport-error line's start
};

TEST_F(Registration, RepliesToRegistration) {
  // This is one byte more than the largest body that still encodes to 4 MiB, so reading the
  // registration reply fails with ResourceExhausted.
  const std::size_t too_big = 4 * 1024 * 1024 - 4 - 1 - 4 + 1;
  const RegistrationRow rows[] = {
      // clang-format off
      {"escaped id", Reply::ok(R"({"session_id":"a\u00e9\"b"})"), true, "a\xC3\xA9\"b"},
      {"status 6", Reply::ok(R"({"session_id":"six"})", 6), true, "six"},
      {"no id", Reply::ok("{}"), true, ""},
      {"empty body", Reply::ok(""), true, ""},  // mapped to "{}"
      {"numeric id", Reply::ok(R"({"session_id":42})"), true, ""},
      {"not an object", Reply::ok(R"(["session_id"])"), true, ""},
      {"blanks after", Reply::ok("{\"session_id\":\"s\"} \n"), true, "s"},
      {"not JSON", Reply::ok(R"({"session_id":)"), false, "ptsl_send: transport error: invalid JSON at byte 14"},
      {"text after", Reply::ok("{} x"), false, "ptsl_send: transport error: invalid JSON at byte 3"},
      {"refused", Reply::refuse(R"({"why":"no"})"), false,
       R"(ptsl_send: transport error: RegisterConnection failed: {"why":"no"})"},
      {"refused without text", Reply::refuse(""), false,
       "ptsl_send: transport error: RegisterConnection failed: {}"},
      {"no header", Reply::headerless(R"({"session_id":"s"})", ""), false,
       "ptsl_send: transport error: RegisterConnection failed: {}"},
      {"4 MiB + 1", Reply::ok(std::string(too_big, ' ')), false,
       "ptsl_send: transport error: status ResourceExhausted"},
      // clang-format on
  };
  for (const RegistrationRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Every row gets a new simulator and the client is re-pointed at it, so request lists and
    // issued ids start over.
    sim = std::make_unique<Simulator>();
    hooks::set_target(sim->target());
    // Only the registration's first attempt is scripted; command 5 then gets whatever the
    // simulator answers by default.
    sim->script(70, 1, row.reply);
    Sent sent = send(5, "{}");
    EXPECT_EQ(sent.null, !row.connects);
    EXPECT_EQ(hooks::has_session(), row.connects);
    if (row.connects) {
      EXPECT_TRUE(lines.empty());
      auto later = sim->requests_of(5);
      ASSERT_EQ(later.size(), 1u);
      // A registration reply with no usable string id still connects, but later requests then
      // carry an empty session id.
      EXPECT_EQ(later[0].session_id, row.session_id_or_line);
      if (row.session_id_or_line.empty()) {
        EXPECT_EQ(hex(later[0].raw), "0A 07 10 05 18 EA 0F 28 04 12 02 7B 7D");  // no field 4
      }
    } else {
      // A failed registration gives one stderr line, a null reply and no session, and command 5 is
      // never sent.
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_TRUE(lines[0].starts_with(row.session_id_or_line)) << lines[0];
      EXPECT_TRUE(sim->requests_of(5).empty());  // nothing sent after a failed connect
      EXPECT_EQ(sim->requests_of(70).size(), 1u);
    }
  }
}

}  // namespace
}  // namespace keywren::ptsl_test
