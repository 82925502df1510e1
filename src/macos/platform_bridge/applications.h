#pragma once
// Whole applications by bundle identifier, AppleScript and ejecting external drives.
// Texts are NUL-terminated UTF-8 (a null text reads as ""); every function may be called on any
// thread. Returned texts lie in a 256-byte buffer of the calling thread, overwritten by that
// thread's next call of the same function: copy what you keep.
#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The frontmost application's bundle identifier; "" when there is none, it has none, or it
// does not fit in 255 bytes.
const char* get_frontmost_bundle_id(void);

// The title of the frontmost application's focused window; "" when any of them is missing or
// the title does not fit in 255 bytes.
const char* get_frontmost_window_title(void);

// Whether the system knows where the application is.
bool is_app_installed(const char* bundle_id);

// Activates the first running instance with all its windows (the activation's answer), or,
// with `launch`, opens the application and answers true without waiting.
bool focus_or_launch_app(const char* bundle_id, bool launch);

// The first running instance's process id, -1 when none runs.
int32_t get_pid_for_bundle_id(const char* bundle_id);

// Asks every running instance to quit; does not wait.
void quit_app(const char* bundle_id);

// Compiles and runs the script on the calling thread; result and errors are dropped.
void run_applescript(const char* source);

// Ejects every mounted local, browsable, visible, non-internal volume with one Finder script;
// a failure goes to the system log.
void unmount_all_external_drives(void);

#ifdef __cplusplus
}
#endif
