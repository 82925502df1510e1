// Start-up's side of the control socket, against the running program: when there is a socket,
// and what is said when there is none. Without the Accessibility permission the program ends
// right after the socket set-up, with one line; that marks the end of start-up in the cases
// where no socket shows it.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/daemon_fixture.hpp"

namespace keywren::event_tap::test {
namespace {

constexpr std::string_view kNoTapLine = "Failed to create Event Tap.  Check accessibility permissions.\n";
constexpr std::string_view kNoPluginSourceLine = "streamdeck: plugin source not found\n";

TEST(SocketStartUp, APathOfTheLongestLengthIsListenedOn) {
  Daemon daemon(DaemonOptions{.socket_path_length = 104, .old_socket_file = true});
  ASSERT_EQ(daemon.socket_path().size(), 104u);
  ASSERT_TRUE(daemon.wait_for_socket()) << daemon.stderr_text();
  EXPECT_EQ(daemon.request("RUN nothing\n"), "ERR unknown\n");
  // The plug-in link follows the server thread's start; here the bundle is missing.
  EXPECT_EQ(daemon.stderr_text(), kNoPluginSourceLine);
}

TEST(SocketStartUp, ALongerPathGivesNoSocketAndNoMessage) {
  // An old socket file is removed all the same.
  Daemon daemon(DaemonOptions{.socket_path_length = 105, .faults = "no-accessibility", .old_socket_file = true});
  EXPECT_EQ(daemon.wait_for_exit(), 0);
  EXPECT_EQ(daemon.stderr_text(), kNoTapLine);
  EXPECT_EQ(daemon.socket_path().size(), 105u);
  EXPECT_TRUE(fs::is_directory(daemon.config_dir()));
  EXPECT_FALSE(fs::exists(fs::symlink_status(daemon.socket_path())));
}

TEST(SocketStartUp, AMissingParentFolderGivesNoSocketNoLinkAndNoMessage) {
  Daemon daemon(DaemonOptions{.make_parent = false, .faults = "no-accessibility"});
  EXPECT_EQ(daemon.wait_for_exit(), 0);
  EXPECT_EQ(daemon.stderr_text(), kNoTapLine);
  EXPECT_FALSE(fs::exists(daemon.config_dir()));
  EXPECT_FALSE(fs::exists(daemon.home() / "Library/Application Support/com.elgato.StreamDeck"));
}

TEST(SocketStartUp, AFailedListenIsReportedAndNoLinkIsMade) {
  Daemon daemon(DaemonOptions{.faults = "no-accessibility", .socket_is_folder = true});
  EXPECT_EQ(daemon.wait_for_exit(), 0);
  const std::string err = daemon.stderr_text();
  // A folder where the socket goes is in the way of the address.
  EXPECT_TRUE(err.starts_with("socket listen failed: error.AddressInUse\n")) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
  EXPECT_TRUE(err.ends_with(kNoTapLine)) << err;
}

}  // namespace
}  // namespace keywren::event_tap::test
