/*
 * Builds, for each of six popup menus, a constant table that pairs every item name with its
 * integer value, and provides a lookup from an Item to its name. Each namespace repeats one
 * pattern: the header's item-list macro is expanded through KEYWREN_OPTION into EnumValue entries.
 * Those entries are wrapped in an EnumDesc carrying a dotted qualified name. tag_name then passes
 * that descriptor and the item, cast to int64, to enum_name.
 */
#include "action/popup_items.hpp"

namespace keywren::protools::menus::menus {

namespace TrackList {
namespace {
// Stringizes each enumerator, so an entry's text always matches its name. It is undefined right
// after use so the next namespace can define it again.
#define KEYWREN_OPTION(name) {#name, static_cast<std::int64_t>(Item::name)},
// The anonymous namespace keeps this table private to the file. Entries follow the order of the
// header's list macro.
constexpr ::keywren::action::EnumValue kValues[] = {KEYWREN_POPUP_TRACKLIST_ITEMS(KEYWREN_OPTION)};
#undef KEYWREN_OPTION
}  // namespace
// constinit forces constant initialization, so the descriptor is ready before any dynamic
// initializer might call tag_name.
constinit const ::keywren::action::EnumDesc Item_desc{"protools.menus.menus.TrackList.Item", kValues, 8, false};
// The item is widened to int64 to match the value type stored in the table.
std::string_view tag_name(Item item) noexcept {
  return ::keywren::action::enum_name(Item_desc, static_cast<std::int64_t>(item));
}
}  // namespace TrackList

namespace GroupList {
namespace {
#define KEYWREN_OPTION(name) {#name, static_cast<std::int64_t>(Item::name)},
// Same expansion as above, fed by the GroupList item list instead.
constexpr ::keywren::action::EnumValue kValues[] = {KEYWREN_POPUP_GROUPLIST_ITEMS(KEYWREN_OPTION)};
#undef KEYWREN_OPTION
}  // namespace
constinit const ::keywren::action::EnumDesc Item_desc{"protools.menus.menus.GroupList.Item", kValues, 8, false};
std::string_view tag_name(Item item) noexcept {
  return ::keywren::action::enum_name(Item_desc, static_cast<std::int64_t>(item));
}
}  // namespace GroupList

namespace ClipList {
namespace {
#define KEYWREN_OPTION(name) {#name, static_cast<std::int64_t>(Item::name)},
constexpr ::keywren::action::EnumValue kValues[] = {KEYWREN_POPUP_CLIPLIST_ITEMS(KEYWREN_OPTION)};
#undef KEYWREN_OPTION
}  // namespace
constinit const ::keywren::action::EnumDesc Item_desc{"protools.menus.menus.ClipList.Item", kValues, 8, false};
std::string_view tag_name(Item item) noexcept {
  return ::keywren::action::enum_name(Item_desc, static_cast<std::int64_t>(item));
}
}  // namespace ClipList

namespace ClipFilter {
namespace {
#define KEYWREN_OPTION(name) {#name, static_cast<std::int64_t>(Item::name)},
// The ClipFilter table is built from its own item-list macro.
constexpr ::keywren::action::EnumValue kValues[] = {KEYWREN_POPUP_CLIPFILTER_ITEMS(KEYWREN_OPTION)};
#undef KEYWREN_OPTION
}  // namespace
constinit const ::keywren::action::EnumDesc Item_desc{"protools.menus.menus.ClipFilter.Item", kValues, 8, false};
std::string_view tag_name(Item item) noexcept {
  return ::keywren::action::enum_name(Item_desc, static_cast<std::int64_t>(item));
}
}  // namespace ClipFilter

namespace TrackName {
namespace {
#define KEYWREN_OPTION(name) {#name, static_cast<std::int64_t>(Item::name)},
constexpr ::keywren::action::EnumValue kValues[] = {KEYWREN_POPUP_TRACKNAME_ITEMS(KEYWREN_OPTION)};
#undef KEYWREN_OPTION
}  // namespace
constinit const ::keywren::action::EnumDesc Item_desc{"protools.menus.menus.TrackName.Item", kValues, 8, false};
std::string_view tag_name(Item item) noexcept {
  return ::keywren::action::enum_name(Item_desc, static_cast<std::int64_t>(item));
}
}  // namespace TrackName

namespace NudgeValue {
namespace {
#define KEYWREN_OPTION(name) {#name, static_cast<std::int64_t>(Item::name)},
constexpr ::keywren::action::EnumValue kValues[] = {KEYWREN_POPUP_NUDGEVALUE_ITEMS(KEYWREN_OPTION)};
#undef KEYWREN_OPTION
}  // namespace
constinit const ::keywren::action::EnumDesc Item_desc{"protools.menus.menus.NudgeValue.Item", kValues, 8, false};
// NudgeValue items resolve through their own descriptor, never through another menu's table.
std::string_view tag_name(Item item) noexcept {
  return ::keywren::action::enum_name(Item_desc, static_cast<std::int64_t>(item));
}
}  // namespace NudgeValue

}  // namespace keywren::protools::menus::menus
