// protools.toggle: the edit mode and edit tool flip between two settings; the application
// toggles switch between the DAW and Soundminer, Reaper or Matchbox.
#include <cstring>

#include "macos/platform_bridge/applications.h"
#include "macos/platform_bridge/menu_bar.h"
#include "main/macos_actions.hpp"
#include "main/protools_actions.hpp"
#include "platform/events.hpp"
#include "protools/menus.hpp"
#include "ptsl/records.hpp"
#include "ptsl/senders.hpp"

namespace keywren::main {
namespace {

using protools::menus::kDawBundleId;
namespace ev = platform::events;

// Reaper's own shortcuts for "DAW in front" and "Reaper in front": Command-Option-Control.
constexpr std::uint64_t kReaperFlags = ev::kFlagCommand | ev::kFlagOption | ev::kFlagControl;
constexpr std::uint16_t kKeyRightBracket = 30;
constexpr std::uint16_t kKeyQuote = 39;

bool daw_is_frontmost() noexcept { return std::strcmp(get_frontmost_bundle_id(), kDawBundleId) == 0; }

Error status(const Result<void>& sent) noexcept { return sent ? Error::None : sent.error(); }

// From any third mode the toggle goes to grid, so two presses always come back to it.
Error toggle_edit_mode(base::Arena& arena) noexcept {
  auto got = ptsl::get_setting<ptsl::EditModeSetting>(arena, ptsl::cmd::kGetEditMode);
  if (!got) return got.error();
  if (!got->current_setting) return Error::None;
  const ptsl::EMode next =
      *got->current_setting == ptsl::EMode::GridAbsolute ? ptsl::EMode::Slip : ptsl::EMode::GridAbsolute;
  return status(ptsl::makeCmdNoRes(arena, ptsl::SetEditMode{next}));
}

Error toggle_edit_tool(base::Arena& arena) noexcept {
  auto got = ptsl::get_setting<ptsl::EditToolSetting>(arena, ptsl::cmd::kGetEditTool);
  if (!got) return got.error();
  if (!got->current_setting) return Error::None;
  const ptsl::ETool next =
      *got->current_setting == ptsl::ETool::Selector ? ptsl::ETool::GrabberTime : ptsl::ETool::Selector;
  return status(ptsl::makeCmdNoRes(arena, ptsl::SetEditTool{next}));
}

void toggle_soundminer() noexcept {
  if (daw_is_frontmost())
    (void)focus_or_launch_app(macos::actions::bundle_id(App::Soundminer).data(), false);
  else
    (void)focus_or_launch_app(kDawBundleId, false);
}

// The key goes to Reaper's process either way: its shortcut does the rest of the switch.
void toggle_reaper() noexcept {
  if (daw_is_frontmost()) {
    (void)focus_or_launch_app(macos::actions::bundle_id(App::Reaper).data(), false);
    macos::actions::keypress(kKeyRightBracket, kReaperFlags, App::Reaper);
  } else {
    (void)focus_or_launch_app(kDawBundleId, false);
    macos::actions::keypress(kKeyQuote, kReaperFlags, App::Reaper);
  }
}

void toggle_new_old() noexcept {
  const char* matchbox = macos::actions::bundle_id(App::Matchbox).data();
  (void)focus_or_launch_app(matchbox, false);
  const char* const path[] = {"Reconform", "Jump DAW between Old / New", nullptr};
  (void)click_menu_item_for_app(matchbox, path);
}

}  // namespace

Error run_toggle(action::Toggle toggle, base::Arena& arena) noexcept {
  switch (toggle) {
    case action::Toggle::EditMode:
      return toggle_edit_mode(arena);
    case action::Toggle::EditTool:
      return toggle_edit_tool(arena);
    case action::Toggle::Soundminer:
      toggle_soundminer();
      return Error::None;
    case action::Toggle::Reaper:
      toggle_reaper();
      return Error::None;
    case action::Toggle::NewOld:
      toggle_new_old();
      return Error::None;
  }
  return Error::None;
}

}  // namespace keywren::main
