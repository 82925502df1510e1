// The transfer to a DAW: Soundminer's window, the transfer options as Apple events, the DAW
// menu, the DAW's selection narrowed to the background markers, and the "Transfer" menu.
#include <optional>
#include <utility>

#include "macos/platform_bridge/applications.h"
#include "macos/platform_bridge/menu_bar.h"
#include "macos/platform_bridge/windows.h"
#include "protools/markers.hpp"
#include "soundminer/event.hpp"
#include "soundminer/selection.hpp"
#include "soundminer/soundminer.hpp"

namespace keywren::soundminer {
namespace {

// 100 polls of 10 ms in the bridge's count.
constexpr std::int32_t kWindowWait = 5000;

// Narrows the DAW's selection to the stretch between the background markers around it, then
// widens it by one frame on each side.
Error narrow_selection(base::Arena& arena) noexcept {
  const action::Goto between_bg{.direction = action::GotoDirection::Between, .ruler = "BG", .select = false};
  if (auto moved = protools::markers::execute(between_bg, arena); !moved) return moved.error();
  auto selection = Selection::get(arena);
  if (!selection) return selection.error();
  auto widened = widen_by_one_frame(*selection);
  if (!widened) return widened.error();
  if (auto set = Selection::set(*widened, arena); !set) return set.error();
  return Error::None;
}

}  // namespace

Error send_to_daw(const action::SendToDaw& send, base::Arena& arena) noexcept {
  // The last menu title, taken before anything runs.
  const auto command = action::c_string(send.command);
  if (!command) return command.error();
  if (send.launch)
    (void)focus_or_launch_app(app_bundle_id(send.daw.value_or(App::Protools), is_app_installed).data(), true);
  (void)focus_or_launch_app(bundle_id().data(), true);
  if (!waitForWindow(bundle_id().data(), "Soundminer", kWindowWait)) return Error::None;

  const std::pair<const char*, std::optional<bool>> options[] = {
      {"refo", send.reference_original}, {"orig", send.original_sample_rate}, {"sprn", send.spot_as_region}};
  for (const auto& [id, value] : options) {
    if (!value) continue;
    if (Error e = execute(action::SoundminerEvent{id, *value}); e != Error::None) return e;
  }

  if (send.daw) {
    const auto item = daw_menu_item(*send.daw);
    const char* path[] = {"DAW", item.data(), nullptr};
    (void)click_menu_item_for_app(bundle_id().data(), path);
  }

  if (send.selection)
    if (Error e = narrow_selection(arena); e != Error::None) return e;

  const char* transfer[] = {"Transfer", *command, nullptr};
  (void)click_menu_item_for_app(bundle_id().data(), transfer);
  return Error::None;
}

}  // namespace keywren::soundminer
