// The secret store of the simulated desktop: one file of mode 0600 per name inside a folder of
// mode 0700, written through a temporary file and a rename so a reader never sees half a value.
#include "platform/secret_store.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/fd.hpp"
#include "base/path.hpp"
#include "platform/sim/desktop.hpp"

namespace keywren::platform::secrets {
namespace {

Result<std::string> folder() {
  {
    std::lock_guard lock(desktop().mu);
    if (!desktop().secret_dir.empty()) return desktop().secret_dir;
  }
  const char* home = std::getenv("HOME");
  if (!home || !*home) return fail(Error::NoHomeDir);
  return base::join_path({home, ".local/share/keywren/secrets"});
}

// Creates every missing folder of the path; the last one with mode 0700.
Result<void> make_folder(const std::string& path) {
  for (std::size_t i = 1; i <= path.size(); ++i) {
    if (i != path.size() && path[i] != '/') continue;
    std::string part = path.substr(0, i);
    if (::mkdir(part.c_str(), i == path.size() ? 0700 : 0755) != 0 && errno != EEXIST)
      return fail(error_from_errno(errno));
  }
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return fail(error_from_errno(errno));
  if (!S_ISDIR(st.st_mode)) return fail(Error::NotDir);
  return {};
}

Result<std::string> path_of(std::string_view name) {
  if (!base::is_single_file_name(name) || name.starts_with(".")) return fail(Error::InvalidCharacter);
  auto dir = folder();
  if (!dir) return fail(dir.error());
  return base::join_path({*dir, name});
}

}  // namespace

Result<std::string> read(std::string_view name) {
  auto path = path_of(name);
  if (!path) return fail(path.error());
  // Without blocking: a named pipe or a device in the value's place must not hold the caller.
  const base::UniqueFd fd(::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  if (!fd.valid()) {
    // A link (refused by O_NOFOLLOW) or a socket: something other than a stored value.
    if (errno == ELOOP || errno == ENXIO) return fail(Error::WrongType);
    return fail(error_from_errno(errno));
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return fail(error_from_errno(errno));
  if (!S_ISREG(st.st_mode)) return fail(Error::WrongType);
  // Nothing is read of a value past the bound: a huge file would hold the caller meanwhile.
  if (st.st_size > static_cast<off_t>(kMaxValueBytes)) return fail(Error::FileTooBig);
  // Read straight into storage sized for the largest value, one byte more to see the end, so
  // no buffer or outgrown block keeps a copy of the value. More than any short-string buffer,
  // so the value lives in its own block and moving the string only hands it over.
  std::string out(kMaxValueBytes + 1, '\0');
  std::size_t len = 0;
  for (;;) {
    if (len == out.size()) {  // the file grew past the bound since fstat
      explicit_bzero(out.data(), out.size());
      return fail(Error::FileTooBig);
    }
    const ssize_t n = ::read(fd.get(), out.data() + len, out.size() - len);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      explicit_bzero(out.data(), out.size());
      return fail(error_from_errno(err));
    }
    if (n == 0) break;
    len += static_cast<std::size_t>(n);
  }
  out.resize(len);  // shrinking keeps the block; the bytes past `len` were never written
  return out;
}

Result<void> write(std::string_view name, std::string_view value) {
  auto path = path_of(name);
  if (!path) return fail(path.error());
  auto dir = folder();
  if (auto made = make_folder(*dir); !made) return made;
  std::string tmp = *path + ".tmp" + std::to_string(::getpid());
  base::UniqueFd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd.valid()) return fail(error_from_errno(errno));
  ::fchmod(fd.get(), 0600);  // whatever the file-creation mask
  std::size_t done = 0;
  while (done < value.size()) {
    ssize_t n = ::write(fd.get(), value.data() + done, value.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      fd.reset();
      ::unlink(tmp.c_str());
      return fail(error_from_errno(err));
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd.get()) != 0 || fd.close() != 0) {
    fd.reset();
    ::unlink(tmp.c_str());
    return fail(Error::WriteFailed);
  }
  if (::rename(tmp.c_str(), path->c_str()) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return fail(error_from_errno(err));
  }
  return {};
}

Result<void> remove(std::string_view name) {
  auto path = path_of(name);
  if (!path) return fail(path.error());
  if (::unlink(path->c_str()) != 0) return fail(error_from_errno(errno));
  return {};
}

}  // namespace keywren::platform::secrets
