/*
 * Routes each `soundminer` action to its handler and holds the small handlers: the Soundminer
 * bundle id and version digit, the text of a DAW menu item, the spotting-folder button press and
 * the DAW menu press. `run`'s visitor passes the arena only to the transfer and launch handlers.
 * `bundle_id` asks `app_bundle_id` again on every call, so each handler addresses whichever
 * version is installed at that moment.
 */
#include "soundminer/soundminer.hpp"

#include <algorithm>
#include <cstring>
#include <variant>

#include "base/stderr_lines.hpp"
#include "macos/platform_bridge/applications.h"
#include "macos/platform_bridge/menu_bar.h"
#include "macos/platform_bridge/windows.h"
#include "soundminer/event.hpp"

namespace keywren::soundminer {

std::string_view bundle_id() noexcept { return app_bundle_id(App::Soundminer, is_app_installed); }

char version_digit() noexcept { return is_app_installed(kBundleIdV7) ? '7' : '6'; }

Error select_spotting_folder() noexcept {
  pressButton(bundle_id().data(), "", "setTransfer");
  return Error::None;
}

std::array<char, 32> daw_menu_item(App daw) noexcept {
  std::array<char, 32> item{};
  const std::string_view name = app_display_name(daw);
  // Copies at most 31 bytes into the zero-filled array, so the last byte stays NUL; a 40-byte name
  // keeps its first 31.
  std::memcpy(item.data(), name.data(), std::min(name.size(), item.size() - 1));
  return item;
}

Error select_daw(const action::SelectDaw& select) noexcept {
  const auto item = daw_menu_item(select.daw);
  const char* path[] = {"DAW", item.data(), nullptr};
  // Unlike the transfer, this press is not aimed at Soundminer's bundle id.
  const bool pressed = click_menu_item(path);
  // No line feed: the next line on standard error continues this one.
  base::write_stderr(pressed ? "Success: true" : "Success: false");
  // A failed press is only reported on standard error, never returned.
  return Error::None;
}

Error run(const action::Soundminer& action, base::Arena& arena) noexcept {
  struct Visitor {
    base::Arena& arena;
    Error operator()(const action::SendToDaw& s) const noexcept { return send_to_daw(s, arena); }
    Error operator()(const action::SoundminerEvent& e) const noexcept { return execute(e); }
    Error operator()(const action::SelectSpottingFolder&) const noexcept { return select_spotting_folder(); }
    Error operator()(const action::SelectDaw& s) const noexcept { return select_daw(s); }
    // The launch set is taken by value and handed on with the arena.
    Error operator()(action::SoundminerLaunch set) const noexcept { return launch(set, arena); }
  };
  return std::visit(Visitor{arena}, action);
}

}  // namespace keywren::soundminer
