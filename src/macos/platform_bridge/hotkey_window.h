#pragma once
// The hotkey list window: the active hotkeys as a read-only table of four sortable columns.
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// One row as the daemon made it: NUL-terminated UTF-8 texts; a null text shows as empty.
typedef struct HotkeyRow {
  const char* key;
  const char* mods;
  const char* apps;
  const char* name;
} HotkeyRow;

// Any thread. Copies the rows before it returns (they need to stay valid only until then),
// then builds or refreshes the window "keywren Hotkeys" and shows it in a block on the main
// queue; it never waits for the main thread. A second call replaces the rows and sorts them
// by the column the user chose last. Zero rows (or no array) show an empty table.
void show_hotkey_window(const HotkeyRow* rows, size_t count);

#ifdef __cplusplus
}
#endif
