#pragma once
// The status item in the menu bar, its menu, and the application loop. The bridge does not
// carry out the commands: a click hands the item's MenuTag to the daemon's MenuCallback.
#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The tags of the status-menu items (not their order in the menu).
enum MenuTag {
  MENU_TAG_EXPORT_CONFIG_ZON = 1,           // "Export Config (.zon)", shown while Option is held
  MENU_TAG_EXPORT_CONFIG = 2,               // "Export Config"
  MENU_TAG_RELOAD_CONFIG = 3,               // "Reload Config File"
  MENU_TAG_OPEN_CONFIG = 4,                 // "Open Config in Text Editor"
  MENU_TAG_VIEW_DOCUMENTATION = 5,          // "View Documentation"
  MENU_TAG_INSTALL_STREAM_DECK_PLUGIN = 6,  // "Install Stream Deck Plugin"
  MENU_TAG_ENABLE_HOTKEYS = 7,              // "Enable Hotkeys"
  MENU_TAG_VIEW_HOTKEYS = 8,                // "View Hotkeys"
};

// Called on the main thread, synchronously inside the click, with the clicked item's tag.
typedef void (*MenuCallback)(int32_t tag);

// Stores the callback, replacing any earlier one; read at each click.
void set_menu_callback(MenuCallback callback);

// Builds the status item and its menu, then runs the application loop on the calling (main)
// thread; call once. `hotkeys_enabled` is the first state of the "Enable Hotkeys" mark.
// "Quit" ends the process from inside the loop; this never returns.
__attribute__((noreturn)) void run_app_loop_menu_item(const char* version, bool hotkeys_enabled);

// Where the bridge reads the daemon's hotkeys-enabled flag, so the "Enable Hotkeys" mark
// shows the flag rather than drifting from it when something other than the menu switches it.
typedef bool (*HotkeysEnabledReader)(void);

// Stores the reader. With one set, a click on "Enable Hotkeys" sets the mark from the reader
// once the callback has returned.
void set_hotkeys_enabled_reader(HotkeysEnabledReader reader);

// Tells the bridge the flag changed; any thread. The mark is set from the reader on the main
// thread (at once when called there, else in a block on the main queue, which reads the flag
// as it is then). Nothing happens before the menu exists or without a reader.
void refresh_hotkeys_enabled_mark(void);

#ifdef __cplusplus
}
#endif
