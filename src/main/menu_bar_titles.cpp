#include "main/menu_bar_titles.hpp"

namespace keywren::main {
namespace {

#include "main/menu_bar_title_rows.inc"

// Each menu has exactly one row per item of its enum.
static_assert(std::size(kFile) == static_cast<std::size_t>(menubar::File::Item::SignIn) + 1);
static_assert(std::size(kEdit) == static_cast<std::size_t>(menubar::Edit::Item::FadesFadeToEnd) + 1);
static_assert(std::size(kView) == static_cast<std::size_t>(menubar::View::Item::MainCounterSamples) + 1);
static_assert(std::size(kTrack) == static_cast<std::size_t>(menubar::Track::Item::CreateClickTrack) + 1);
static_assert(std::size(kClip) == static_cast<std::size_t>(menubar::Clip::Item::RemovePitchShift) + 1);
static_assert(std::size(kEvent) == static_cast<std::size_t>(menubar::Event::Item::RetrospectiveRecord) + 1);
static_assert(std::size(kOptions) == static_cast<std::size_t>(menubar::Options::Item::LowLatencyMonitoring) + 1);
static_assert(std::size(kSetup) == static_cast<std::size_t>(menubar::Setup::Item::Preferences) + 1);
static_assert(std::size(kWindow) == static_cast<std::size_t>(menubar::Window::Item::SystemUsage) + 1);

MenuBarTitlePath path_of(const MenuBarRow& row) noexcept {
  std::size_t n = 0;
  while (row.titles[n] != nullptr) ++n;
  return {row.titles.data(), n};
}

template <class Item>
MenuBarTitlePath row_path(std::size_t menu, Item item) noexcept {
  return path_of(menu_bar_title_paths[menu][static_cast<std::size_t>(item)]);
}

}  // namespace

constinit const std::array<std::span<const MenuBarRow>, kMenuBarMenuCount> menu_bar_title_paths{
    kFile, kEdit, kView, kTrack, kClip, kEvent, kOptions, kSetup, kWindow};

std::optional<MenuBarTitlePath> menu_bar_title_path(std::size_t menu, std::size_t item) noexcept {
  if (menu >= menu_bar_title_paths.size() || item >= menu_bar_title_paths[menu].size())
    return std::nullopt;
  return path_of(menu_bar_title_paths[menu][item]);
}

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
