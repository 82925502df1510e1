// protools.export_selected: fills in the DAW's "Save Copy In..." dialog so that only the
// selected tracks and range of the main playlists are written. Menu items are clicked by
// bundle identifier, whether or not the DAW is in front; nothing here reports a failure.
#include "macos/platform_bridge/menu_bar.h"
#include "macos/platform_bridge/windows.h"
#include "main/menu_bar_titles.hpp"
#include "main/protools_actions.hpp"
#include "protools/menus.hpp"

namespace keywren::main {
namespace {

using protools::menus::kDawBundleId;
namespace menubar = protools::menus::menubar;

constexpr const char* kDialog = "Save Copy In...";
// Polling rounds of the dialog wait: 100 rounds of 10 ms.
constexpr std::int32_t kDialogWait = 5000;

}  // namespace

Error run_export_selected(action::ExportSelected what, base::Arena&) noexcept {
  // With the link off, "Selected Tracks Only" would not follow the edit selection.
  const MenuBarTitlePath link = menu_bar_title_path(menubar::Options::Item::LinkTrackAndEditSelection);
  if (!menu_item_checked_for_app(kDawBundleId, link.titles)) (void)click_menu_item_for_app(kDawBundleId, link.titles);
  (void)click_menu_item_for_app(kDawBundleId, menu_bar_title_path(menubar::File::Item::SaveSessionCopyIn).titles);
  if (!waitForWindow(kDawBundleId, kDialog, kDialogWait)) return Error::None;
  if (what == action::ExportSelected::CopyAudio) setCheckbox(kDawBundleId, kDialog, "Audio Files", true);
  for (const char* box : {"Main Playlist Only", "Selected Tracks Only", "Selected Timeline Range Only"})
    setCheckbox(kDawBundleId, kDialog, box, true);
  pressButton(kDawBundleId, kDialog, "OK");
  return Error::None;
}

}  // namespace keywren::main
