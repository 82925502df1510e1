// The menu form of the dispatcher: presses the DAW's menu-bar items and edit-window popup
// items, a caller-given path in any application's popup, and the accessibility diagnostics.
// Every answer of the bridge is dropped: the action succeeds for its caller whatever the DAW
// did, and the bridge's own lines are the only trace of a miss. Nothing here allocates: the
// title tables are constants and each title path is a fixed array on the stack.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>
#include <variant>

#include "base/stderr_lines.hpp"
#include "macos/platform_bridge/applications.h"
#include "macos/platform_bridge/ax_diagnostics.h"
#include "macos/platform_bridge/popup_menus.h"
#include "main/daw_menu_bar.hpp"
#include "main/macos_actions.hpp"
#include "main/menu_bar_titles.hpp"
#include "main/popup_titles.hpp"
#include "main/protools_actions.hpp"
#include "protools/menus.hpp"

namespace keywren::main {
namespace {

namespace pm = ::keywren::protools::menus;
namespace popups = ::keywren::protools::menus::menus;
using pm::kDawBundleId;
using pm::kPopupTimeoutMs;
using pm::TitleSlots;

// The first 15 titles, then null slots.
TitleSlots slots_of(std::span<const char* const> titles) noexcept {
  TitleSlots slots{};
  const std::size_t n = std::min(titles.size(), pm::kTitlePathSlots - 1);
  for (std::size_t i = 0; i < n; ++i) slots[i] = titles[i];
  return slots;
}

// The focus rule for any application: activate it (never launching, never waiting) unless it
// is frontmost already, compared byte for byte.
void bring_to_front(const char* bundle_id) noexcept {
  if (std::strcmp(get_frontmost_bundle_id(), bundle_id) != 0) (void)focus_or_launch_app(bundle_id, false);
}

// A DAW popup pressed here (track list, group list, grid value); the path is taken first.
void press_daw_popup(const char* popup_id, const TitleSlots& path, MenuState state) noexcept {
  popups::bring_daw_to_front();
  (void)ax_popup_select_by_id(kDawBundleId, popup_id, nullptr, path.data(), static_cast<std::int32_t>(state),
                              kPopupTimeoutMs);
}

void run(const action::MenuBar& bar, base::Arena&) noexcept {
  popups::bring_daw_to_front();
  const auto item = std::visit([](const auto& record) { return static_cast<std::size_t>(record.item); }, bar);
  const auto state = std::visit([](const auto& record) { return record.state; }, bar);
  const auto path = menu_bar_title_path(bar.index(), item);
  if (!path) return;
  // An item that is not found reads as unchecked: `on` then tries to press it, `off` leaves it.
  switch (state) {
    case MenuState::on:
      if (daw_menu_item_checked(path->titles)) return;
      break;
    case MenuState::off:
      if (!daw_menu_item_checked(path->titles)) return;
      break;
    default:  // toggle presses without asking
      break;
  }
  (void)click_daw_menu_item(path->titles);
}

void run(const action::TrackList& r, base::Arena&) noexcept {
  press_daw_popup(kTrackListPopup, slots_of(popup_title_path(r.item)), r.state);
}

void run(const action::GroupList& r, base::Arena&) noexcept {
  press_daw_popup(kGroupListPopup, slots_of(popup_title_path(r.item)), r.state);
}

// The nudge-value titles in the grid-value popup.
void run(const action::GridValue& r, base::Arena&) noexcept {
  press_daw_popup(kGridValuePopup, popups::title_path(r.item), r.state);
}

void run(const action::ClipList& r, base::Arena&) noexcept { popups::ClipList::execute(r); }
void run(const action::ClipFilter& r, base::Arena&) noexcept { popups::ClipFilter::execute(r); }
void run(const action::NudgeValue& r, base::Arena&) noexcept { popups::NudgeValue::execute(r); }

Error run(const action::TrackName& r, base::Arena& arena) noexcept {
  return popups::openMenu(true, popups::kTrackNamePopup, popup_title_path(r.item), r.state, arena);
}

// The actions below carry texts of their own: each is taken as a C string before anything runs.
Error run(const action::Popup& p, base::Arena&) noexcept {
  const auto id = action::c_string(p.id);
  if (!id) return id.error();
  const auto path = macos::actions::title_path(p.path);
  if (!path) return path.error();
  const char* bundle_id = macos::actions::bundle_id(p.target).data();
  bring_to_front(bundle_id);
  (void)ax_popup_select_by_id(bundle_id, *id, nullptr, path->data(), static_cast<std::int32_t>(p.state), p.timeout_ms);
  return Error::None;
}

void run(const action::Dump& d, base::Arena&) noexcept {
  const char* bundle_id = macos::actions::bundle_id(d.target).data();
  (void)focus_or_launch_app(bundle_id, false);
  ax_dump_tree(bundle_id, d.max_depth, d.delay_ms, d.show_actions);
}

Error run(const action::DumpPopup& d, base::Arena&) noexcept {
  const auto texts = action::c_strings(d.id, d.match_value);
  if (!texts) return texts.error();
  const auto [id, match_value] = *texts;
  (void)focus_or_launch_app(kDawBundleId, false);
  ax_dump_popup_by_id(kDawBundleId, id, match_value, d.timeout_ms);
  return Error::None;
}

Error run(const action::Find& f, base::Arena&) noexcept {
  const auto id = action::c_string(f.id);
  if (!id) return id.error();
  const char* bundle_id = macos::actions::bundle_id(f.target).data();
  (void)focus_or_launch_app(bundle_id, false);
  (void)ax_find_by_id(bundle_id, *id);
  return Error::None;
}

void run(const action::Probe&, base::Arena&) noexcept { ax_probe_mouse(); }

struct VerifyRow {
  std::string_view label;
  const char* popup_id;
  std::string_view per_track;
};

// clang-format off
constexpr VerifyRow kVerifyRows[] = {
    {"Track List",  kTrackListPopup,          "false"},
    {"Group List",  kGroupListPopup,          "false"},
    {"Clip List",   popups::kClipListPopup,   "false"},
    {"Clip Filter", popups::kClipFilterPopup, "false"},
    {"Track Name",  popups::kTrackNamePopup,  "true"},
    {"Nudge Value", popups::kNudgeValuePopup, "false"},
    {"Grid Value",  kGridValuePopup,          "false"},
};
// clang-format on

// "[label] id=ID per_track=BOOL: ", in one buffer so it goes out in one write.
struct Prefix {
  std::array<char, 96> bytes{};
  std::size_t size = 0;
  void add(std::string_view s) noexcept {
    const std::size_t n = std::min(s.size(), bytes.size() - size);
    std::memcpy(bytes.data() + size, s.data(), n);
    size += n;
  }
  std::string_view view() const noexcept { return {bytes.data(), size}; }
};

// Each row's prefix is completed by the bridge's one-line report on the trigger. A DAW that
// does not run gets no report, so the line is ended here rather than left open for the next
// row, or another thread's line, to run on.
void run(const action::Verify&, base::Arena&) noexcept {
  (void)focus_or_launch_app(kDawBundleId, false);
  base::write_stderr("=== menu trigger verify ===\n");
  for (const VerifyRow& row : kVerifyRows) {
    Prefix prefix;
    prefix.add("[");
    prefix.add(row.label);
    prefix.add("] id=");
    prefix.add(row.popup_id);
    prefix.add(" per_track=");
    prefix.add(row.per_track);
    prefix.add(": ");
    base::write_stderr(prefix.view());  // takes and releases the lock: out before the bridge writes
    if (!ax_find_by_id(kDawBundleId, row.popup_id) && get_pid_for_bundle_id(kDawBundleId) == -1)
      base::write_stderr("\n");
  }
}

}  // namespace

Error dispatch_menu(const action::Menu& menu, base::Arena& arena) noexcept {
  return std::visit(
      [&](const auto& variant) {
        if constexpr (std::is_same_v<decltype(run(variant, arena)), Error>) {
          return run(variant, arena);
        } else {
          run(variant, arena);
          return Error::None;
        }
      },
      menu);
}

}  // namespace keywren::main
