#include "action/menubar_items.hpp"

namespace keywren::protools::menus::menubar {

namespace File {
namespace {
#define KEYWREN_OPTION(name) {#name, static_cast<std::int64_t>(Item::name)},
constexpr ::keywren::action::EnumValue kValues[] = {KEYWREN_MENUBAR_FILE_ITEMS(KEYWREN_OPTION)};
#undef KEYWREN_OPTION
}  // namespace
constinit const ::keywren::action::EnumDesc Item_desc{"protools.menus.menubar.File.Item", kValues, 8, false};
std::string_view tag_name(Item item) noexcept {
  return ::keywren::action::enum_name(Item_desc, static_cast<std::int64_t>(item));
}
}  // namespace File

namespace Edit {
namespace {
#define KEYWREN_OPTION(name) {#name, static_cast<std::int64_t>(Item::name)},
constexpr ::keywren::action::EnumValue kValues[] = {KEYWREN_MENUBAR_EDIT_ITEMS(KEYWREN_OPTION)};
#undef KEYWREN_OPTION
}  // namespace
constinit const ::keywren::action::EnumDesc Item_desc{"protools.menus.menubar.Edit.Item", kValues, 8, false};
std::string_view tag_name(Item item) noexcept {
  return ::keywren::action::enum_name(Item_desc, static_cast<std::int64_t>(item));
}
}  // namespace Edit

namespace View {
namespace {
#define KEYWREN_OPTION(name) {#name, static_cast<std::int64_t>(Item::name)},
constexpr ::keywren::action::EnumValue kValues[] = {KEYWREN_MENUBAR_VIEW_ITEMS(KEYWREN_OPTION)};
#undef KEYWREN_OPTION
}  // namespace
constinit const ::keywren::action::EnumDesc Item_desc{"protools.menus.menubar.View.Item", kValues, 8, false};
std::string_view tag_name(Item item) noexcept {
  return ::keywren::action::enum_name(Item_desc, static_cast<std::int64_t>(item));
}
}  // namespace View

namespace Track {
namespace {
#define KEYWREN_OPTION(name) {#name, static_cast<std::int64_t>(Item::name)},
constexpr ::keywren::action::EnumValue kValues[] = {KEYWREN_MENUBAR_TRACK_ITEMS(KEYWREN_OPTION)};
#undef KEYWREN_OPTION
}  // namespace
constinit const ::keywren::action::EnumDesc Item_desc{"protools.menus.menubar.Track.Item", kValues, 8, false};
std::string_view tag_name(Item item) noexcept {
  return ::keywren::action::enum_name(Item_desc, static_cast<std::int64_t>(item));
}
}  // namespace Track

namespace Clip {
namespace {
#define KEYWREN_OPTION(name) {#name, static_cast<std::int64_t>(Item::name)},
constexpr ::keywren::action::EnumValue kValues[] = {KEYWREN_MENUBAR_CLIP_ITEMS(KEYWREN_OPTION)};
#undef KEYWREN_OPTION
}  // namespace
constinit const ::keywren::action::EnumDesc Item_desc{"protools.menus.menubar.Clip.Item", kValues, 8, false};
std::string_view tag_name(Item item) noexcept {
  return ::keywren::action::enum_name(Item_desc, static_cast<std::int64_t>(item));
}
}  // namespace Clip

namespace Event {
namespace {
#define KEYWREN_OPTION(name) {#name, static_cast<std::int64_t>(Item::name)},
constexpr ::keywren::action::EnumValue kValues[] = {KEYWREN_MENUBAR_EVENT_ITEMS(KEYWREN_OPTION)};
#undef KEYWREN_OPTION
}  // namespace
constinit const ::keywren::action::EnumDesc Item_desc{"protools.menus.menubar.Event.Item", kValues, 8, false};
std::string_view tag_name(Item item) noexcept {
  return ::keywren::action::enum_name(Item_desc, static_cast<std::int64_t>(item));
}
}  // namespace Event

namespace Options {
namespace {
#define KEYWREN_OPTION(name) {#name, static_cast<std::int64_t>(Item::name)},
constexpr ::keywren::action::EnumValue kValues[] = {KEYWREN_MENUBAR_OPTIONS_ITEMS(KEYWREN_OPTION)};
#undef KEYWREN_OPTION
}  // namespace
constinit const ::keywren::action::EnumDesc Item_desc{"protools.menus.menubar.Options.Item", kValues, 8, false};
std::string_view tag_name(Item item) noexcept {
  return ::keywren::action::enum_name(Item_desc, static_cast<std::int64_t>(item));
}
}  // namespace Options

namespace Setup {
namespace {
#define KEYWREN_OPTION(name) {#name, static_cast<std::int64_t>(Item::name)},
constexpr ::keywren::action::EnumValue kValues[] = {KEYWREN_MENUBAR_SETUP_ITEMS(KEYWREN_OPTION)};
#undef KEYWREN_OPTION
}  // namespace
constinit const ::keywren::action::EnumDesc Item_desc{"protools.menus.menubar.Setup.Item", kValues, 8, false};
std::string_view tag_name(Item item) noexcept {
  return ::keywren::action::enum_name(Item_desc, static_cast<std::int64_t>(item));
}
}  // namespace Setup

namespace Window {
namespace {
#define KEYWREN_OPTION(name) {#name, static_cast<std::int64_t>(Item::name)},
constexpr ::keywren::action::EnumValue kValues[] = {KEYWREN_MENUBAR_WINDOW_ITEMS(KEYWREN_OPTION)};
#undef KEYWREN_OPTION
}  // namespace
constinit const ::keywren::action::EnumDesc Item_desc{"protools.menus.menubar.Window.Item", kValues, 8, false};
std::string_view tag_name(Item item) noexcept {
  return ::keywren::action::enum_name(Item_desc, static_cast<std::int64_t>(item));
}
}  // namespace Window

}  // namespace keywren::protools::menus::menubar
