// The status item, its menu and the application loop, over the platform's status bar, menus,
// dispatch and application stand-ins.
#include "macos/platform_bridge/status_menu.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "macos/platform_bridge/c_boundary.hpp"
#include "macos/platform_bridge/desktop_testing.hpp"
#include "platform/app.hpp"
#include "platform/dispatch.hpp"
#include "platform/menu.hpp"
#include "platform/status_item.hpp"

using keywren::bridge::c_boundary;

namespace {

namespace pf = keywren::platform;
namespace menu = keywren::platform::menu;

std::atomic<MenuCallback> g_menu_callback{nullptr};
std::atomic<HotkeysEnabledReader> g_enabled_reader{nullptr};

void set_enable_mark(menu::Item& item, bool on) { menu::set_state(item, on ? menu::State::On : menu::State::Off); }

// The one target of every command item.
struct MenuTarget {
  void menu_item_clicked(menu::Item& sender) const {
    // The mark changes before the daemon sees the click.
    if (sender.tag == MENU_TAG_ENABLE_HOTKEYS)
      menu::set_state(sender, sender.state == menu::State::On ? menu::State::Off : menu::State::On);
    if (auto callback = g_menu_callback.load(std::memory_order_acquire))
      callback(static_cast<std::int32_t>(sender.tag));
    // Whatever the callback did, the mark shows the flag as it now stands.
    if (sender.tag == MENU_TAG_ENABLE_HOTKEYS)
      if (auto reader = g_enabled_reader.load(std::memory_order_acquire)) set_enable_mark(sender, reader());
  }
};

// Main thread only; made once and kept for the life of the process.
std::shared_ptr<MenuTarget> menuTarget;
pf::status_item::StatusItem g_status_item;
menu::ItemRef g_enable_item;

void apply_enabled_reader() {
  auto reader = g_enabled_reader.load(std::memory_order_acquire);
  if (reader && g_enable_item) set_enable_mark(*g_enable_item, reader());
}

menu::ItemRef add_command(const menu::MenuRef& m, const char* title, MenuTag tag) {
  menu::Item item;
  item.title = title;
  item.tag = tag;
  std::weak_ptr<MenuTarget> target = menuTarget;
  item.action = [target](menu::Item& sender) {
    if (auto t = target.lock()) t->menu_item_clicked(sender);
  };
  return menu::add_item(m, std::move(item));
}

void build(const char* version, bool hotkeys_enabled) {
  pf::app::ensure_shared();
  g_status_item = pf::status_item::create();
  if (!pf::status_item::set_symbol_image(g_status_item, "bolt.fill", "keywren"))
    pf::status_item::set_title(g_status_item, "\u26A1");

  menuTarget = std::make_shared<MenuTarget>();

  auto m = menu::create();
  {
    // No action: shown disabled. The version is text, never a format.
    menu::Item header;
    header.title = std::string("keywren v") + (version ? version : "");
    menu::add_item(m, std::move(header));
  }
  menu::add_separator(m);
  add_command(m, "Export Config", MENU_TAG_EXPORT_CONFIG);
  {
    // Same (empty) key equivalent as the item before, so Option shows it in that one's place.
    auto zon = add_command(m, "Export Config (.zon)", MENU_TAG_EXPORT_CONFIG_ZON);
    menu::set_alternate(*zon, true, menu::kModOption);
  }
  add_command(m, "Reload Config File", MENU_TAG_RELOAD_CONFIG);
  add_command(m, "Open Config in Text Editor", MENU_TAG_OPEN_CONFIG);
  add_command(m, "View Hotkeys", MENU_TAG_VIEW_HOTKEYS);
  add_command(m, "View Documentation", MENU_TAG_VIEW_DOCUMENTATION);
  add_command(m, "Install Stream Deck Plugin", MENU_TAG_INSTALL_STREAM_DECK_PLUGIN);
  g_enable_item = add_command(m, "Enable Hotkeys", MENU_TAG_ENABLE_HOTKEYS);
  set_enable_mark(*g_enable_item, hotkeys_enabled);
  menu::add_separator(m);
  {
    menu::Item quit;
    quit.title = "Quit";
    quit.quits = true;
    quit.key_equivalent = "q";
    quit.modifier_mask = menu::kModCommand;
    menu::add_item(m, std::move(quit));
  }
  pf::status_item::set_menu(g_status_item, m);
}

}  // namespace

extern "C" void set_menu_callback(MenuCallback callback) { g_menu_callback.store(callback, std::memory_order_release); }

extern "C" void set_hotkeys_enabled_reader(HotkeysEnabledReader reader) {
  g_enabled_reader.store(reader, std::memory_order_release);
}

extern "C" void refresh_hotkeys_enabled_mark(void) {
  c_boundary([&] {
    if (pf::dispatch::is_main_thread())
      apply_enabled_reader();
    else
      pf::dispatch::async_main(apply_enabled_reader);
  });
}

extern "C" void run_app_loop_menu_item(const char* version, bool hotkeys_enabled) {
  keywren::bridge::run_status_loop(version, hotkeys_enabled);
  // "Quit" ended the loop: end the process without tearing anything down. The socket, MIDI and
  // command threads still run, and static destructors would pull their state from under them.
  std::fflush(stdout);
  std::_Exit(0);
}

namespace keywren::bridge {

void build_status_item(const char* version, bool hotkeys_enabled) noexcept {
  c_boundary([&] { build(version, hotkeys_enabled); });
}

void run_status_loop(const char* version, bool hotkeys_enabled) noexcept {
  build_status_item(version, hotkeys_enabled);
  c_boundary([] { pf::app::run(); });
}

void forget_status_item_for_tests() noexcept {
  g_enable_item.reset();
  g_status_item.reset();
  menuTarget.reset();
}

}  // namespace keywren::bridge
