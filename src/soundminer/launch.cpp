// Restarting Soundminer on a preference set: three of its preference files become symbolic
// links into the set's folder, and the facility links file is moved in or out of use.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "action/enum_desc.hpp"
#include "base/fd.hpp"
#include "base/path.hpp"
#include "macos/platform_bridge/applications.h"
#include "platform/clock.hpp"
#include "soundminer/soundminer.hpp"

namespace keywren::soundminer {
namespace {

constexpr const char* kFacilityLinks = "facilitylinks.txt";
constexpr const char* kFacilityLinksAside = "larkmoor_facilitylinks.txt";
// Numbered backups tried before giving up with PathAlreadyExists.
constexpr int kMaxBackups = 1000;

// Every running instance has ended, looked at every kQuitPollMs through the platform clock.
bool wait_until_quit(const char* bundle) noexcept {
  const std::int64_t start = platform::clock::now_ms();
  while (get_pid_for_bundle_id(bundle) != -1) {
    if (platform::clock::now_ms() - start >= kQuitWaitMs) return false;
    platform::clock::sleep_ms(kQuitPollMs);
  }
  return true;
}

// rename() that never replaces `to`: -1 with EEXIST when it exists.
int rename_no_replace(int dir, const char* from, const char* to) noexcept {
  if (::renameat2(dir, from, dir, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // A file system without the flag: look first (a race with another writer remains).
  struct stat st;
  if (::fstatat(dir, to, &st, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return -1;
  }
  if (errno != ENOENT) return -1;
  return ::renameat(dir, from, dir, to);
}

// Clears the place of a link: a symbolic link is removed itself; anything else is the user's
// and is renamed to the first free "<name>.keywren-backup-<n>"; nothing there is fine.
Error clear_for_link(int dir, const char* name) noexcept {
  struct stat st;
  if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? Error::None : error_from_errno(errno);
  if (S_ISLNK(st.st_mode)) {
    if (::unlinkat(dir, name, 0) != 0 && errno != ENOENT) return error_from_errno(errno);
    return Error::None;
  }
  char backup[128];
  for (int n = 1; n <= kMaxBackups; ++n) {
    const int len = std::snprintf(backup, sizeof backup, "%s.keywren-backup-%d", name, n);
    if (len < 0 || static_cast<std::size_t>(len) >= sizeof backup) return Error::NameTooLong;
    if (rename_no_replace(dir, name, backup) == 0) return Error::None;
    if (errno != EEXIST) return error_from_errno(errno);
  }
  return Error::PathAlreadyExists;
}

}  // namespace

Error launch(action::SoundminerLaunch set, base::Arena& arena) noexcept {
  quit_app(bundle_id().data());
  if (!wait_until_quit(bundle_id().data())) return Error::AppStillRunning;

  const char digit = version_digit();
  const char* home = std::getenv("HOME");
  if (!home) return Error::NoHomeDir;
  char support_name[] = "SoundminerV7";
  support_name[sizeof support_name - 2] = digit;
  auto folder = base::join_path(arena, {home, "Library/Application Support", support_name});
  if (!folder) return folder.error();

  char prefs_name[] = "v7Prefs.xml";
  prefs_name[1] = digit;
  const char* const switched[] = {prefs_name, "facilityprefs.xml", "_categorylist.csv"};
  // The sets' folders carry the sets' names.
  const std::string_view set_folder = action::enum_name(action::SoundminerLaunch_desc, static_cast<std::int64_t>(set));

  base::UniqueFd dir(::open(folder->data(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid()) return error_from_errno(errno);

  std::string_view targets[std::size(switched)];
  for (std::size_t i = 0; i < std::size(switched); ++i) {
    auto target = base::join_path(arena, {*folder, "Preferences", set_folder, switched[i]});
    if (!target) return target.error();
    targets[i] = *target;
  }
  // Every place is cleared before the first link: a rename that fails ends the action before
  // anything is linked.
  for (const char* name : switched)
    if (Error e = clear_for_link(dir.get(), name); e != Error::None) return e;
  for (std::size_t i = 0; i < std::size(switched); ++i)
    if (::symlinkat(targets[i].data(), dir.get(), switched[i]) != 0) return error_from_errno(errno);

  // Already where the set wants it, or the other name taken: left as it is.
  if (set == action::SoundminerLaunch::Larkmoor)
    (void)rename_no_replace(dir.get(), kFacilityLinksAside, kFacilityLinks);
  else
    (void)rename_no_replace(dir.get(), kFacilityLinks, kFacilityLinksAside);
  dir.reset();

  (void)focus_or_launch_app(bundle_id().data(), true);
  return Error::None;
}

}  // namespace keywren::soundminer
