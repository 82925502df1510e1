#pragma once
// The configuration files: import at start-up and on reload, export of the built-in list,
// and opening the file with the system's `open` command.
//
// None of these prints anything; callers keep what they had when an error comes back.
#include <span>
#include <string_view>

#include "base/arena.hpp"
#include "base/error.hpp"
#include "config/hotkey.hpp"

namespace keywren::config {

// The configuration folder and its two files, built once at start-up.
struct ConfigPaths {
  std::string_view dir;   // HOME + "/Library/Application Support/keywren"
  std::string_view zon;   // dir + "/config.zon"
  std::string_view json;  // dir + "/config.json"
};

// Builds the three paths in `arena` (NUL-terminated); OutOfMemory is the only failure.
Result<ConfigPaths> make_config_paths(base::Arena& arena, std::string_view home) noexcept;

// Larger files are refused as unreadable (FileTooBig): no real configuration comes near it.
inline constexpr std::size_t kMaxConfigBytes = std::size_t{64} << 20;

// Reads "config.zon" when that name exists in the folder (a link is followed), else
// "config.json". Only a regular file is read: a folder, FIFO or device is an error, so
// start-up never waits on one.
//   error      the folder or the chosen file cannot be opened or read (FileNotFound when
//              neither file exists); the caller keeps its list
//   a list     the user's entries (maybe none), allocated from `arena` with the file text
//              they may refer to; or default_hotkeys() when the text is not a valid
//              configuration (syntax, shape, unknown, repeated or missing fields, values out
//              of range, or memory running out while it is read); such a read takes
//              nothing from `arena` for good
Result<std::span<const Hotkey>> import_config(base::Arena& arena, const ConfigPaths& paths) noexcept;

// Writes default_hotkeys() as JSON (json true) or ZON into the folder, creating the folder's
// last level first: to "config.json" / "config.zon" when no entry of that name exists,
// else to "config_default.json" / "config_default.zon", which is replaced. The plain name
// is created exclusively, so a user's file that appears meanwhile is never emptied: the
// export then goes to the "config_default" name. Exports are serialized. The result is
// only for tests; the callers ignore it.
Error export_config(bool json, const ConfigPaths& paths) noexcept;

// Runs `open` (found through PATH, without a shell) with the path of "config.zon" when that
// exists, else of "config.json", and waits for it. Its exit status is not looked at; the
// result says only whether it could be started.
Error open_config(const ConfigPaths& paths) noexcept;

}  // namespace keywren::config
