#pragma once
// Windows, buttons and checkboxes of another application (its first running instance, found
// afresh at every call), waits, and a click where the cursor is. Titles are compared exactly;
// "contains" is a case-sensitive substring test. Any thread may call them.
//
// A wait's limit is a count, not a duration: after each unsuccessful poll the wait sleeps
// 10 ms and adds 10 (waitForFocus) or 50 (the others) to a count that starts at 0, and gives
// up when the count reaches the limit; so 5000 allows 100 polls, 250 five. Below 1: no poll.
#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Presses the first button, depth first, titled `button_title` in the window titled
// `window_title` (empty: the application's first window); lines starting "[pressButton] "
// on standard error tell the windows and buttons seen.
void pressButton(const char* bundle_id, const char* window_title, const char* button_title);

// In the first window titled `window_title`, presses the checkbox titled `checkbox_title` only
// when its state (value not 0) differs from `on`.
void setCheckbox(const char* bundle_id, const char* window_title, const char* checkbox_title, bool on);

// Raises the first window whose title contains `title_part` and makes it the application's
// main and focused window, without activating the application.
bool focusWindow(const char* bundle_id, const char* title_part);

// Presses the close button of the first window titled `window_title`.
void closeWindow(const char* bundle_id, const char* window_title);

// True once the application is frontmost.
bool waitForFocus(const char* bundle_id, int32_t limit);

// True once a window's title contains `title_part`.
bool waitForWindow(const char* bundle_id, const char* title_part, int32_t limit);

// True when a dialog window (subrole AXDialog) seen on one poll is gone on the next.
bool waitForDialogToClose(const char* bundle_id, int32_t limit);

// True when an element (a direct child of a window) whose description contains the text has
// gone after being seen, or, never seen, at the first poll with a count above 199.
bool waitForElementToClose(const char* bundle_id, const char* description_part, int32_t limit);

// A left-button click at the cursor position (the cursor is not moved).
void mouseClick(void);

#ifdef __cplusplus
}
#endif
