#pragma once
// The keywren program as a child process in a temporary HOME, and a client of its control
// socket. The program's path comes from the build (KEYWREN_PROGRAM).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace keywren::event_tap::test {

namespace fs = std::filesystem;

// Generous: the program builds its tables at start, under sanitizers, on a shared machine.
inline constexpr auto kStartBound = std::chrono::seconds(60);
inline constexpr int kReplyBoundMs = 60'000;

inline constexpr std::string_view kSocketTail = "/Library/Application Support/keywren/keywren.sock";

// A connected client socket, or -1.
inline int connect_to(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) {
    ::close(fd);
    return -1;
  }
  std::memcpy(addr.sun_path, path.data(), path.size());
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

inline bool send_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Everything until the server closes; nothing when it has not closed within the bound.
inline std::optional<std::string> read_to_end(int fd, int bound_ms = kReplyBoundMs) {
  std::string out;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(bound_ms);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return std::nullopt;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buf[8192];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == ECONNRESET) return out;
    if (n <= 0) return out;
    out.append(buf, static_cast<std::size_t>(n));
  }
}

// One request on a connection of its own: sends the bytes, ends the sending side when asked,
// and returns the reply ("" when the server closed without one).
inline std::optional<std::string> request(const std::string& socket_path, std::string_view bytes,
                                          bool end_stream = true) {
  const int fd = connect_to(socket_path);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> reply;
  if (send_all(fd, bytes)) {
    if (end_stream) ::shutdown(fd, SHUT_WR);
    reply = read_to_end(fd);
  }
  ::close(fd);
  return reply;
}

inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_file(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

struct DaemonOptions {
  // The length of the socket path; the HOME's name is padded to reach it. Unset: a short HOME.
  std::optional<std::size_t> socket_path_length;
  bool make_parent = true;        // HOME/Library/Application Support
  std::string config_json;        // written to the configuration folder when not empty
  std::string faults;             // KEYWREN_SIM_FAULTS
  std::optional<mode_t> umask;    // the child's file-creation mask
  bool socket_is_folder = false;  // a non-empty folder stands where the socket goes
  bool old_socket_file = false;   // a file left where the socket goes
  bool trace = false;             // the simulated desktop traces into trace_path()
};

// A temporary root holding HOME and the program's standard error; the program is killed and
// the tree removed at the end.
class Daemon {
 public:
  explicit Daemon(const DaemonOptions& options = {}) {
    std::string tmpl = (fs::temp_directory_path() / "kw-sock-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return;
    root_ = tmpl;
    std::string home = root_.string() + "/h";
    if (options.socket_path_length) {
      const std::size_t want = *options.socket_path_length - kSocketTail.size();
      if (want > home.size()) home.append(want - home.size(), 'h');
    }
    home_ = home;
    fs::create_directories(home_);
    config_dir_ = home_ / "Library/Application Support/keywren";
    socket_path_ = (config_dir_ / "keywren.sock").string();
    if (options.make_parent) fs::create_directories(config_dir_.parent_path());
    if (!options.config_json.empty() || options.socket_is_folder || options.old_socket_file)
      fs::create_directories(config_dir_);
    if (options.old_socket_file) write_file(socket_path_, "old");
    if (!options.config_json.empty()) write_file(config_dir_ / "config.json", options.config_json);
    if (options.socket_is_folder) {
      fs::create_directories(socket_path_);
      write_file(fs::path(socket_path_) / "keep", "x");
    }
    spawn(options);
  }

  ~Daemon() {
    stop();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  Daemon(const Daemon&) = delete;
  Daemon& operator=(const Daemon&) = delete;

  // True once the socket accepts a connection (the connection is closed without a request).
  bool wait_for_socket() {
    const auto deadline = std::chrono::steady_clock::now() + kStartBound;
    while (std::chrono::steady_clock::now() < deadline) {
      if (!running()) return false;
      const int fd = connect_to(socket_path_);
      if (fd >= 0) {
        ::close(fd);
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // The exit status once the program ended by itself within the start bound.
  std::optional<int> wait_for_exit() {
    const auto deadline = std::chrono::steady_clock::now() + kStartBound;
    while (std::chrono::steady_clock::now() < deadline) {
      if (!running()) return exit_status_;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
  }

  bool running() {
    if (pid_ <= 0) return false;
    int status = 0;
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == 0) return true;
    if (r == pid_) exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    pid_ = -1;
    return false;
  }

  void stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      int status = 0;
      ::waitpid(pid_, &status, 0);
      pid_ = -1;
    }
  }

  std::optional<std::string> request(std::string_view bytes, bool end_stream = true) const {
    return test::request(socket_path_, bytes, end_stream);
  }

  std::string stderr_text() const { return read_file(root_ / "stderr"); }
  // What the simulated desktop was asked to do, with DaemonOptions::trace.
  fs::path trace_path() const { return root_ / "trace"; }
  std::string trace_text() const { return read_file(trace_path()); }

  const fs::path& root() const { return root_; }
  const fs::path& home() const { return home_; }
  const fs::path& config_dir() const { return config_dir_; }
  const std::string& socket_path() const { return socket_path_; }
  pid_t pid() const { return pid_; }

 private:
  void spawn(const DaemonOptions& options) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string_view var = *e;
      if (var.starts_with("HOME=") || var.starts_with("KEYWREN_SIM_")) continue;
      env.emplace_back(var);
    }
    env.push_back("HOME=" + home_.string());
    if (!options.faults.empty()) env.push_back("KEYWREN_SIM_FAULTS=" + options.faults);
    if (options.trace) env.push_back("KEYWREN_SIM_TRACE=" + trace_path().string());
    std::vector<char*> envp;
    for (auto& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);

    const std::string err = (root_ / "stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string program = KEYWREN_PROGRAM;
    char* argv[] = {program.data(), nullptr};
    const mode_t saved = options.umask ? ::umask(*options.umask) : 0;
    if (::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
    if (options.umask) ::umask(saved);
    posix_spawn_file_actions_destroy(&actions);
  }

  fs::path root_;
  fs::path home_;
  fs::path config_dir_;
  std::string socket_path_;
  pid_t pid_ = -1;
  std::optional<int> exit_status_;
};

}  // namespace keywren::event_tap::test
