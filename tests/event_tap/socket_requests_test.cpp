// The control socket's requests against the running program: request bytes in, reply bytes
// out. Which action a command runs is checked in socket_commands_test.cpp.
#include <gtest/gtest.h>

#include <string>

#include "action/schema.hpp"
#include "support/daemon_fixture.hpp"

namespace keywren::event_tap::test {
namespace {

// Two entries share a name, one has a name with a leading space, one an empty name; the
// unnamed entry, the multi-tap entry and the entry without a command are not listed.
constexpr std::string_view kConfig = R"([
  {"name": "Alpha", "key": "a", "command": {"macos": {"command": "print_current_app"}}},
  {"name": "Twice", "command": {"macos": {"command": "print_current_app"}}},
  {"name": "Twice", "command": {"macos": {"command": "print_current_window"}}},
  {"command": {"macos": {"command": "print_current_app"}}},
  {"name": "Tapper", "key": "b", "multitap": {"items": [{"name": "EQ3", "command": {"macos": {"command": "print_current_app"}}}]}},
  {"name": " Lead", "command": {"macos": {"command": "print_current_app"}}},
  {"name": "", "command": {"macos": {"command": "print_current_app"}}},
  {"name": "Idle", "key": "c"}
])";

// The exact LIST reply: one name per line in config order, with duplicates kept, the leading space
// kept, and the empty name as a line feed on its own, so "Alpha", "Twice", "Twice", " Lead" and ""
// give five lines.
constexpr std::string_view kList = "Alpha\nTwice\nTwice\n Lead\n\n";
// One line of compact JSON, so the line feed that follows ends the request and not the action.
constexpr std::string_view kAction = R"({"macos":{"command":"print_current_app"}})";

// One row of the reply table: the bytes sent on a new request, and the whole reply expected back.
struct Case {
  const char* what;
  std::string bytes;
  bool end_stream;  // the client ends its sending side after the bytes
  // Compared byte for byte; an empty reply means the connection closed before any byte came back,
  // as for an empty request or an over-long line.
  std::string reply;
};

// The program is started once and shared by every test in the suite, so each case must leave it
// able to serve the next connection.
class SocketRequests : public ::testing::Test {
 protected:
  // If the socket never appears, the program's error output is shown with the failure.
  static void SetUpTestSuite() {
    daemon_ = new Daemon(DaemonOptions{.config_json = std::string(kConfig)});
    ASSERT_TRUE(daemon_->wait_for_socket()) << daemon_->stderr_text();
  }
  static void TearDownTestSuite() {
    delete daemon_;
    daemon_ = nullptr;
  }
  // Static because gtest's per-suite set-up and tear-down are static functions.
  static Daemon* daemon_;
};
Daemon* SocketRequests::daemon_ = nullptr;

TEST_F(SocketRequests, ReplyTable) {
  // The schema reply is the schema text followed by exactly one line feed.
  const std::string schema = std::string(action::action_schema()) + "\n";
  const std::string action(kAction);
  // 4091 bytes, so "RUN " plus the name is 4095 bytes and the line is 4096 bytes with its line
  // feed; one more "y" puts 4096 bytes before any line feed, which gets no reply at all, whether
  // the stream is ended or left open.
  const std::string long_name(4095 - 4, 'x');  // "RUN " + name: 4095 bytes
  const std::vector<Case> cases = {
      {"list", "LIST\n", true, std::string(kList)},
      {"list, CR LF", "LIST\r\n", true, std::string(kList)},
      {"list, a space each side", " LIST \n", true, std::string(kList)},
      {"list ended by the stream", "LIST", true, std::string(kList)},
      {"list in lower case", "list\n", true, "ERR bad request\n"},
      {"list and more", "LIST more\n", true, "ERR bad request\n"},
      {"list after a tab", "\tLIST\n", true, "ERR bad request\n"},
      {"an empty line", "\n", true, "ERR bad request\n"},
      {"nothing at all", "", true, ""},
      {"a second request is never read", "LIST\nSCHEMA\n", true, std::string(kList)},
      {"schema, one line feed after the text", "SCHEMA\n", true, schema},
      {"schema with a space after it", "SCHEMA \n", true, schema},
      {"run", "RUN Alpha\n", true, "OK\n"},
      {"run is case-sensitive", "RUN alpha\n", true, "ERR unknown\n"},
      {"run, two entries of one name", "RUN Twice\n", true, "OK\n"},
      {"run, a second space belongs to the name", "RUN  Lead\n", true, "OK\n"},
      {"run without the leading space", "RUN Lead\n", true, "ERR unknown\n"},
      {"run of a multi-tap entry", "RUN Tapper\n", true, "OK\n"},
      {"run of an entry without a command", "RUN Idle\n", true, "OK\n"},
      {"run without a name", "RUN\n", true, "ERR bad request\n"},
      {"run and a space only", "RUN \n", true, "ERR bad request\n"},
      {"run in lower case", "run Alpha\n", true, "ERR bad request\n"},
      {"exec", "EXEC " + action + "\n", true, "OK\n"},
      {"exec ended by the stream", "EXEC " + action, true, "OK\n"},
      {"exec and trailing blanks", "EXEC " + action + "  \r\n", true, "OK\n"},
      {"exec and trailing text", "EXEC " + action + " x\n", true, "ERR parse\n"},
      {"exec with keys that name no field, at every depth",
       R"(EXEC {"macos":{"command":"print_current_app","colour":"red","deep":{"a":[1,{"b":null}]}}})"
       "\n",
       true, "OK\n"},
      {"exec of a variant that does not exist",
       R"(EXEC {"macoz":{"command":"print_current_app"}})"
       "\n",
       true, "ERR parse\n"},
      {"exec with a key given twice",
       R"(EXEC {"macos":{"command":"quit","command":"quit"}})"
       "\n",
       true, "ERR parse\n"},
      {"exec without the required field",
       R"(EXEC {"macos":{}})"
       "\n",
       true, "ERR parse\n"},
      {"exec of broken JSON", "EXEC {\n", true, "ERR parse\n"},
      {"exec without an action", "EXEC\n", true, "ERR bad request\n"},
      {"4095 bytes and a line feed", "RUN " + long_name + "\n", true, "ERR unknown\n"},
      {"4096 bytes without a line feed, stream open", "RUN " + long_name + "y", false, ""},
      {"4096 bytes, then a line feed", "RUN " + long_name + "y\n", true, ""},
  };
  // The cases run in order against the one shared program; the label names the failing row.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(daemon_->request(c.bytes, c.end_stream), c.reply);
  }
}

// A reply longer than the buffer must still arrive complete, and a second request on the same
// connection must not be answered.
TEST_F(SocketRequests, AReplyIsWholeBeforeTheConnectionCloses) {
  // The schema is longer than the reply buffer, so it leaves in pieces.
  ASSERT_GT(action::action_schema().size(), 4096u);
  // Connected directly, not through request, so the sending side can stay open after the two
  // requests.
  const int fd = connect_to(daemon_->socket_path());
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(send_all(fd, "SCHEMA\nLIST\n"));  // sending side left open
  // read_to_end returns only once the server closes, so equality shows the whole schema was sent,
  // LIST got no reply and the server closed without waiting for the client.
  EXPECT_EQ(read_to_end(fd), std::string(action::action_schema()) + "\n");
  ::close(fd);
}

}  // namespace
}  // namespace keywren::event_tap::test
