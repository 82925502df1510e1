#pragma once
// Namespace keywren::macos::actions, after the dotted names `macos.actions.*`: small pieces
// several handlers share. Daemon code, beside the dispatcher.
#include <cstdint>
#include <optional>
#include <string_view>

#include "action/apps.hpp"

namespace keywren::macos::actions {

// App.bundle_id, worked out afresh (the installed check is asked at every use); NUL-terminated.
std::string_view bundle_id(App app) noexcept;

// One key press, key-down then key-up, carrying exactly `flags` (0: no modifier): to the
// first running instance of `app`, or to the session event stream without one. Nothing is
// posted when an event cannot be made or the application does not run.
void keypress(std::uint16_t key, std::uint64_t flags, std::optional<App> app) noexcept;

}  // namespace keywren::macos::actions
