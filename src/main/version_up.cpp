// protools.version_up: saves the session under its next version name beside the old one,
// then moves the old session file into the folder "zOLD". Nothing on disk changes before the
// DAW has saved the new version, and no file is ever replaced.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/path.hpp"
#include "main/protools_actions.hpp"
#include "main/version_name.hpp"
#include "ptsl/records.hpp"
#include "ptsl/senders.hpp"

namespace keywren::main {
namespace {

constexpr std::string_view kOldFolder = "zOLD";
// Past this many numbered names for one file the move gives up.
constexpr unsigned kMaxNumberedNames = 9999;

// Creates the folder p[0, len) (p[len] is set to NUL meanwhile), its missing parents first.
// Folders that exist are not touched: the walk goes up only as far as something is missing.
Error make_folder(char* p, std::size_t len) noexcept {
  const char saved = p[len];
  p[len] = '\0';
  int rc = ::mkdir(p, 0777);
  int err = errno;
  if (rc != 0 && err == ENOENT) {
    std::size_t parent = len;
    while (parent > 0 && p[parent - 1] != '/') --parent;
    while (parent > 1 && p[parent - 1] == '/') --parent;
    if (parent > 0 && parent < len) {
      p[len] = saved;
      if (Error e = make_folder(p, parent); e != Error::None) return e;
      p[len] = '\0';
      rc = ::mkdir(p, 0777);
      err = errno;
    }
  }
  Error result = Error::None;
  if (rc != 0 && err == EEXIST) {
    struct stat st {};
    if (::stat(p, &st) != 0 || !S_ISDIR(st.st_mode)) result = Error::NotDir;
  } else if (rc != 0) {
    result = error_from_errno(err);
  }
  p[len] = saved;
  return result;
}

// mkdir -p with mode 0777; an existing folder is fine.
Error make_path(std::string_view path, base::Arena& arena) noexcept {
  auto copy = arena.dup(path);
  if (!copy) return Error::OutOfMemory;
  return make_folder(const_cast<char*>(copy->data()), copy->size());
}

// A rename that fails with EEXIST instead of replacing what is there.
int rename_exclusive(const char* from, const char* to) noexcept {
#if defined(__APPLE__)
  return ::renamex_np(from, to, RENAME_EXCL);
#else
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
#endif
}

// Moves `from` into `folder` under `name`, or, when that name is taken, under the first free
// numbered name ("Show_12-1.ptx", "Show_12-2.ptx", ...).
Error move_without_replacing(std::string_view from, std::string_view folder, std::string_view name,
                             base::Arena& arena) noexcept {
  auto source = arena.dup(from);
  if (!source) return Error::OutOfMemory;
  for (unsigned n = 0; n <= kMaxNumberedNames; ++n) {
    Result<std::string_view> file = name;
    if (n > 0) file = numbered_name(name, n, arena);
    if (!file) return file.error();
    auto target = base::join_path(arena, {folder, *file});
    if (!target) return target.error();
    if (rename_exclusive(source->data(), target->data()) == 0) return Error::None;
    if (errno != EEXIST) return error_from_errno(errno);
  }
  return Error::PathAlreadyExists;
}

}  // namespace

Error run_version_up(const action::VersionUp& version_up, base::Arena& arena) noexcept {
  // The tag becomes part of a file name: it has to stay one.
  if (version_up.tag && !base::is_single_file_name(*version_up.tag)) return Error::InvalidCharacter;

  if (auto sent = ptsl::sendTyped(arena, ptsl::cmd::kVersionUpFirstStep); !sent) return sent.error();

  ptsl::SessionPathReply reply{};
  if (Error e = ptsl::send_text_read(arena, ptsl::cmd::kSessionPath, ptsl::kEmptyRequest,
                                     ptsl::record_type<ptsl::SessionPathReply>(), &reply);
      e != Error::None) {
    return e;
  }
  if (!reply.session_path.path) return Error::MissingField;
  const std::string_view path = *reply.session_path.path;
  const SessionFile file = split_session_path(path);
  // The file's name is put into a path of our own below; a path without one names no file.
  if (file.name.empty()) return Error::FileNotFound;
  if (!base::is_single_file_name(file.name) || path.find('\0') != std::string_view::npos)
    return Error::InvalidCharacter;

  auto name = next_version_name(file.stem, version_up.tag, arena);
  if (!name) return name.error();
  // The root is "/" already; any other folder gets its slash.
  auto location = file.folder.ends_with('/') ? arena.dup(file.folder) : base::join_path(arena, {file.folder, "/"});
  if (!location) return location.error();
  if (auto saved = ptsl::makeCmdNoRes(arena, ptsl::SaveSessionAs{*name, *location}); !saved) return saved.error();

  auto old_folder = base::join_path(arena, {file.folder, kOldFolder});
  if (!old_folder) return old_folder.error();
  if (Error e = make_path(*old_folder, arena); e != Error::None) return e;
  return move_without_replacing(path, *old_folder, file.name, arena);
}

}  // namespace keywren::main
