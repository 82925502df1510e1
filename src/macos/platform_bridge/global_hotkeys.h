#pragma once
// System-wide hotkeys through the Carbon event manager. They reach the program whichever
// application is frontmost and whether or not the keyboard event tap is switched on. Every
// hotkey registered here carries the signature 'kwrn'; its id tells it apart.
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Called on the main thread, inside the application loop, with the id of the pressed hotkey.
typedef void (*HotkeyCallback)(uint32_t id);

// Makes sure the shared application exists and installs the one hot-key-pressed handler on the
// application event target; it stays for the life of the process. Returns the event manager's
// status (0: no error).
int32_t install_carbon_handler(void);

// Stores the callback, replacing any earlier one; presses while none is set are consumed.
void set_hotkey_callback(HotkeyCallback callback);

// Registers key code + Carbon modifier mask (Command 0x0100, Shift 0x0200, Option 0x0800,
// Control 0x1000) with the id; never unregistered. Returns the event manager's status: a
// combination another program holds is refused with a non-zero status and never fires.
int32_t register_carbon_hotkey(uint32_t keycode, uint32_t modifiers, uint32_t id);

#ifdef __cplusplus
}
#endif
