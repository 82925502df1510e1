// prefs: a fixed set of edit-window settings (clip list filter, sort order and drop order,
// scrolling, nudge value). Each step presses through the bridge and goes on whatever
// happened; the popup steps bring the DAW to the front first, the menu-bar step needs not.
#include "macos/platform_bridge/menu_bar.h"
#include "main/menu_bar_titles.hpp"
#include "main/protools_actions.hpp"
#include "protools/menus.hpp"

namespace keywren::main {

namespace popups = protools::menus::menus;
namespace menubar = protools::menus::menubar;

Error run_prefs(const action::Prefs&, base::Arena&) noexcept {
  using ClipListItem = popups::ClipList::Item;
  popups::ClipFilter::execute({popups::ClipFilter::Item::IncludeSubsequentlyAddedClips, MenuState::on});
  // "Descending" is a plain item, pressed at every run: it flips the order each time.
  popups::ClipList::execute({ClipListItem::SortByFileModificationDate, MenuState::toggle});
  popups::ClipList::execute({ClipListItem::SortDescending, MenuState::toggle});
  popups::ClipList::execute({ClipListItem::SortByClipType, MenuState::on});
  popups::ClipList::execute({ClipListItem::LeftToRight, MenuState::toggle});
  (void)click_menu_item_for_app(protools::menus::kDawBundleId,
                                menu_bar_title_path(menubar::Options::Item::EditWindowScrollingPage).titles);
  popups::NudgeValue::execute({popups::NudgeValue::Item::HalfFrame, MenuState::toggle});
  return Error::None;
}

}  // namespace keywren::main
