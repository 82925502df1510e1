// Export of the built-in list and opening the configuration file.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "base/fd.hpp"
#include "config/config_files.hpp"
#include "config/default_hotkeys.hpp"
#include "config/export_writer.hpp"
#include "config/path_buffer.hpp"

extern char** environ;

namespace keywren::config {
namespace {

// Collects the writer's small pieces and hands them to the file in large writes.
class FileOutput {
 public:
  explicit FileOutput(int fd) noexcept : fd_(fd) {}

  Output output() noexcept { return Output{this, &FileOutput::write}; }

  Error flush() noexcept {
    std::size_t done = 0;
    while (done < len_) {
      const ssize_t n = ::write(fd_, buf_ + done, len_ - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        return error_from_errno(errno);
      }
      done += static_cast<std::size_t>(n);
    }
    len_ = 0;
    return Error::None;
  }

 private:
  static Error write(void* context, std::string_view bytes) noexcept {
    auto* self = static_cast<FileOutput*>(context);
    while (!bytes.empty()) {
      if (self->len_ == sizeof self->buf_)
        if (Error e = self->flush(); e != Error::None) return e;
      const std::size_t n = std::min(bytes.size(), sizeof self->buf_ - self->len_);
      std::memcpy(self->buf_ + self->len_, bytes.data(), n);
      self->len_ += n;
      bytes.remove_prefix(n);
    }
    return Error::None;
  }

  int fd_;
  std::size_t len_ = 0;
  char buf_[16 << 10];
};

// Opened for writing without waiting on a FIFO (no reader: ENXIO) and refused unless it is
// a regular file, so an export never blocks the menu or writes into a device.
Error check_regular(int fd) noexcept {
  struct stat st;
  if (::fstat(fd, &st) != 0) return error_from_errno(errno);
  if (S_ISDIR(st.st_mode)) return Error::IsDir;
  if (!S_ISREG(st.st_mode)) return Error::Unexpected;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return Error::None;
}

std::mutex& export_lock() noexcept {
  static std::mutex m;
  return m;
}

}  // namespace

Error export_config(bool json, const ConfigPaths& paths) noexcept {
  const detail::PathBuffer dir_path(paths.dir);
  if (!dir_path.fits) return Error::NameTooLong;
  const char* plain = json ? "config.json" : "config.zon";
  const char* fallback = json ? "config_default.json" : "config_default.zon";

  const std::lock_guard<std::mutex> serialized(export_lock());
  if (::mkdir(dir_path.text, 0777) != 0 && errno != EEXIST) return error_from_errno(errno);
  const base::UniqueFd dir(::open(dir_path.text, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid()) return error_from_errno(errno);

  // Any entry of the plain name (a link is followed) sends the export to the other name.
  struct stat st;
  base::UniqueFd file;
  if (::fstatat(dir.get(), plain, &st, 0) != 0) {
    // Exclusive: a file that appeared since the check (or a dangling link) is left alone.
    file.reset(::openat(dir.get(), plain, O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, 0666));
    if (!file.valid() && errno != EEXIST) return error_from_errno(errno);
  }
  if (!file.valid()) {
    file.reset(::openat(dir.get(), fallback, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
    if (!file.valid()) return error_from_errno(errno);
  }
  if (Error e = check_regular(file.get()); e != Error::None) return e;

  FileOutput out(file.get());
  const Output o = out.output();
  Error e = json ? write_json_export(default_hotkeys(), o) : write_zon_export(default_hotkeys(), o);
  // After a failed write nothing more is written: the file keeps the text so far.
  if (e == Error::None) e = out.flush();
  if (file.close() != 0 && e == Error::None) e = error_from_errno(errno);
  return e;
}

Error open_config(const ConfigPaths& paths) noexcept {
  const detail::PathBuffer zon(paths.zon);
  const detail::PathBuffer json(paths.json);
  struct stat st;
  const detail::PathBuffer& chosen = zon.fits && ::stat(zon.text, &st) == 0 ? zon : json;
  if (!chosen.fits) return Error::NameTooLong;

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return Error::SystemResources;
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  char open_name[] = "open";
  char* argv[] = {open_name, const_cast<char*>(chosen.text), nullptr};
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, "open", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return error_from_errno(rc);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return Error::None;
}

}  // namespace keywren::config
