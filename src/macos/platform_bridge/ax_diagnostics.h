#pragma once
// What Accessibility sees, printed on standard error as plain lines: the focused element, an
// application's element tree, the element with an identifier, the element under the mouse and
// the items of a popup. For finding the titles and identifiers a configuration needs.
// (get_frontmost_window_title is in applications.h.)
#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Role, subrole, title and description of the frontmost application's focused element.
void debug_focused_ui_element(void);

// The application's element tree (first running instance), one line per element, between a
// header and an end line; `max_depth` below 0 means no limit; sleeps `delay_ms` first when it
// is positive; `show_actions` adds each element's action names.
void ax_dump_tree(const char* bundle_id, int32_t max_depth, int32_t delay_ms, bool show_actions);

// One line about the first element (depth first) with that AXIdentifier, or that there is
// none; nothing and false when the application does not run.
bool ax_find_by_id(const char* bundle_id, const char* identifier);

// The element under the mouse pointer, or that nothing is there.
void ax_probe_mouse(void);

// Opens the popup of the trigger with that identifier (and value, when not null or empty),
// prints its items (and open submenus), then closes it with a cancel and Escape.
void ax_dump_popup_by_id(const char* bundle_id, const char* trigger_id, const char* value, int32_t timeout_ms);

#ifdef __cplusplus
}
#endif
