// Configuration import: choose the file, read it whole, hand the text to its reader.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/fd.hpp"
#include "base/path.hpp"
#include "config/config_files.hpp"
#include "config/default_hotkeys.hpp"
#include "config/hotkey_json.hpp"
#include "config/hotkey_zon.hpp"
#include "config/path_buffer.hpp"

namespace keywren::config {
namespace {

struct HeapText {
  char* data = nullptr;
  std::size_t size = 0;
  ~HeapText() { std::free(data); }
};

// The whole file into a heap buffer, with a zero byte after it. `hint` is the size fstat
// gave; the file may still grow or shrink while it is read.
Error read_whole(int fd, std::size_t hint, HeapText& out) noexcept {
  std::size_t cap = hint + 1;
  out.data = static_cast<char*>(std::malloc(cap + 1));
  if (!out.data) return Error::OutOfMemory;
  for (;;) {
    if (out.size == cap) {
      if (cap > kMaxConfigBytes) return Error::FileTooBig;
      const std::size_t grown = cap * 2 < kMaxConfigBytes + 1 ? cap * 2 : kMaxConfigBytes + 1;
      char* bigger = static_cast<char*>(std::realloc(out.data, grown + 1));
      if (!bigger) return Error::OutOfMemory;
      out.data = bigger;
      cap = grown;
    }
    const ssize_t n = ::read(fd, out.data + out.size, cap - out.size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return error_from_errno(errno);
    }
    if (n == 0) break;
    out.size += static_cast<std::size_t>(n);
  }
  if (out.size > kMaxConfigBytes) return Error::FileTooBig;
  out.data[out.size] = '\0';
  return Error::None;
}

}  // namespace

Result<ConfigPaths> make_config_paths(base::Arena& arena, std::string_view home) noexcept {
  ConfigPaths p;
  auto dir = base::join_path(arena, {home, "Library/Application Support/keywren"});
  if (!dir) return fail(dir.error());
  auto zon = base::join_path(arena, {*dir, "config.zon"});
  if (!zon) return fail(zon.error());
  auto json = base::join_path(arena, {*dir, "config.json"});
  if (!json) return fail(json.error());
  p.dir = *dir;
  p.zon = *zon;
  p.json = *json;
  return p;
}

Result<std::span<const Hotkey>> import_config(base::Arena& arena, const ConfigPaths& paths) noexcept {
  const detail::PathBuffer dir_path(paths.dir);
  if (!dir_path.fits) return fail(Error::NameTooLong);
  const base::UniqueFd dir(::open(dir_path.text, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid()) return fail(error_from_errno(errno));

  // config.zon wins whenever its name resolves, whatever it is; config.json is then not tried.
  struct stat st;
  const bool zon = ::fstatat(dir.get(), "config.zon", &st, 0) == 0;
  const char* name = zon ? "config.zon" : "config.json";

  // Non-blocking, so a FIFO of that name cannot stall the open; only regular files are read.
  base::UniqueFd file(::openat(dir.get(), name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file.valid()) return fail(error_from_errno(errno));
  if (::fstat(file.get(), &st) != 0) return fail(error_from_errno(errno));
  if (S_ISDIR(st.st_mode)) return fail(Error::IsDir);
  if (!S_ISREG(st.st_mode)) return fail(Error::Unexpected);
  if (static_cast<std::uint64_t>(st.st_size) > kMaxConfigBytes) return fail(Error::FileTooBig);

  HeapText text;
  if (Error e = read_whole(file.get(), static_cast<std::size_t>(st.st_size), text); e != Error::None) return fail(e);
  file.reset();

  // A text that cannot be read as configuration must leave nothing behind in `arena`, which
  // lives as long as the process and is reloaded into again and again: the read goes into an
  // arena of its own, and only a list that was read whole joins `arena`.
  base::Arena scratch(arena.chunk_bytes(), arena.room());
  Result<std::span<const Hotkey>> list = fail(Error::ParseZon);
  if (zon) {
    // Every text the ZON reader keeps is copied, so the file text goes when this returns.
    list = read_hotkeys_zon({text.data, text.size}, scratch);
  } else {
    // JSON texts without escapes stay views of the file text: it lives with them.
    void* kept = scratch.allocate(text.size + 1, 1);
    if (!kept) return fail(Error::OutOfMemory);
    std::memcpy(kept, text.data, text.size + 1);
    list = read_hotkeys_json({static_cast<const char*>(kept), text.size}, scratch);
  }
  if (!list) return default_hotkeys();
  arena.adopt(scratch);
  return *list;
}

}  // namespace keywren::config
