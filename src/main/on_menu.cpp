/*
 * Maps a status-menu item tag to its command and runs it to its end on the calling thread,
 * dropping every result. The export, reload and open commands share the process's config paths.
 * The documentation is opened by spawning `open` and waiting for it, and the hotkey view uses a
 * short-lived arena.
 */
#include "main/on_menu.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "base/arena.hpp"
#include "config/config_files.hpp"
#include "event_tap/keys.hpp"
#include "event_tap/process_state.hpp"
#include "event_tap/socket.hpp"
#include "macos/platform_bridge/status_menu.h"
#include "main/reload.hpp"
#include "main/show_hotkeys.hpp"

extern char** environ;

namespace keywren::main {
namespace {

// `open` (found through PATH) with the documentation's address; waits for it to end, and
// nothing it does is looked at.
void open_documentation() noexcept {
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return;
  // The child reads /dev/null rather than the daemon's input; the result of this call is not
  // checked.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  char open_name[] = "open";
  // argv needs mutable, NUL-terminated strings, so the constant is copied into a buffer sized from
  // it.
  char url[kDocumentationUrl.size() + 1] = {};
  kDocumentationUrl.copy(url, kDocumentationUrl.size());
  char* argv[] = {open_name, url, nullptr};
  pid_t pid = -1;
  // The p form searches PATH for `open`, and the child gets the daemon's environment.
  const int rc = posix_spawnp(&pid, "open", &actions, nullptr, argv, environ);
  // The actions are released whether or not the spawn worked; after a failure there is no child to
  // wait for.
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return;
  int status = 0;
  // The wait is retried only after EINTR, so a signal cannot end it early; any other error ends
  // it.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

void view_hotkeys() noexcept {
  // The window copies the rows before it returns, so they need not outlive the click.
  base::Arena rows;
  (void)macos::actions::show_hotkeys(rows);
}

}  // namespace

void on_menu(std::int32_t tag) noexcept {
  // The paths are fetched for every tag, including those that do not use them.
  const config::ConfigPaths& paths = event_tap::config_paths();
  switch (tag) {
    case MENU_TAG_EXPORT_CONFIG_ZON:
      (void)config::export_config(false, paths);
      break;
    case MENU_TAG_EXPORT_CONFIG:
      (void)config::export_config(true, paths);
      break;
    case MENU_TAG_RELOAD_CONFIG:
      (void)reload_hotkeys();
      break;
    case MENU_TAG_OPEN_CONFIG:
      (void)config::open_config(paths);
      break;
    case MENU_TAG_VIEW_DOCUMENTATION:
      open_documentation();
      break;
    case MENU_TAG_INSTALL_STREAM_DECK_PLUGIN:
      event_tap::socket::install_plugin();
      break;
    case MENU_TAG_ENABLE_HOTKEYS:
      event_tap::keys::toggle();
      break;
    case MENU_TAG_VIEW_HOTKEYS:
      view_hotkeys();
      break;
    // Any tag not listed lands here and does nothing.
    default:
      break;
  }
}

}  // namespace keywren::main
