#pragma once
// What tests of the status menu and the hotkey list window need beyond the C interface.
// Main thread only.
namespace keywren::bridge {

// Builds the status item and its menu as run_app_loop_menu_item does, without the loop.
void build_status_item(const char* version, bool hotkeys_enabled) noexcept;

// Builds the status item and runs the loop like run_app_loop_menu_item, but returns when the
// loop ends instead of ending the process.
void run_status_loop(const char* version, bool hotkeys_enabled) noexcept;

// Drops the status item and menu, the hotkey window and their state, so the next call builds
// anew (the simulated desktop's reset forgets its side of them).
void forget_status_item_for_tests() noexcept;
void forget_hotkey_window_for_tests() noexcept;

}  // namespace keywren::bridge
