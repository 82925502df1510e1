// Restarting Soundminer on a preference set: three of its preference files become symbolic
// links into the set's folder, and the facility links file is moved in or out of use.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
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

// What a launch does in the support folder, worked out in full before anything changes, so that
// one that cannot complete leaves the folder as it was.
struct Place {
  const char* name;
  std::string_view target;
  bool remove_link = false;  // a link of an earlier launch, replaced
  char backup[64] = {};      // the user's entry is moved here first; empty when there is none
};
struct Plan {
  Place places[3];
  // The facility links file's move, or null when there is nothing to move or its new name is taken.
  const char* links_from = nullptr;
  const char* links_to = nullptr;
};

// The first "<name>.keywren-backup-<n>" that nothing takes.
Error find_free_backup(int dir, const char* name, char (&backup)[sizeof Place::backup]) noexcept {
  for (int n = 1; n <= kMaxBackups; ++n) {
    const int len = std::snprintf(backup, sizeof backup, "%s.keywren-backup-%d", name, n);
    if (len < 0 || static_cast<std::size_t>(len) >= sizeof backup) return Error::NameTooLong;
    struct stat st;
    if (::fstatat(dir, backup, &st, AT_SYMLINK_NOFOLLOW) == 0) continue;
    if (errno != ENOENT) return error_from_errno(errno);
    return Error::None;
  }
  backup[0] = '\0';
  return Error::PathAlreadyExists;
}

// A symbolic link in the place is removed itself; anything else is the user's and is moved to a
// free backup name, never deleted; nothing there is fine.
Error plan_place(int dir, Place& place) noexcept {
  if (place.target.size() >= PATH_MAX) return Error::NameTooLong;
  struct stat st;
  if (::fstatat(dir, place.name, &st, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? Error::None : error_from_errno(errno);
  if (S_ISLNK(st.st_mode)) {
    place.remove_link = true;
    return Error::None;
  }
  return find_free_backup(dir, place.name, place.backup);
}

bool exists(int dir, const char* name) noexcept {
  struct stat st;
  return ::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

Error make_plan(int dir, const char* const (&names)[3], const std::string_view (&targets)[3],
                action::SoundminerLaunch set, Plan& plan) noexcept {
  plan = {};
  // Every place is replaced inside the folder: it must take new entries.
  if (::faccessat(dir, ".", W_OK | X_OK, 0) != 0) return error_from_errno(errno);
  for (std::size_t i = 0; i < std::size(names); ++i) {
    plan.places[i].name = names[i];
    plan.places[i].target = targets[i];
    if (Error e = plan_place(dir, plan.places[i]); e != Error::None) return e;
  }
  const bool larkmoor = set == action::SoundminerLaunch::Larkmoor;
  const char* from = larkmoor ? kFacilityLinksAside : kFacilityLinks;
  const char* to = larkmoor ? kFacilityLinks : kFacilityLinksAside;
  // Already where the set wants it, or the other name taken: left as it is.
  if (exists(dir, from) && !exists(dir, to)) {
    plan.links_from = from;
    plan.links_to = to;
  }
  return Error::None;
}

Error carry_out(int dir, const Plan& plan) noexcept {
  for (const Place& place : plan.places) {
    if (place.remove_link) {
      if (::unlinkat(dir, place.name, 0) != 0 && errno != ENOENT) return error_from_errno(errno);
    } else if (place.backup[0] != '\0') {
      if (rename_no_replace(dir, place.name, place.backup) != 0) return error_from_errno(errno);
    }
    if (::symlinkat(place.target.data(), dir, place.name) != 0) return error_from_errno(errno);
  }
  // A failed move leaves the file where it is, as a failed rename always has.
  if (plan.links_from) (void)rename_no_replace(dir, plan.links_from, plan.links_to);
  return Error::None;
}

}  // namespace

Error launch(action::SoundminerLaunch set, base::Arena& arena) noexcept {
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
  // A launch bound to fail leaves Soundminer running and its folder as it was.
  Plan plan;
  if (Error e = make_plan(dir.get(), switched, targets, set, plan); e != Error::None) return e;

  quit_app(bundle_id().data());
  if (!wait_until_quit(bundle_id().data())) return Error::AppStillRunning;
  // Worked out again: Soundminer may have rewritten its files as it ended.
  if (Error e = make_plan(dir.get(), switched, targets, set, plan); e != Error::None) return e;
  if (Error e = carry_out(dir.get(), plan); e != Error::None) return e;
  dir.reset();

  (void)focus_or_launch_app(bundle_id().data(), true);
  return Error::None;
}

}  // namespace keywren::soundminer
