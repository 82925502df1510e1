// Start-up, with the program as a child process in a temporary HOME.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "support/program.hpp"

namespace keywren::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTapLine = "Failed to create Event Tap.  Check accessibility permissions.\n";

class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(::testing::TempDir()) / ("startup-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "Library/Application Support");
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path config_dir() const { return root_ / "Library/Application Support/keywren"; }
  // The environment of a run that ends at the tap (no Accessibility permission).
  std::map<std::string, std::string> without_tap() const {
    return {{"HOME", root_.string()}, {"KEYWREN_SIM_FAULTS", "no-accessibility"}};
  }
  fs::path root_;
};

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
    Program p(KEYWREN_PROGRAM, c.env);
    ASSERT_TRUE(p.started());
    EXPECT_EQ(p.wait(), 1) << c.what;
    EXPECT_EQ(p.stderr_text(), c.line) << c.what;
  }
}

TEST_F(Startup, NoTapMeansTheLineAndStatusZeroAfterTheFolderWasMade) {
  Program p(KEYWREN_PROGRAM, without_tap());
  EXPECT_EQ(p.wait(), 0);
  EXPECT_EQ(p.stderr_text(), kTapLine);
  EXPECT_TRUE(fs::is_directory(config_dir()));
}

TEST_F(Startup, NoRunLoopSourceMeansTheLineWithoutLineFeedAndStatusZero) {
  Program p(KEYWREN_PROGRAM, {{"HOME", root_.string()}, {"KEYWREN_SIM_FAULTS", "no-run-loop-source"}});
  EXPECT_EQ(p.wait(), 0);
  EXPECT_EQ(p.stderr_text(), "Failed to create loop source");
}

TEST_F(Startup, ABrokenConfigurationIsSilent) {
  fs::create_directories(config_dir());
  std::ofstream(config_dir() / "config.zon") << ".{ .{ .name = ";
  Program p(KEYWREN_PROGRAM, without_tap());
  EXPECT_EQ(p.wait(), 0);
  EXPECT_EQ(p.stderr_text(), kTapLine);
}

TEST_F(Startup, AMissingParentFolderIsSilentAndMakesNothing) {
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
  fs::remove_all(config_dir());
  {
    // An empty HOME makes the folder relative to the working folder.
    Program p(KEYWREN_PROGRAM, {{"HOME", ""}, {"KEYWREN_SIM_FAULTS", "no-accessibility"}}, root_.string());
    EXPECT_EQ(p.wait(), 0);
    EXPECT_EQ(p.stderr_text(), kTapLine);
    EXPECT_TRUE(fs::is_directory(config_dir()));
  }
}

}  // namespace
}  // namespace keywren::test
