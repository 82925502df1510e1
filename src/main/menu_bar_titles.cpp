/*
 * Builds one constant title table per menu-bar menu by macro expansion, and exposes them as
 * menu_bar_title_paths, indexed first by menu tag and then by item value. Every lookup ends in
 * path_of, which counts a row's titles up to its null slot and returns a pointer and count into
 * that row, so nothing is copied. The checked overload range-tests both indices, while the typed
 * overloads pass a fixed menu index and use the enum value as it is.
 */
#include "main/menu_bar_titles.hpp"

namespace keywren::main {
namespace {

// One table per menu, expanded from the item lists: row n belongs to item value n.
#define KEYWREN_TITLE_ROW(name, ...) {{__VA_ARGS__, nullptr}},
// The appended nullptr ends every row, so three titles fill all four slots and a fourth title
// would not compile.
#define KEYWREN_TITLE_TABLE(menu, items) constexpr MenuBarRow k##menu[] = {items(KEYWREN_TITLE_ROW)};
KEYWREN_MENUBAR_MENUS(KEYWREN_TITLE_TABLE)
#undef KEYWREN_TITLE_TABLE
#undef KEYWREN_TITLE_ROW

MenuBarTitlePath path_of(const MenuBarRow& row) noexcept {
  // Counts up to the first null slot, which the row macro always supplies.
  std::size_t n = 0;
  while (row.titles[n] != nullptr) ++n;
  return {row.titles.data(), n};
}

template <class Item>
MenuBarTitlePath row_path(std::size_t menu, Item item) noexcept {
  // There is no bounds check: the enum value indexes the menu's span directly, so each enum value
  // needs its row.
  return path_of(menu_bar_title_paths[menu][static_cast<std::size_t>(item)]);
}

}  // namespace

#define KEYWREN_TABLE_OF(menu, items) k##menu,
constinit const std::array<std::span<const MenuBarRow>, kMenuBarMenuCount> menu_bar_title_paths{
    KEYWREN_MENUBAR_MENUS(KEYWREN_TABLE_OF)};
#undef KEYWREN_TABLE_OF

std::optional<MenuBarTitlePath> menu_bar_title_path(std::size_t menu, std::size_t item) noexcept {
  // An item equal to the menu's row count is already out of range and gives nothing.
  if (menu >= menu_bar_title_paths.size() || item >= menu_bar_title_paths[menu].size()) return std::nullopt;
  return path_of(menu_bar_title_paths[menu][item]);
}

// These fixed indices must follow the order in which KEYWREN_MENUBAR_MENUS lists the menus,
// because that order builds menu_bar_title_paths.
MenuBarTitlePath menu_bar_title_path(menubar::File::Item item) noexcept { return row_path(0, item); }
MenuBarTitlePath menu_bar_title_path(menubar::Edit::Item item) noexcept { return row_path(1, item); }
MenuBarTitlePath menu_bar_title_path(menubar::View::Item item) noexcept { return row_path(2, item); }
MenuBarTitlePath menu_bar_title_path(menubar::Track::Item item) noexcept { return row_path(3, item); }
MenuBarTitlePath menu_bar_title_path(menubar::Clip::Item item) noexcept { return row_path(4, item); }
MenuBarTitlePath menu_bar_title_path(menubar::Event::Item item) noexcept { return row_path(5, item); }
MenuBarTitlePath menu_bar_title_path(menubar::Options::Item item) noexcept { return row_path(6, item); }
MenuBarTitlePath menu_bar_title_path(menubar::Setup::Item item) noexcept { return row_path(7, item); }
MenuBarTitlePath menu_bar_title_path(menubar::Window::Item item) noexcept { return row_path(8, item); }

}  // namespace keywren::main
