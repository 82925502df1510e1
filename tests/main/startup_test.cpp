// Start-up, with the program as a child process in a temporary HOME.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "support/program.hpp"

namespace keywren::test {
namespace {

namespace fs = std::filesystem;

// The tap line that every run without Accessibility permission ends with. kSocketThenTap puts the
// plug-in line before it, for runs that got as far as making the socket.
constexpr const char* kTapLine = "Failed to create Event Tap.  Check accessibility permissions.\n";
// When the socket started, the plug-in link runs and finds no plug-in on this machine.
const std::string kSocketThenTap = std::string("streamdeck: plugin source not found\n") + kTapLine;

// Each test gets a fresh temporary root to use as HOME, with Library/Application Support already
// made, so the program can create its configuration folder; TearDown removes the whole root.
class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    // Short, so that the socket path stays within its limit.
    char tmpl[] = "/tmp/kw-XXXXXX";
    // mkdtemp fills in the X's in place and returns null on failure, which stops the test before
    // root_ is set.
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    // Without this parent chain a run behaves as in AMissingParentFolderIsSilentAndMakesNothing:
    // no socket and no plug-in line.
    fs::create_directories(root_ / "Library/Application Support");
  }
  void TearDown() override { fs::remove_all(root_); }
  // The folder the program is expected to create under HOME; tests look in it for keywren.sock,
  // config.zon and hotkeys_disabled.
  fs::path config_dir() const { return root_ / "Library/Application Support/keywren"; }
  // The environment of a run that ends at the tap (no Accessibility permission).
  std::map<std::string, std::string> without_tap() const {
    // KEYWREN_SIM_FAULTS=no-accessibility makes the run end at the tap, so wait() returns instead
    // of blocking in the run loop.
    return {{"HOME", root_.string()}, {"KEYWREN_SIM_FAULTS", "no-accessibility"}};
  }
  fs::path root_;
};

// With no HOME the child prints one error line and exits with 1. The cases check that colour
// follows CLICOLOR_FORCE and that NO_COLOR overrides it even when its value is empty.
TEST_F(Startup, WithoutHomeOneLevelLineAndStatusOne) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> env;
    const char* line;
  };
  const Case cases[] = {
      {"standard error is not a terminal", {}, "error: NoHomeDir\n"},
      {"CLICOLOR_FORCE colours even a file",
       {{"CLICOLOR_FORCE", "1"}},
       "\x1b[31m\x1b[1merror\x1b[0m\x1b[2m\x1b[1m: \x1b[0mNoHomeDir\n"},
      {"NO_COLOR, even empty, wins", {{"CLICOLOR_FORCE", "1"}, {"NO_COLOR", ""}}, "error: NoHomeDir\n"},
  };
  for (const Case& c : cases) {
    // Each case passes only its own variables, so HOME is absent from the child's environment.
    Program p(KEYWREN_PROGRAM, c.env);
    ASSERT_TRUE(p.started());
    EXPECT_EQ(p.wait(), 1) << c.what;
    EXPECT_EQ(p.stderr_text(), c.line) << c.what;
  }
}

// The socket is made before the tap fails, so it still exists after the run exits with status 0.
TEST_F(Startup, NoTapMeansTheLineAndStatusZeroAfterTheSocketWasMade) {
  Program p(KEYWREN_PROGRAM, without_tap());
  EXPECT_EQ(p.wait(), 0);
  EXPECT_EQ(p.stderr_text(), kSocketThenTap);
  EXPECT_TRUE(fs::is_socket(config_dir() / "keywren.sock"));
}

// This message has no trailing newline, unlike the tap line, and the exact comparison depends on
// that.
TEST_F(Startup, NoRunLoopSourceMeansTheLineWithoutLineFeedAndStatusZero) {
  Program p(KEYWREN_PROGRAM, {{"HOME", root_.string()}, {"KEYWREN_SIM_FAULTS", "no-run-loop-source"}});
  EXPECT_EQ(p.wait(), 0);
  EXPECT_EQ(p.stderr_text(), "streamdeck: plugin source not found\nFailed to create loop source");
}

// A truncated configuration file gives the same output as no file at all: no parse error is
// printed and the status stays 0.
TEST_F(Startup, ABrokenConfigurationIsSilent) {
  fs::create_directories(config_dir());
  std::ofstream(config_dir() / "config.zon") << ".{ .{ .name = ";
  Program p(KEYWREN_PROGRAM, without_tap());
  EXPECT_EQ(p.wait(), 0);
  EXPECT_EQ(p.stderr_text(), kSocketThenTap);
}

TEST_F(Startup, AMissingParentFolderIsSilentAndMakesNothing) {
  // With Library gone, the configuration folder's parent is missing. The program neither creates
  // it nor makes the socket, so only the tap line appears.
  fs::remove_all(root_ / "Library");
  Program p(KEYWREN_PROGRAM, without_tap());
  EXPECT_EQ(p.wait(), 0);
  EXPECT_EQ(p.stderr_text(), kTapLine);
  EXPECT_FALSE(fs::exists(root_ / "Library"));
}

TEST_F(Startup, HomeWithATrailingSlashOrEmpty) {
  {
    Program p(KEYWREN_PROGRAM, {{"HOME", root_.string() + "/"}, {"KEYWREN_SIM_FAULTS", "no-accessibility"}});
    EXPECT_EQ(p.wait(), 0);
    EXPECT_TRUE(fs::is_directory(config_dir()));
  }
  // The folder is cleared between the two runs so that the second run is checked to create it
  // itself.
  fs::remove_all(config_dir());
  {
    // An empty HOME makes the folder relative to the working folder.
    Program p(KEYWREN_PROGRAM, {{"HOME", ""}, {"KEYWREN_SIM_FAULTS", "no-accessibility"}}, root_.string());
    EXPECT_EQ(p.wait(), 0);
    EXPECT_EQ(p.stderr_text(), kSocketThenTap);
    EXPECT_TRUE(fs::is_directory(config_dir()));
  }
}

// The simulated desktop's trace tells what start-up asked of it before the loop ran.
TEST_F(Startup, TheMarkerFileStartsTheDaemonWithTheTapDisabled) {
  // The pass without the marker runs first. Each pass writes its own trace file, so the second
  // pass cannot match lines left by the first.
  for (const bool marker : {false, true}) {
    SCOPED_TRACE(marker ? "with the marker" : "without it");
    fs::create_directories(config_dir());
    // Constructing the ofstream creates an empty file; only the file's existence matters.
    if (marker) std::ofstream{config_dir() / "hotkeys_disabled"};
    const fs::path trace = root_ / (marker ? "with.log" : "without.log");
    // No fault is simulated, so the child reaches its run loop and keeps running until stop().
    Program p(KEYWREN_PROGRAM, {{"HOME", root_.string()}, {"KEYWREN_SIM_TRACE", trace.string()}});
    auto text = [&] {
      std::ifstream in(trace);
      return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Polls the trace until the loop line appears. Before the file exists the ifstream reads
    // nothing and the check returns false.
    ASSERT_TRUE(p.wait_until([&] { return text().find("app loop running") != std::string::npos; }));
    const std::string t = text();
    // Order is checked by offsets in the trace: with the marker, the tap is created, then
    // disabled, and both happen before the loop runs.
    const auto created = t.find("tap created"), disabled = t.find("tap disabled"), loop = t.find("app loop running");
    ASSERT_NE(created, std::string::npos);
    if (marker) {
      EXPECT_TRUE(created < disabled && disabled < loop) << t;
    } else {
      EXPECT_EQ(disabled, std::string::npos) << t;
    }
    EXPECT_TRUE(fs::exists(config_dir() / "hotkeys_disabled") == marker) << "the marker is left as it was";
    // The child is stopped before the marker is removed, so the next pass starts without it.
    p.stop();
    fs::remove(config_dir() / "hotkeys_disabled");
  }
}

}  // namespace
}  // namespace keywren::test
