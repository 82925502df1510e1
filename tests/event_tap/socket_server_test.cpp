// The server loop's own rules inside the test process: how it waits after a failed accept, and
// a set-up that leaves the process's file-creation mask alone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "event_tap/socket.hpp"
#include "platform/clock.hpp"
#include "platform/sim/sim.hpp"
#include "support/daemon_fixture.hpp"

// Every umask call of this program comes here, so a test can see that nothing changed the mask.
namespace {
std::atomic<int> g_umask_calls{0};
}
extern "C" mode_t umask(mode_t mask) noexcept {
  g_umask_calls.fetch_add(1);
  return static_cast<mode_t>(::syscall(SYS_umask, mask));
}

namespace keywren::event_tap::test {
namespace {

namespace sim = platform::sim;

// accept fails with each of g_errors in turn, then gives kConnection.
constexpr int kConnection = 1000;
std::vector<int> g_errors;
std::size_t g_calls = 0;

int scripted_accept(int) {
  if (g_calls < g_errors.size()) {
    errno = g_errors[g_calls++];
    return -1;
  }
  ++g_calls;
  return kConnection;
}

TEST(SocketServer, AcceptWaitsOnlyAfterAShortageOfDescriptorsOrMemory) {
  struct Case {
    int err;
    std::int64_t waited_ms;  // after three such failures
  };
  const Case cases[] = {
      {EMFILE, 3 * socket::kAcceptBackoffMs},
      {ENFILE, 3 * socket::kAcceptBackoffMs},
      {ENOBUFS, 3 * socket::kAcceptBackoffMs},
      {ENOMEM, 3 * socket::kAcceptBackoffMs},
      {ECONNABORTED, 0},
      {EINTR, 0},
      {EPROTO, 0},
  };
  for (const Case& c : cases) {
    sim::reset();
    sim::use_virtual_clock(0);
    g_errors.assign(3, c.err);
    g_calls = 0;
    EXPECT_EQ(socket::next_connection(-1, scripted_accept), kConnection);
    EXPECT_EQ(g_calls, 4u);
    EXPECT_EQ(platform::clock::now_ms(), c.waited_ms) << std::strerror(c.err);
  }
  sim::reset();
}

TEST(SocketServer, SetUpLeavesTheFileCreationMaskAlone) {
  std::string dir = (fs::temp_directory_path() / "kw-mask-XXXXXX").string();
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  const auto old_mask = static_cast<mode_t>(::syscall(SYS_umask, 0));  // the most permissive mask
  g_umask_calls = 0;
  const bool started = socket::start(dir);
  const int calls = g_umask_calls.load();
  (void)::syscall(SYS_umask, old_mask);
  ASSERT_TRUE(started);
  EXPECT_EQ(calls, 0);
  struct stat st;
  ASSERT_EQ(::stat((dir + "/keywren.sock").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u) << "owner-only all the same";
  fs::remove_all(dir);  // the server listens on for the rest of the process; nobody connects
}

}  // namespace
}  // namespace keywren::event_tap::test
