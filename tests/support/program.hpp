#pragma once
// Runs the keywren program as a child process with an environment of the test's choosing, and
// collects its standard error and exit status. Every wait is bounded only so that a broken
// program cannot hang the suite; no result depends on how fast the machine is.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace keywren::test {

class Program {
 public:
  // `env`: the whole environment of the child (nothing is inherited); `cwd`: its folder.
  Program(const std::string& path, const std::map<std::string, std::string>& env, const std::string& cwd = "/") {
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    std::vector<std::string> entries;
    for (const auto& [k, v] : env) entries.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (auto& e : entries) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string arg0 = path;
    char* argv[] = {arg0.data(), nullptr};
    if (::posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    err_fd_ = pipe_fds[0];
  }
  ~Program() {
    if (pid_ > 0 && !status_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (err_fd_ >= 0) ::close(err_fd_);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool started() const { return pid_ > 0; }
  int pid() const { return pid_; }

  // Waits for the child to end; its exit status, or nothing when it was killed by a signal or
  // did not end within the bound.
  std::optional<int> wait(std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!status_) {
      read_some(10);
      int st = 0;
      const pid_t r = ::waitpid(pid_, &st, WNOHANG);
      if (r == pid_) {
        status_ = st;
        break;
      }
      if (std::chrono::steady_clock::now() > end) return std::nullopt;
    }
    while (read_some(0)) {
    }
    if (!WIFEXITED(*status_)) return std::nullopt;
    return WEXITSTATUS(*status_);
  }

  // Ends a child that is still running.
  void stop() {
    if (pid_ > 0 && !status_) ::kill(pid_, SIGTERM);
    (void)wait();
  }

  // Standard error so far.
  const std::string& stderr_text() {
    while (read_some(0)) {
    }
    return err_;
  }

  // Waits until `pred()` holds, reading standard error meanwhile; false after the bound or
  // when the child ended first.
  template <class Pred>
  bool wait_until(Pred pred, std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
      int st = 0;
      if (!status_ && ::waitpid(pid_, &st, WNOHANG) == pid_) status_ = st;
      if (status_ || std::chrono::steady_clock::now() > end) return pred();
      read_some(5);
    }
    return true;
  }

 private:
  // Reads what is there (waiting up to `ms`); true when something was read.
  bool read_some(int ms) {
    if (err_fd_ < 0) return false;
    pollfd p{err_fd_, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) return false;
    char buf[4096];
    const ssize_t n = ::read(err_fd_, buf, sizeof buf);
    if (n <= 0) return false;
    err_.append(buf, static_cast<std::size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int err_fd_ = -1;
  std::string err_;
  std::optional<int> status_;
};

}  // namespace keywren::test
