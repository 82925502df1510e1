// The dispatcher frame: picks the handler by the action's tags and returns its error value.
// The macos, config and ucs handlers live here; the others in their own files.
#include "main/dispatch.hpp"

#include <cstdint>
#include <mutex>
#include <variant>

#include "base/stderr_lines.hpp"
#include "config/config_files.hpp"
#include "event_tap/keys.hpp"
#include "event_tap/process_state.hpp"
#include "macos/platform_bridge/applications.h"
#include "macos/platform_bridge/ax_diagnostics.h"
#include "macos/platform_bridge/windows.h"
#include "main/macos_actions.hpp"
#include "main/protools_actions.hpp"
#include "main/reload.hpp"
#include "main/show_hotkeys.hpp"
#include "soundminer/soundminer.hpp"
#include "ucs/tables.hpp"
#include "ucs/window.hpp"

namespace keywren::main {
namespace {

using action::MacosCommand;

template <class... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};

// One line, "<label><text>\n", whole under the standard-error lock. `text` belongs to this
// thread's bridge buffer, fetched before the lock is taken.
void print_labelled(std::string_view label, const char* text) noexcept {
  std::lock_guard lock(base::stderr_lock());
  base::write_stderr(label);
  base::write_stderr(text);
  base::write_stderr("\n");
}

// Commands on one application: they need `app`. The bundle identifier is worked out just
// before the bridge call that uses it; the bridge's answers are not looked at. A command's
// texts are all taken as C strings before its first call, so a refused one runs nothing.
Error run_on_app(const action::Macos& m, App app) noexcept {
  auto bid = [app] { return macos::actions::bundle_id(app).data(); };
  switch (m.command) {
    case MacosCommand::press_button: {
      const auto texts = action::c_strings(m.window, m.button);
      if (!texts) return texts.error();
      const auto [window, button] = *texts;
      pressButton(bid(), window, button);
      break;
    }
    case MacosCommand::close_window: {
      const auto window = action::c_string(m.window);
      if (!window) return window.error();
      closeWindow(bid(), *window);
      break;
    }
    case MacosCommand::set_checkbox: {
      const auto texts = action::c_strings(m.window, m.checkbox);
      if (!texts) return texts.error();
      const auto [window, checkbox] = *texts;
      setCheckbox(bid(), window, checkbox, m.toggle);
      break;
    }
    case MacosCommand::click_menu: {
      const auto path = macos::actions::title_path(m.menu_path);
      if (!path) return path.error();
      (void)focus_or_launch_app(bid(), true);
      (void)macos::actions::click_menu_for_app(app, *path);
      break;
    }
    case MacosCommand::applescript: {  // `app` only has to be there
      const auto text = action::c_string(m.text);
      if (!text) return text.error();
      run_applescript(*text);
      break;
    }
    case MacosCommand::focus_window: {
      const auto window = action::c_string(m.window);
      if (!window) return window.error();
      (void)focusWindow(bid(), *window);
      break;
    }
    case MacosCommand::quit:
      quit_app(bid());
      break;
    case MacosCommand::launch:
      (void)focus_or_launch_app(bid(), true);
      break;
    default:  // the global commands do nothing with an application
      break;
  }
  return Error::None;
}

// Global commands: they run only without `app`.
Error run_global(const action::Macos& m, base::Arena& arena) noexcept {
  switch (m.command) {
    case MacosCommand::print_current_app:
      print_labelled("Active app: ", get_frontmost_bundle_id());
      break;
    case MacosCommand::print_current_window:
      print_labelled("Current Window: ", get_frontmost_window_title());
      debug_focused_ui_element();
      break;
    case MacosCommand::debug_focused_element:
      debug_focused_ui_element();
      break;
    case MacosCommand::eject_all_drives:
      unmount_all_external_drives();
      break;
    case MacosCommand::show_hotkeys:
      return macos::actions::show_hotkeys(arena);
    default:  // the application commands do nothing without one
      break;
  }
  return Error::None;
}

Error run_macos(const action::Macos& m, base::Arena& arena) noexcept {
  if (m.app) return run_on_app(m, *m.app);
  return run_global(m, arena);
}

// Results are not reported: a failed export, open, import or toggle leaves things as they were.
void run_config(action::Config c) noexcept {
  const config::ConfigPaths& paths = event_tap::config_paths();
  switch (c) {
    case action::Config::Export:
      (void)config::export_config(false, paths);
      break;
    case action::Config::ExportJson:
      (void)config::export_config(true, paths);
      break;
    case action::Config::Open:
      (void)config::open_config(paths);
      break;
    case action::Config::Reload:
      (void)reload_hotkeys();
      break;
    case action::Config::ToggleHotkeys:
      event_tap::keys::toggle();
      break;
  }
}

// The window copies what it keeps and is built on the main queue; nothing waits for it.
void run_ucs(const action::Ucs& u) noexcept {
  const auto language = static_cast<std::size_t>(u.language);
  const ucs::RowTable rows = language < ucs::kLanguageCount ? ucs::ucs_row_tables()[language] : ucs::RowTable{};
  ucs::show_ucs_window(rows.rows, rows.count, ucs::ucs_language_table.data(), ucs::ucs_language_table.size(),
                       static_cast<std::int32_t>(language), u.autocopy, u.add_underscore, u.minimal);
}

Error run_protools(const action::Protools& p, base::Arena& arena) noexcept {
  return std::visit(Overloaded{
                        [&](const action::Menu& m) { return dispatch_menu(m, arena); },
                        [&](const action::Edit& e) { return run_edit(e, arena); },
                        [&](const action::Track& t) { return run_track(t, arena); },
                        [&](const action::Marker& m) { return run_marker(m, arena); },
                        [&](action::Plugin plugin) { return run_plugin(plugin, arena); },
                        [&](action::Toggle t) { return run_toggle(t, arena); },
                        [&](const action::VersionUp& v) { return run_version_up(v, arena); },
                        [&](action::ExportSelected e) { return run_export_selected(e, arena); },
                        [&](const action::Prefs& prefs) { return run_prefs(prefs, arena); },
                    },
                    p);
}

}  // namespace

Error dispatch(const action::Action& action, base::Arena& arena) noexcept {
  return std::visit(Overloaded{
                        [&](const action::Protools& p) { return run_protools(p, arena); },
                        [&](const action::Soundminer& s) { return soundminer::run(s, arena); },
                        [&](const action::Macos& m) { return run_macos(m, arena); },
                        [&](action::Config c) {
                          run_config(c);
                          return Error::None;
                        },
                        [&](const action::Ucs& u) {
                          run_ucs(u);
                          return Error::None;
                        },
                    },
                    action);
}

}  // namespace keywren::main
