// Who the control socket serves, against the running program: only the user it runs as, and
// no client can keep the others waiting by not finishing its request.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/daemon_fixture.hpp"

namespace keywren::event_tap::test {
namespace {

constexpr std::string_view kConfig = R"([{"name": "Only", "command": {"macos": {"command": "print_current_app"}}}])";
constexpr std::string_view kList = "Only\n";
constexpr uid_t kNobody = 65534;

TEST(SocketSecurity, TheSocketIsTheOwnersAloneWhateverTheFileCreationMask) {
  Daemon daemon(DaemonOptions{.umask = 0});
  ASSERT_TRUE(daemon.wait_for_socket()) << daemon.stderr_text();
  struct stat st;
  ASSERT_EQ(::stat(daemon.socket_path().c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(st.st_uid, ::geteuid());
}

// The child connects as another user and reports: 0 closed without a reply, 1 could not
// connect, 2 got a reply, 3 the connection stayed open. It enters the socket's folder while
// still root and connects by the socket's name, so the folders above (the temporary folder,
// which may be private to root) are never looked up. Only system calls after the fork.
int ask_as_nobody(const fs::path& folder, const std::string& socket_name) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(folder.c_str()) != 0 || ::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 ||
        ::setuid(kNobody) != 0)
      ::_exit(10);
    const int fd = connect_to(socket_name);
    if (fd < 0) ::_exit(1);
    if (::send(fd, "LIST\n", 5, MSG_NOSIGNAL) != 5) ::_exit(0);
    ::shutdown(fd, SHUT_WR);
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kReplyBoundMs) <= 0) ::_exit(3);
    char c;
    ::_exit(::read(fd, &c, 1) > 0 ? 2 : 0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SocketSecurity, AnotherUserIsClosedWithoutAReplyAndTheOwnerIsStillServed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  Daemon daemon(DaemonOptions{.config_json = std::string(kConfig)});
  ASSERT_TRUE(daemon.wait_for_socket()) << daemon.stderr_text();
  // Let the other user reach the socket through the file system, so only the peer check is left.
  ASSERT_EQ(::chmod(daemon.config_dir().c_str(), 0711), 0);
  ASSERT_EQ(::chmod(daemon.socket_path().c_str(), 0666), 0);

  EXPECT_EQ(ask_as_nobody(daemon.config_dir(), fs::path(daemon.socket_path()).filename().string()), 0);
  EXPECT_EQ(daemon.request("LIST\n"), kList);
}

TEST(SocketSecurity, ASilentClientIsDroppedAndTheNextOneAnswered) {
  Daemon daemon(DaemonOptions{.config_json = std::string(kConfig)});
  ASSERT_TRUE(daemon.wait_for_socket()) << daemon.stderr_text();
  const int silent = connect_to(daemon.socket_path());
  ASSERT_GE(silent, 0);
  // Waits behind the silent one; its reply comes once the time-out has dropped that one.
  EXPECT_EQ(daemon.request("LIST\n"), kList);
  EXPECT_EQ(read_to_end(silent), "");
  ::close(silent);
}

// The time-out bounds the whole line, not each read: a client trickling bytes without a line
// feed is closed all the same.
TEST(SocketSecurity, AClientThatNeverEndsItsLineIsDropped) {
  Daemon daemon(DaemonOptions{.config_json = std::string(kConfig)});
  ASSERT_TRUE(daemon.wait_for_socket()) << daemon.stderr_text();
  const int fd = connect_to(daemon.socket_path());
  ASSERT_GE(fd, 0);
  std::optional<std::string> reply;
  // One byte about every half second for up to a minute, far past the time-out.
  for (int i = 0; i < 120 && !reply; ++i) {
    if (!send_all(fd, "x")) {
      reply = read_to_end(fd);
      break;
    }
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 500) > 0) reply = read_to_end(fd);
  }
  EXPECT_EQ(reply, "") << "closed without a reply";
  ::close(fd);
  EXPECT_EQ(daemon.request("LIST\n"), kList);
}

// A reply far larger than the socket's buffers, to a client that never reads it: the server
// gives up on it after its time-out and serves the next client.
TEST(SocketSecurity, AClientThatNeverReadsItsReplyIsDroppedAndTheNextOneAnswered) {
  const std::string long_name(5000, 'n');
  std::string config = "[";
  std::size_t list_bytes = 0;
  for (int i = 0; i < 400; ++i) {
    const std::string name = long_name + std::to_string(i);
    config += std::string(i ? "," : "") + R"({"name": ")" + name +
              R"(", "command": {"macos": {"command": "print_current_app"}}})";
    list_bytes += name.size() + 1;
  }
  config += "]";
  Daemon daemon(DaemonOptions{.config_json = config});
  ASSERT_TRUE(daemon.wait_for_socket()) << daemon.stderr_text();
  const int stuck = connect_to(daemon.socket_path());
  ASSERT_GE(stuck, 0);
  ASSERT_TRUE(send_all(stuck, "LIST\n"));

  EXPECT_EQ(daemon.request("RUN Nothing\n"), "ERR unknown\n");
  const auto partial = read_to_end(stuck);
  ASSERT_TRUE(partial.has_value()) << "the stuck client's connection is closed";
  EXPECT_LT(partial->size(), list_bytes);
  ::close(stuck);
}

}  // namespace
}  // namespace keywren::event_tap::test
