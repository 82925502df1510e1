#include "base/stderr_lines.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace keywren::base {
namespace {

// Sets or clears the colour variables for one case, restoring them afterwards.
class Env {
 public:
  Env(std::optional<const char*> no_color, std::optional<const char*> force, std::optional<const char*> term) {
    save("NO_COLOR");
    save("CLICOLOR_FORCE");
    save("TERM");
    set("NO_COLOR", no_color);
    set("CLICOLOR_FORCE", force);
    set("TERM", term);
  }
  ~Env() {
    for (auto& [name, value] : saved_) set(name.c_str(), value ? std::optional<const char*>(value->c_str()) : std::nullopt);
  }

 private:
  void save(const char* name) {
    const char* v = std::getenv(name);
    saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
  }
  static void set(const char* name, std::optional<const char*> value) {
    if (value)
      setenv(name, *value, 1);
    else
      unsetenv(name);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

enum class Target { File, Pty };

TEST(Colour, Rule) {
  struct Case {
    const char* what;
    std::optional<const char*> no_color, force, term;
    Target target;
    bool want;
  };
  const Case cases[] = {
      {"terminal, nothing set", {}, {}, "xterm", Target::Pty, true},
      {"terminal, TERM unset", {}, {}, {}, Target::Pty, true},
      {"NO_COLOR empty on a terminal", "", {}, "xterm", Target::Pty, false},
      {"NO_COLOR beats CLICOLOR_FORCE", "1", "1", "xterm", Target::Pty, false},
      {"CLICOLOR_FORCE into a file", {}, "", {}, Target::File, true},
      {"file, nothing set", {}, {}, "xterm", Target::File, false},
      {"TERM=dumb on a pseudo-terminal", {}, {}, "dumb", Target::Pty, false},
      {"TERM=dumb but forced", {}, "1", "dumb", Target::Pty, true},
  };
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  for (const Case& c : cases) {
    Env env(c.no_color, c.force, c.term);
    int fd = c.target == Target::Pty ? slave : fileno(file);
    EXPECT_EQ(colour_enabled(fd), c.want) << c.what;
  }
  std::fclose(file);
  close(slave);
  close(master);
}

TEST(LevelLine, Bytes) {
  EXPECT_EQ(level_line(Level::Error, "NoHomeDir", false), "error: NoHomeDir\n");
  EXPECT_EQ(level_line(Level::Warning, "skipped 1 row", false), "warning: skipped 1 row\n");
  EXPECT_EQ(level_line(Level::Error, "NoHomeDir", true),
            "\x1b[31m\x1b[1merror\x1b[0m\x1b[2m\x1b[1m: \x1b[0mNoHomeDir\n");
  EXPECT_EQ(level_line(Level::Warning, "w", true), "\x1b[33m\x1b[1mwarning\x1b[0m\x1b[2m\x1b[1m: \x1b[0mw\n");
}

TEST(FailureLine, Bytes) {
  EXPECT_EQ(failure_line("hotkey command failed: ", Error::SendFailed), "hotkey command failed: error.SendFailed\n");
  EXPECT_EQ(failure_line("socket listen failed: ", Error::AccessDenied), "socket listen failed: error.AccessDenied\n");
}

// Redirects standard error into a pipe for the lifetime of the object.
class CaptureStderr {
 public:
  CaptureStderr() {
    EXPECT_EQ(pipe(fds_), 0);
    saved_ = dup(STDERR_FILENO);
    dup2(fds_[1], STDERR_FILENO);
    close(fds_[1]);
  }
  std::string finish() {
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds_[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    close(fds_[0]);
    return out;
  }

 private:
  int fds_[2];
  int saved_;
};

TEST(StderrLines, ThreadsNeverInterleaveLines) {
  Env env(std::nullopt, std::nullopt, std::nullopt);
  CaptureStderr capture;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([t] {
      std::string text(200, static_cast<char>('a' + t));
      for (int i = 0; i < 20; ++i) print_line(text);
    });
  for (auto& th : threads) th.join();
  print_failure("multitap failed: ", Error::OutOfMemory);
  print_level(Level::Error, "NoHomeDir");  // a pipe is no terminal: no colour
  std::string out = capture.finish();

  std::size_t lines = 0, at = 0;
  while (at < out.size()) {
    std::size_t nl = out.find('\n', at);
    ASSERT_NE(nl, std::string::npos);
    std::string line = out.substr(at, nl - at);
    if (lines < 160) {
      ASSERT_EQ(line.size(), 200u);
      EXPECT_EQ(line.find_first_not_of(line[0]), std::string::npos) << "interleaved line " << lines;
    }
    ++lines;
    at = nl + 1;
  }
  EXPECT_EQ(lines, 162u);
  EXPECT_TRUE(out.ends_with("multitap failed: error.OutOfMemory\nerror: NoHomeDir\n"));
}

}  // namespace
}  // namespace keywren::base
