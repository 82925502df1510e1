#pragma once
// The DAW menu-bar title table: for every item of the nine menu-bar menus, the titles
// the bridge presses from the menu bar down (the menu, a submenu when there is one, the
// item). Titles are compared exactly by the bridge, so they are kept byte for byte.
// Constant data: no initialisation, no allocation, and every title is a NUL-terminated
// C string that can be handed on without copying.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "action/menubar_items.hpp"

namespace keywren::main {

// The bridge takes at most this many titles in one path.
inline constexpr std::size_t kMaxTitlePathTitles = 15;

// One row: 2 or 3 titles, then nullptr.
struct MenuBarRow {
  std::array<const char*, 4> titles;
};

// One path of the table, in both forms the callers want.
struct MenuBarTitlePath {
  const char* const* titles;  // NULL-terminated: titles[count] == nullptr
  std::size_t count;          // 2 or 3

  std::string_view operator[](std::size_t i) const noexcept { return titles[i]; }
};

// The nine menus in the tag order of the menu_bar union: file, edit, view, track, clip,
// event, options, setup, window. Row n of a menu belongs to item value n.
inline constexpr std::size_t kMenuBarMenuCount = ::keywren::protools::menus::menubar::kMenuCount;
extern const std::array<std::span<const MenuBarRow>, kMenuBarMenuCount> menu_bar_title_paths;

// By menu tag and item value; nothing when either is out of range.
std::optional<MenuBarTitlePath> menu_bar_title_path(std::size_t menu, std::size_t item) noexcept;

// By item: every value of every item enum has its row.
namespace menubar = ::keywren::protools::menus::menubar;
MenuBarTitlePath menu_bar_title_path(menubar::File::Item item) noexcept;
MenuBarTitlePath menu_bar_title_path(menubar::Edit::Item item) noexcept;
MenuBarTitlePath menu_bar_title_path(menubar::View::Item item) noexcept;
MenuBarTitlePath menu_bar_title_path(menubar::Track::Item item) noexcept;
MenuBarTitlePath menu_bar_title_path(menubar::Clip::Item item) noexcept;
MenuBarTitlePath menu_bar_title_path(menubar::Event::Item item) noexcept;
MenuBarTitlePath menu_bar_title_path(menubar::Options::Item item) noexcept;
MenuBarTitlePath menu_bar_title_path(menubar::Setup::Item item) noexcept;
MenuBarTitlePath menu_bar_title_path(menubar::Window::Item item) noexcept;

}  // namespace keywren::main
