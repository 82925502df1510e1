#include "main/reload.hpp"

#include "base/arena.hpp"
#include "config/config_files.hpp"
#include "config/default_hotkeys.hpp"
#include "event_tap/process_state.hpp"

namespace keywren::main {

bool reload_hotkeys() noexcept {
  auto list = config::import_config(base::process_arena(), event_tap::config_paths());
  if (!list) return false;
  // The import gives the built-in list for a text that is no valid configuration, which is
  // what start-up wants; a reload keeps the list in use instead.
  if (list->data() == config::default_hotkeys().data()) return false;
  return event_tap::set_active_hotkeys(*list) == Error::None;
}

}  // namespace keywren::main
