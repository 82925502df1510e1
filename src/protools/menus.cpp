// Edit-window popup operations: title tables, bringing the DAW to the front, the selected
// track's name from the raw track list, and the press through the bridge.
#include "protools/menus.hpp"

#include <cstring>
#include <string>

#include "base/utf8.hpp"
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

// The raw scan stops at the first double quote, also an escaped one; the whole string runs
// to the first quote that is not escaped. `raw` is a slice of `reply`.
std::string_view whole_string(std::string_view reply, std::string_view raw) noexcept {
  std::size_t i = static_cast<std::size_t>(raw.data() - reply.data());
  const std::size_t start = i;
  while (i < reply.size() && reply[i] != '"') i += reply[i] == '\\' ? 2 : 1;
  return reply.substr(start, (i < reply.size() ? i : reply.size()) - start);
}

int hex_digit(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::uint32_t> hex4(std::string_view s, std::size_t at) noexcept {
  if (at + 4 > s.size()) return std::nullopt;
  std::uint32_t v = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    int d = hex_digit(s[at + k]);
    if (d < 0) return std::nullopt;
    v = v * 16 + static_cast<std::uint32_t>(d);
  }
  return v;
}

// A JSON string body with its escapes resolved; nothing when an escape is malformed.
std::optional<std::string> unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    if (++i >= s.size()) return std::nullopt;
    switch (s[i]) {
      // clang-format off
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '/': out += '/'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      // clang-format on
      case 'u': {
        auto hi = hex4(s, i + 1);
        if (!hi) return std::nullopt;
        i += 4;
        std::uint32_t cp = *hi;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          if (i + 2 >= s.size() || s[i + 1] != '\\' || s[i + 2] != 'u') return std::nullopt;
          auto lo = hex4(s, i + 3);
          if (!lo || *lo < 0xDC00 || *lo > 0xDFFF) return std::nullopt;
          i += 6;
          cp = 0x10000 + ((cp - 0xD800) << 10) + (*lo - 0xDC00);
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
          return std::nullopt;
        }
        char buf[4];
        out.append(buf, base::encode_utf8(cp, buf));
        break;
      }
      default:
        return std::nullopt;
    }
  }
  return out;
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
      const std::string_view whole = whole_string(reply, *raw);
      auto name = unescape(whole);
      auto copy = arena.dup(name ? std::string_view(*name) : whole);
      if (!copy) return std::nullopt;
      return *copy;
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

void openMenu(bool need_track, const char* popup_id, std::span<const char* const> titles, MenuState state,
              base::Arena& arena) noexcept {
  bring_daw_to_front();
  std::optional<std::string_view> value;
  if (need_track) value = selected_track_name(arena);
  TitleSlots path{};
  if (!titles.empty()) path[0] = titles[0];
  if (titles.size() > 1) path[1] = titles[1];
  press(popup_id, value ? value->data() : nullptr, path, state);
}

}  // namespace keywren::protools::menus::menus
