// An action's text from a socket EXEC to the running program, end to end: the desktop's trace
// shows what ran, standard error how the command ended.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/daemon_fixture.hpp"

namespace keywren::test {
namespace {

using event_tap::test::Daemon;

TEST(ExecThroughTheProgram, AScriptHoldingANulIsRefusedAndNotRunInPart) {
  Daemon d({.trace = true});
  ASSERT_TRUE(d.wait_for_socket());
  EXPECT_EQ(d.request(R"(EXEC {"macos":{"command":"applescript","app":"None","text":"beep\u0000 more"}})"
                      "\n"),
            "OK\n");
  // The command ends either way: refused with its line, or with the script run. The bound only
  // stops a hang.
  const std::string refused = "socket exec failed: error.InvalidCharacter\n";
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < end && d.stderr_text().find(refused) == std::string::npos &&
         d.trace_text().find("script ") == std::string::npos) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_NE(d.stderr_text().find(refused), std::string::npos) << d.stderr_text();
  EXPECT_EQ(d.trace_text().find("script "), std::string::npos) << d.trace_text();
}

}  // namespace
}  // namespace keywren::test
