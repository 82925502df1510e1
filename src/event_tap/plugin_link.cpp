// The Stream Deck plug-in link: a symbolic link in the Stream Deck application's plug-in folder
// to the plug-in inside the application bundle.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "base/fd.hpp"
#include "base/path.hpp"
#include "base/stderr_lines.hpp"
#include "event_tap/process_state.hpp"
#include "event_tap/socket.hpp"

namespace keywren::event_tap::socket {
namespace {

// Main thread only, like its one reader.
std::string g_source_for_tests;

std::string_view plugin_source() noexcept {
  return g_source_for_tests.empty() ? kPluginSource : std::string_view(g_source_for_tests);
}

// The path without its last component, trailing "/" ignored; nothing when there is none.
std::optional<std::string_view> parent_dir(std::string_view path) noexcept {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos || path == "/") return std::nullopt;
  path = path.substr(0, slash);
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return path.empty() ? std::string_view("/") : path;
}

// Every missing folder of the path, outermost first. Failures are left to whoever opens it.
void make_folders(const std::string& path) noexcept {
  for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
    if (path[at - 1] == '/') continue;
    const std::string prefix = path.substr(0, at);
    (void)::mkdir(prefix.c_str(), 0777);
  }
  (void)::mkdir(path.c_str(), 0777);
}

// Removes the entry, whatever it is; a folder goes with everything inside it. Links met on
// the way are removed themselves, never followed. Failures are ignored.
void remove_entry(int dir, const char* name) noexcept {
  struct stat st;
  if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return;
  if (!S_ISDIR(st.st_mode)) {
    (void)::unlinkat(dir, name, 0);
    return;
  }
  const int sub = ::openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (sub >= 0) {
    if (DIR* listing = ::fdopendir(sub)) {
      while (const dirent* e = ::readdir(listing)) {
        const std::string_view child = e->d_name;
        if (child == "." || child == "..") continue;
        remove_entry(sub, e->d_name);
      }
      ::closedir(listing);  // closes `sub`
    } else {
      ::close(sub);
    }
  }
  (void)::unlinkat(dir, name, AT_REMOVEDIR);
}

void install(std::string_view source) {
  const std::string source_path(source);
  struct stat st;
  if (::stat(source_path.c_str(), &st) != 0) {
    base::print_line("streamdeck: plugin source not found");
    return;
  }
  const auto parent = parent_dir(config_paths().dir);
  if (!parent) return;
  const std::string folder = base::join_path({*parent, "com.elgato.StreamDeck", "Plugins"});
  make_folders(folder);
  const base::UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid()) return;

  const std::string name(kPluginLinkName);
  remove_entry(dir.get(), name.c_str());
  if (::symlinkat(source_path.c_str(), dir.get(), name.c_str()) != 0) {
    base::print_failure("streamdeck: install failed: ", error_from_errno(errno));
    return;
  }
  base::print_line("streamdeck: plugin installed -> " + source_path);
}

}  // namespace

void install_plugin() noexcept {
  try {
    install(plugin_source());
  } catch (...) {
    // Out of memory for a path: nothing happens, as for any folder that cannot be made.
  }
}

void set_plugin_source_for_tests(std::string_view path) noexcept {
  try {
    g_source_for_tests.assign(path);
  } catch (...) {
    g_source_for_tests.clear();
  }
}

}  // namespace keywren::event_tap::socket
