#pragma once
// The platform stand-in: our own small layer over the desktop services the bridge and the
// daemon need, with the simulated desktop behind it (the only backend on this machine).
//
//   geometry.hpp        points, sizes, rectangles
//   clock.hpp           monotonic clock and sleeping (virtual time in tests)
//   accessibility.hpp   Accessibility elements: attributes, actions, time-outs, element at a point
//   events.hpp          Quartz synthetic key and mouse events, posting, cursor
//   event_tap.hpp       Quartz keyboard event tap and its run-loop source
//   workspace.hpp       running applications, frontmost, activate, terminate, launch, volumes
//   applescript.hpp     AppleScript execution
//   dispatch.hpp        main queue and global queues
//   app.hpp             shared application: loop, activation policy, activate/hide, quit
//   menu.hpp            menus and menu items
//   status_item.hpp     the status item in the menu bar
//   ui.hpp              windows, views, buttons, labels, search field, scroll and table views, fonts
//   pasteboard.hpp      the general pasteboard
//   text.hpp            localized comparison and insensitive search (ICU)
//   carbon_hotkeys.hpp  Carbon global hotkeys
//   midi.hpp            CoreMIDI client, input port, sources
//   system_log.hpp      the system log
//   secret_store.hpp    protected values (keychain; 0600 files in the simulation)
//   sim/sim.hpp         the simulated desktop's driver for tests: set up, act, read back
#include "platform/accessibility.hpp"
#include "platform/app.hpp"
#include "platform/applescript.hpp"
#include "platform/carbon_hotkeys.hpp"
#include "platform/clock.hpp"
#include "platform/dispatch.hpp"
#include "platform/event_tap.hpp"
#include "platform/events.hpp"
#include "platform/geometry.hpp"
#include "platform/menu.hpp"
#include "platform/midi.hpp"
#include "platform/pasteboard.hpp"
#include "platform/secret_store.hpp"
#include "platform/status_item.hpp"
#include "platform/system_log.hpp"
#include "platform/text.hpp"
#include "platform/ui.hpp"
#include "platform/workspace.hpp"
