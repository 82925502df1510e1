#include "main/startup.hpp"

#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "base/arena.hpp"
#include "base/stderr_lines.hpp"
#include "config/config_files.hpp"
#include "event_tap/hooks.hpp"
#include "event_tap/keys.hpp"
#include "event_tap/midi.hpp"
#include "event_tap/process_state.hpp"
#include "event_tap/socket.hpp"
#include "macos/platform_bridge/midi_input.h"
#include "macos/platform_bridge/status_menu.h"
#include "main/dispatch.hpp"
#include "main/fixed_hotkeys.hpp"
#include "main/on_menu.hpp"
#include "main/run.hpp"
#include "platform/event_tap.hpp"
#include "ucs/tables.hpp"

namespace keywren::main {
namespace {

void ignore_signal(int) {}

int fail_start(Error e) noexcept {
  base::print_level(base::Level::Error, error_name(e));
  return 1;
}

void on_midi(int32_t kind, int32_t channel, int32_t data1, int32_t data2, const char* source_name) {
  event_tap::midi::on_midi(kind, channel, data1, data2, source_name);
}

void on_menu_click(int32_t tag) { on_menu(tag); }

bool read_hotkeys_enabled() { return event_tap::keys::hotkeys_enabled(); }

// Only the last folder is made; the socket and the plug-in link need it.
void start_socket(std::string_view config_dir) noexcept {
  if (::mkdir(config_dir.data(), 0777) != 0 && errno != EEXIST) return;
  if (event_tap::socket::start(config_dir)) event_tap::socket::install_plugin();
}

}  // namespace

std::optional<int> start_up() noexcept {
  // 1. A write to a closed connection must fail, not end the process.
  struct sigaction sa = {};
  sa.sa_handler = ignore_signal;
  sigemptyset(&sa.sa_mask);
  (void)sigaction(SIGPIPE, &sa, nullptr);
  base::Arena& arena = base::process_arena();
  event_tap::set_matcher(run);
  event_tap::set_dispatcher(dispatch);

  // 2, 3. The configuration folder and its files; an empty HOME gives relative paths.
  const char* home = std::getenv("HOME");
  if (!home) return fail_start(Error::NoHomeDir);
  auto paths = config::make_config_paths(arena, home);
  if (!paths) return fail_start(paths.error());
  event_tap::set_config_paths(*paths);

  // 4. A missing or broken configuration keeps the built-in list, silently.
  if (auto list = config::import_config(arena, *paths)) (void)event_tap::set_active_hotkeys(*list);

  // 5.
  if (Error e = ucs::build_tables(); e != Error::None) return fail_start(e);

  // 6, 7. From here MIDI messages are matched on the MIDI thread.
  macos::carbon::register_fixed_hotkeys();
  set_midi_callback(on_midi);
  start_midi();

  // 8, 9.
  start_socket(paths->dir);
  set_menu_callback(on_menu_click);
  set_hotkeys_enabled_reader(read_hotkeys_enabled);

  // 10, 11. Without the Accessibility permission there is no tap.
  namespace tap = platform::tap;
  tap::Tap keyboard = tap::create(tap::Location::Session, tap::Placement::HeadInsert, tap::Options::Default,
                                  event_tap::keys::kTapEventMask, event_tap::keys::event_callback);
  if (!keyboard) {
    base::write_stderr("Failed to create Event Tap.  Check accessibility permissions.\n");
    return 0;
  }
  event_tap::keys::set_keyboard_tap(keyboard);
  tap::RunLoopSource source = tap::create_run_loop_source(keyboard);
  if (!source) {
    base::write_stderr("Failed to create loop source");
    return 0;
  }
  tap::add_to_main_run_loop(source);

  // 12.
  event_tap::keys::apply_disabled_marker();
  return std::nullopt;
}

void run_app_loop() noexcept { run_app_loop_menu_item(kVersion, event_tap::keys::hotkeys_enabled()); }

}  // namespace keywren::main
