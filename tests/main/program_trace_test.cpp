// The keywren program's simulated-desktop trace (KEYWREN_SIM_TRACE), run as a subprocess in a
// temporary HOME. Without the Accessibility permission the program ends by itself after
// start-up, so each run is one whole start-up.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kNoTapLine = "Failed to create Event Tap.  Check accessibility permissions.";
// The socket starts, then the plug-in link finds no plug-in on this machine.
constexpr const char* kNoPluginLine = "streamdeck: plugin source not found";

// "YYYY-MM-DD hh:mm:ss.mmm " and some text.
bool stamped(std::string_view line) {
  constexpr std::string_view shape = "0000-00-00 00:00:00.000 ";
  if (line.size() <= shape.size()) return false;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const bool digit = line[i] >= '0' && line[i] <= '9';
    if (shape[i] == '0' ? !digit : line[i] != shape[i]) return false;
  }
  return true;
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

class ProgramTrace : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "keywren-trace-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    home_ = tmpl;
    fs::create_directories(home_ / "Library/Application Support");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(home_, ec);
  }

  struct Run {
    int status = -1;
    std::string err;
  };

  // Runs the program to its end with HOME and the desktop's settings set; captures stderr.
  Run run(std::optional<std::string> trace) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      std::string_view v(*e);
      if (v.starts_with("HOME=") || v.starts_with("KEYWREN_SIM_")) continue;
      env.emplace_back(v);
    }
    env.push_back("HOME=" + home_.string());
    env.push_back("KEYWREN_SIM_FAULTS=no-accessibility");
    if (trace) env.push_back("KEYWREN_SIM_TRACE=" + *trace);
    std::vector<char*> envp;
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);

    int pipe_fds[2];
    EXPECT_EQ(::pipe2(pipe_fds, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::string program = KEYWREN_PROGRAM;
    char* argv[] = {program.data(), nullptr};
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    Run out;
    if (rc != 0) {
      ::close(pipe_fds[0]);
      ADD_FAILURE() << "cannot start " << program;
      return out;
    }
    char buf[4096];
    for (ssize_t n; (n = ::read(pipe_fds[0], buf, sizeof buf)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      out.err.append(buf, static_cast<std::size_t>(n));
    }
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
  }

  fs::path home_;
};

TEST_F(ProgramTrace, NoTraceUnlessAsked) {
  const Run r = run(std::nullopt);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(split_lines(r.err), (std::vector<std::string>{kNoPluginLine, kNoTapLine}));
}

// Standard error gets the trace only when asked, each line after "sim: "; the daemon's own
// lines stay as they are.
TEST_F(ProgramTrace, StandardErrorLinesCarryTheirPrefix) {
  const Run r = run("stderr");
  EXPECT_EQ(r.status, 0);
  const auto lines = split_lines(r.err);
  ASSERT_FALSE(lines.empty());
  std::vector<std::string> own;
  for (const auto& line : lines)
    if (!line.starts_with("sim: ")) own.push_back(line);
  EXPECT_EQ(own, (std::vector<std::string>{kNoPluginLine, kNoTapLine}));
  EXPECT_NE(r.err.find("sim: hotkey register id=1 keycode=36 modifiers=0x1900\n"), std::string::npos);
  EXPECT_NE(r.err.find("sim: tap creation failed: no Accessibility permission\n"), std::string::npos);
}

// A file is appended to, one timestamped line each, and only its owner may read it: posted
// keys spell what the typed-text hotkeys type.
TEST_F(ProgramTrace, AFileIsAppendedToAndPrivate) {
  const fs::path file = home_ / "trace.log";
  for (int i = 0; i < 2; ++i) {
    const Run r = run(file.string());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(split_lines(r.err), (std::vector<std::string>{kNoPluginLine, kNoTapLine}))
        << "nothing of the trace on stderr";
  }
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  const auto lines = split_lines(text.str());
  int registered = 0, refused_taps = 0;
  for (const auto& line : lines) {
    EXPECT_TRUE(stamped(line)) << line;
    if (line.ends_with(" hotkey register id=1 keycode=36 modifiers=0x1900")) ++registered;
    if (line.ends_with(" tap creation failed: no Accessibility permission")) ++refused_taps;
  }
  EXPECT_EQ(registered, 2) << "one per run: the second run appended";
  EXPECT_EQ(refused_taps, 2);
}

TEST_F(ProgramTrace, AFileThatCannotBeOpenedIsSaidOnce) {
  const Run r = run((home_ / "missing-folder" / "trace.log").string());
  EXPECT_EQ(r.status, 0);
  const auto lines = split_lines(r.err);
  ASSERT_EQ(lines.size(), 3u) << r.err;
  EXPECT_TRUE(lines[0].starts_with("sim: trace file ")) << lines[0];
  EXPECT_EQ(lines[1], kNoPluginLine);
  EXPECT_EQ(lines[2], kNoTapLine);
}

}  // namespace
