#pragma once
// The applications a hotkey filter or an action can name.
#include <cstdint>
#include <optional>
#include <string_view>

#include "action/enum_desc.hpp"
#include "base/error.hpp"

namespace keywren {

#define KEYWREN_APPS(X) \
  X(Protools)           \
  X(Reaper)             \
  X(Soundminer)         \
  X(Rx)                 \
  X(Loomtag)            \
  X(Matchbox)           \
  X(Envy)               \
  X(Spectralayers)      \
  X(None)

enum class App : std::uint8_t {
#define KEYWREN_APP(name) name,
  KEYWREN_APPS(KEYWREN_APP)
#undef KEYWREN_APP
};

extern const action::EnumDesc App_desc;

// The declared name ("Protools"); empty outside the enum.
std::string_view app_name(App app) noexcept;

// A name compared byte for byte, case included.
std::optional<App> app_from_name(std::string_view name) noexcept;

// An App written as text: its name, else its value in decimal ("4" is Loomtag);
// anything else is InvalidEnumTag.
Result<App> app_from_text(std::string_view text) noexcept;

// What the hotkey list shows for the app, and the "DAW" menu item Soundminer names it by.
// None keeps its four spaces on each side.
std::string_view app_display_name(App app) noexcept;

// Asked, at each use, whether the newer of two versions of an app is installed.
using AppInstalledFn = bool (*)(const char* bundle_id);

// The bundle identifier, NUL-terminated. Soundminer, Rx and Spectralayers take the newer
// identifier only while `installed` says so, else the older one; None gives "".
std::string_view app_bundle_id(App app, AppInstalledFn installed) noexcept;

}  // namespace keywren
