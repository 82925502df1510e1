#include "main/run.hpp"

#include <cstring>

#include "action/apps.hpp"
#include "base/stderr_lines.hpp"
#include "event_tap/command.hpp"
#include "event_tap/multitap.hpp"
#include "event_tap/process_state.hpp"
#include "macos/platform_bridge/applications.h"

namespace keywren::main {
namespace {

using config::Hotkey;
using event_tap::KeyTrigger;
using event_tap::MidiTrigger;

bool apps_pass(std::span<const App> apps, std::string_view frontmost) noexcept {
  for (App app : apps) {
    if (app_bundle_id(app, is_app_installed) == frontmost) return true;
  }
  return false;
}

bool window_passes(std::string_view part) noexcept {
  if (part.empty()) return true;
  const char* title = get_frontmost_window_title();
  return std::string_view(title ? title : "").find(part) != std::string_view::npos;
}

bool key_matches(const Hotkey& entry, const KeyTrigger& t) noexcept {
  if (!entry.key || !t.key || static_cast<std::uint16_t>(*entry.key) != *t.key) return false;
  const ModifierFlags want = modifier_flags(entry.modifiers);
  return want.command == t.cmd && want.option == t.opt && want.control == t.ctrl && want.shift == t.shift;
}

bool midi_matches(const Hotkey& entry, const MidiTrigger& t) noexcept {
  if (!entry.midi) return false;
  const config::MidiTrigger& m = *entry.midi;
  if (m.note != t.note || m.msg != t.msg) return false;
  // channel and velocity take no part; the device only when both sides name one
  return !t.device || !m.device || *t.device == *m.device;
}

bool trigger_matches(const Hotkey& entry, const event_tap::Trigger& trigger) noexcept {
  if (const auto* key = std::get_if<KeyTrigger>(&trigger)) return key_matches(entry, *key);
  return midi_matches(entry, std::get<MidiTrigger>(trigger));
}

}  // namespace

const Hotkey* find_entry(std::span<const Hotkey> list, const event_tap::Trigger& trigger,
                         std::string_view frontmost) noexcept {
  // An entry must pass all three checks. The trigger is compared first because it asks
  // nothing of the desktop: only entries it passes pay for the installed check and the window
  // title, which is still read afresh for each such entry.
  for (const Hotkey& entry : list) {
    if (!trigger_matches(entry, trigger)) continue;
    if (entry.apps && !apps_pass(*entry.apps, frontmost)) continue;
    if (entry.window && !window_passes(*entry.window)) continue;
    return &entry;
  }
  return nullptr;
}

bool run(const event_tap::Trigger& trigger) noexcept {
  // The bridge's buffer belongs to this thread; a copy keeps the text through the walk anyway.
  char frontmost[256];
  const char* id = get_frontmost_bundle_id();
  const std::size_t n = id ? std::min(std::strlen(id), sizeof frontmost - 1) : 0;
  if (n) std::memcpy(frontmost, id, n);
  frontmost[n] = '\0';

  const Hotkey* entry = find_entry(event_tap::active_hotkeys(), trigger, std::string_view(frontmost, n));
  if (!entry) return false;
  if (entry->name) base::print_line(*entry->name);
  if (entry->multitap) {
    event_tap::multitap::arm(*entry->multitap);
  } else if (entry->command) {
    (void)event_tap::start_command(*entry->command, event_tap::kHotkeyFailurePrefix);
  }
  return true;
}

}  // namespace keywren::main
