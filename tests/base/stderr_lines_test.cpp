#include "base/stderr_lines.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <latch>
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
    for (auto& [name, value] : saved_)
      set(name.c_str(), value ? std::optional<const char*>(value->c_str()) : std::nullopt);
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

// Redirects standard error into a pipe drained by a reader thread for the lifetime of the
// object. The pipe is made as small as it goes, so a line longer than its capacity cannot go in
// one piece: the writer waits inside write() for the reader, and any other writer without the
// lock gets its bytes in between.
class CaptureStderr {
 public:
  CaptureStderr() {
    EXPECT_EQ(pipe(fds_), 0);
    EXPECT_GT(fcntl(fds_[1], F_SETPIPE_SZ, 4096), 0);
    saved_ = dup(STDERR_FILENO);
    dup2(fds_[1], STDERR_FILENO);
    close(fds_[1]);
    reader_ = std::thread([this] {
      char buf[4096];
      ssize_t n;
      while ((n = read(fds_[0], buf, sizeof buf)) > 0) out_.append(buf, static_cast<std::size_t>(n));
    });
  }
  std::string finish() {
    dup2(saved_, STDERR_FILENO);  // closes the last write end: the reader sees the end
    close(saved_);
    reader_.join();
    close(fds_[0]);
    return std::move(out_);
  }

 private:
  int fds_[2];
  int saved_;
  std::thread reader_;
  std::string out_;
};

// Each thread writes lines far longer than the pipe holds (and than PIPE_BUF, the most one
// write() keeps together) through each kind of line; every line must come out whole.
TEST(StderrLines, ThreadsNeverInterleaveLongLines) {
  constexpr int kThreads = 8, kLinesEach = 12;
  constexpr std::size_t kBody = 6 * PIPE_BUF + 7;
  Env env(std::nullopt, std::nullopt, std::nullopt);  // a pipe is no terminal: no colour
  CaptureStderr capture;
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &start] {
      const std::string body(kBody, static_cast<char>('a' + t));
      start.arrive_and_wait();
      for (int i = 0; i < kLinesEach; ++i) {
        switch (i % 3) {
          // clang-format off
          case 0: print_line(body); break;
          case 1: print_level(Level::Warning, body); break;
          case 2: print_failure(body, Error::OutOfMemory); break;
            // clang-format on
        }
      }
    });
  for (auto& th : threads) th.join();
  const std::string out = capture.finish();

  // Each line is one body, bare, after "warning: " or before "error.OutOfMemory".
  int per_thread[kThreads] = {};
  std::size_t lines = 0, at = 0;
  while (at < out.size()) {
    const std::size_t nl = out.find('\n', at);
    ASSERT_NE(nl, std::string::npos) << "unfinished last line";
    std::string_view line(out.data() + at, nl - at);
    at = nl + 1;
    ++lines;
    if (line.starts_with("warning: "))
      line.remove_prefix(9);
    else if (line.ends_with("error.OutOfMemory"))
      line.remove_suffix(17);
    ASSERT_EQ(line.size(), kBody) << "line " << lines << " is cut or mixed";
    ASSERT_EQ(line.find_first_not_of(line[0]), std::string_view::npos) << "line " << lines << " mixes threads";
    ASSERT_TRUE(line[0] >= 'a' && line[0] < 'a' + kThreads);
    ++per_thread[line[0] - 'a'];
  }
  EXPECT_EQ(lines, std::size_t{kThreads * kLinesEach});
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(per_thread[t], kLinesEach) << "thread " << t;
}

}  // namespace
}  // namespace keywren::base
