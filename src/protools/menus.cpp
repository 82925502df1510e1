// Edit-window popup operations: title tables, bringing the DAW to the front, the selected
// track's name from the raw track list, and the press through the bridge.
#include "protools/menus.hpp"

#include <cstring>

#include "macos/platform_bridge/applications.h"
#include "macos/platform_bridge/popup_menus.h"
#include "ptsl/object_iterator.hpp"
#include "ptsl/records.hpp"
#include "ptsl/senders.hpp"

namespace keywren::protools::menus {

std::string_view option_name(menus::ClipList::Item item) noexcept { return menus::ClipList::tag_name(item); }
std::string_view option_name(menubar::Window::Item item) noexcept { return menubar::Window::tag_name(item); }
std::string_view option_name(menubar::Options::Item item) noexcept { return menubar::Options::tag_name(item); }
std::string_view option_name(menubar::Track::Item item) noexcept { return menubar::Track::tag_name(item); }
std::string_view option_name(menubar::View::Item item) noexcept { return menubar::View::tag_name(item); }
std::string_view option_name(menubar::Edit::Item item) noexcept { return menubar::Edit::tag_name(item); }

}  // namespace keywren::protools::menus

namespace keywren::protools::menus::menus {
namespace {

// Title tables expanded from the item lists: row n belongs to item value n.
#define KEYWREN_TITLE_ROW(name, ...) TitleSlots{__VA_ARGS__},
constexpr TitleSlots kClipFilterTitles[] = {KEYWREN_POPUP_CLIPFILTER_ITEMS(KEYWREN_TITLE_ROW)};
constexpr TitleSlots kNudgeValueTitles[] = {KEYWREN_POPUP_NUDGEVALUE_ITEMS(KEYWREN_TITLE_ROW)};
constexpr TitleSlots kClipListTitles[] = {KEYWREN_POPUP_CLIPLIST_ITEMS(KEYWREN_TITLE_ROW)};
#undef KEYWREN_TITLE_ROW

template <class Item, std::size_t N>
TitleSlots from_table(const TitleSlots (&table)[N], Item item) noexcept {
  const auto i = static_cast<std::size_t>(item);
  return i < N ? table[i] : TitleSlots{};
}

void press(const char* popup_id, const char* value, const TitleSlots& path, MenuState state) noexcept {
  (void)ax_popup_select_by_id(kDawBundleId, popup_id, value, path.data(), static_cast<std::int32_t>(state),
                              kPopupTimeoutMs);
}

bool is_selected_text(std::string_view state) noexcept {
  return state.starts_with("TAState_Set") || state.starts_with("Set");
}

}  // namespace

void bring_daw_to_front() noexcept {
  if (std::strcmp(get_frontmost_bundle_id(), kDawBundleId) != 0) (void)focus_or_launch_app(kDawBundleId, false);
}

TitleSlots title_path(ClipFilter::Item item) noexcept { return from_table(kClipFilterTitles, item); }
TitleSlots title_path(NudgeValue::Item item) noexcept { return from_table(kNudgeValueTitles, item); }
TitleSlots title_path(ClipList::Item item) noexcept { return from_table(kClipListTitles, item); }

namespace ClipFilter {
void execute(const action::ClipFilter& record) noexcept {
  bring_daw_to_front();
  press(kClipFilterPopup, nullptr, title_path(record.item), record.state);
}
}  // namespace ClipFilter

namespace ClipList {
void execute(const action::ClipList& record) noexcept {
  bring_daw_to_front();
  press(kClipListPopup, nullptr, title_path(record.item), record.state);
}
}  // namespace ClipList

namespace NudgeValue {
void execute(const action::NudgeValue& record) noexcept {
  bring_daw_to_front();
  press(kNudgeValuePopup, nullptr, title_path(record.item), record.state);
}
}  // namespace NudgeValue

std::optional<std::string_view> selected_track_name_in(std::string_view reply, base::Arena& arena) noexcept {
  try {
    auto it = ptsl::json::ObjectIterator::init(reply, "track_list");
    while (it.next()) {
      auto state = it.getString("is_selected");
      if (!state || !is_selected_text(*state)) continue;
      auto raw = it.getString("name");
      if (!raw) continue;
      // The name is compared with an element's value, so escapes (a quote, a backslash) are
      // resolved; a malformed escape leaves the text as it stands.
      auto name = ptsl::json::read_string(reply, *raw, arena);
      if (!name) return std::nullopt;
      return *name;
    }
    return std::nullopt;
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<std::string_view> selected_track_name(base::Arena& arena) noexcept {
  auto reply = ptsl::send_for_scan(arena, ptsl::cmd::kListTracks, ptsl::kListAllTracksRequest);
  if (!reply) return std::nullopt;
  return selected_track_name_in(*reply, arena);
}

Error openMenu(bool need_track, const char* popup_id, std::span<const char* const> titles, MenuState state,
               base::Arena& arena) noexcept {
  bring_daw_to_front();
  std::optional<std::string_view> value;
  if (need_track) value = selected_track_name(arena);
  // The name goes to the desktop as a C string: one cut at a NUL could match another track's popup.
  if (value && value->find('\0') != std::string_view::npos) return Error::InvalidCharacter;
  TitleSlots path{};
  if (!titles.empty()) path[0] = titles[0];
  if (titles.size() > 1) path[1] = titles[1];
  press(popup_id, value ? value->data() : nullptr, path, state);
  return Error::None;
}

}  // namespace keywren::protools::menus::menus
