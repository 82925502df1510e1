// The keywren program's simulated-desktop trace (KEYWREN_SIM_TRACE), run as a subprocess in a
// temporary HOME. Without the Accessibility permission the program ends by itself after
// start-up, so each run is one whole start-up.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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

std::vector<std::string> lines_of_file(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return split_lines(text.str());
}

// The permission bits, or -1 when the file cannot be looked at.
int mode_of(const fs::path& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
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
  // `without_fowner`: as root, but without root's right to change the mode of another user's
  // file, so such a file stays another user's.
  Run run(std::optional<std::string> trace, bool without_fowner = false) {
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
    std::string program = KEYWREN_PROGRAM;
    char* argv[] = {program.data(), nullptr};
    const pid_t pid = ::fork();
    if (pid == 0) {  // only calls that are safe in a child of a threaded process
      const int in = ::open("/dev/null", O_RDONLY);
      if (::dup2(pipe_fds[1], 2) < 0 || in < 0 || ::dup2(in, 0) < 0) ::_exit(126);
      if (without_fowner && ::prctl(PR_CAPBSET_DROP, CAP_FOWNER, 0, 0, 0) != 0) ::_exit(125);
      ::execve(program.c_str(), argv, envp.data());
      ::_exit(127);
    }
    ::close(pipe_fds[1]);
    Run out;
    if (pid < 0) {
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
  EXPECT_EQ(mode_of(file), 0600);

  const auto lines = lines_of_file(file);
  int registered = 0, refused_taps = 0;
  for (const auto& line : lines) {
    EXPECT_TRUE(stamped(line)) << line;
    if (line.ends_with(" hotkey register id=1 keycode=36 modifiers=0x1900")) ++registered;
    if (line.ends_with(" tap creation failed: no Accessibility permission")) ++refused_taps;
  }
  EXPECT_EQ(registered, 2) << "one per run: the second run appended";
  EXPECT_EQ(refused_taps, 2);
}

// A file that was there already is made private too, and keeps what it held.
TEST_F(ProgramTrace, AFileThatWasThereIsMadePrivate) {
  const fs::path file = home_ / "trace.log";
  std::ofstream(file) << "earlier\n";
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  EXPECT_EQ(run(file.string()).status, 0);
  EXPECT_EQ(mode_of(file), 0600);
  const auto lines = lines_of_file(file);
  ASSERT_GT(lines.size(), 1u);
  EXPECT_EQ(lines[0], "earlier");
}

// What cannot be made readable by its owner alone gets no trace, and that is said once.
TEST_F(ProgramTrace, WhatCannotBeMadePrivateGetsNothing) {
  const fs::path file = home_ / "trace.log";
  const std::string refused = "sim: trace file " + file.string() + " cannot be made private: ";

  {
    SCOPED_TRACE("a named pipe");
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    const int reader = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const Run r = run(file.string());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(split_lines(r.err), (std::vector<std::string>{refused + "not a plain file", kNoPluginLine, kNoTapLine}));
    char c;
    EXPECT_EQ(::read(reader, &c, 1), 0) << "nothing was written to it";
    ::close(reader);
    fs::remove(file);
  }

  SCOPED_TRACE("another user's file");
  if (::geteuid() != 0) GTEST_SKIP() << "only root can make a file of another user";
  std::ofstream(file).flush();
  ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
  const Run r = run(file.string(), true);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(split_lines(r.err),
            (std::vector<std::string>{refused + std::strerror(EPERM), kNoPluginLine, kNoTapLine}));
  EXPECT_EQ(mode_of(file), 0666);
  EXPECT_TRUE(lines_of_file(file).empty());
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
