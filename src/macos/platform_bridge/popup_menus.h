#pragma once
// Choosing an item of another application's popup menu through Accessibility: the trigger is
// found by its identifier (and value), its popup opened, a title path walked through the popup
// and its submenus, and the last item pressed according to a press mode. Any thread may call it.
#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Menu titles, one per level, ending at the first null entry.
typedef const char* const* TitlePath;

// Press modes: 0 presses; 1 presses only an unchecked item; 2 only a checked one; any other
// value presses like 0.
//
// Finds the first element of the application (first running instance) whose AXIdentifier is
// `trigger_id`, whose AXValue is `value` when that is neither null nor empty, and which offers
// "AXShowMenu"; opens its popup, polling every 2 ms up to `timeout_ms` (below 1: 1500); walks
// `path`; and handles the last item by `mode`. True when the last item was reached, pressed or
// not. False without a line when the trigger id is null, the path is null or empty, or the
// application does not run; otherwise a line on standard error says what was not found (an
// empty trigger id is looked up like any other and gives the not-found line).
bool ax_popup_select_by_id(const char* bundle_id, const char* trigger_id, const char* value, TitlePath path,
                           int32_t mode, int32_t timeout_ms);

#ifdef __cplusplus
}
#endif
