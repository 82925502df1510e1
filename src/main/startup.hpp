#pragma once
// Start-up: the daemon's entry on the main thread. No command-line options; HOME is required.
#include <optional>
#include <string_view>

namespace keywren::main {

// The version the status menu shows.
inline constexpr const char* kVersion = "2026.4.39";

// Every start-up step before the application loop. Returns the exit status when the process
// must end now: 1 after a level line (no HOME, no memory), 0 when the keyboard event tap or
// its run-loop source cannot be made. Nothing when the loop should run.
std::optional<int> start_up() noexcept;

// The last step: hands the main thread to the status menu's application loop; never returns.
[[noreturn]] void run_app_loop() noexcept;

}  // namespace keywren::main
