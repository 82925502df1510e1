/*
 * Holds the process-wide configuration paths and the published hotkey list. The list is published
 * as a pointer to a record in process_arena, so one atomic store swaps pointer and count together.
 * Records are never freed, so earlier snapshots stay readable.
 */
#include "event_tap/process_state.hpp"

#include <atomic>

#include "base/arena.hpp"
#include "config/default_hotkeys.hpp"

namespace keywren::event_tap {
namespace {

config::ConfigPaths g_paths;

// An immutable record, so that pointer and count travel as one value.
struct HotkeyList {
  std::span<const config::Hotkey> entries;
};
std::atomic<const HotkeyList*> g_active{nullptr};  // null: the built-in list

}  // namespace

// Plain copy with no synchronisation; readers rely on start-up calling it first.
void set_config_paths(const config::ConfigPaths& paths) noexcept { g_paths = paths; }

const config::ConfigPaths& config_paths() noexcept { return g_paths; }

std::span<const config::Hotkey> active_hotkeys() noexcept {
  const HotkeyList* list = g_active.load(std::memory_order_acquire);
  return list ? list->entries : config::default_hotkeys();
}

Error set_active_hotkeys(std::span<const config::Hotkey> list) noexcept {
  auto* record = base::process_arena().create<HotkeyList>(HotkeyList{list});
  if (!record) return Error::OutOfMemory;
  g_active.store(record, std::memory_order_release);
  return Error::None;
}

}  // namespace keywren::event_tap
