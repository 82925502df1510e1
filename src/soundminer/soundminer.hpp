#pragma once
// The `soundminer` actions: they drive the sound-library application through one-line
// AppleScript texts, its menus and buttons, and its support folder. Each runs to its end on the
// calling thread and returns its error value (None for success).
#include <array>
#include <cstdint>
#include <string_view>

#include "action/action.hpp"
#include "base/arena.hpp"
#include "base/error.hpp"

namespace keywren::soundminer {

inline constexpr const char* kBundleIdV7 = "com.soundminer.v7";

// "com.soundminer.v7" while that is installed, else "com.soundminer.v6"; asked afresh at
// every call. NUL-terminated.
std::string_view bundle_id() noexcept;
// '7' or '6', by the same rule.
char version_digit() noexcept;

// The item of Soundminer's "DAW" menu that names `daw` ("    No DAW    " for None),
// NUL-terminated.
std::array<char, 32> daw_menu_item(App daw) noexcept;

// Runs one `soundminer` action.
Error run(const action::Soundminer& action, base::Arena& arena) noexcept;

// Activates (or launches) it, waits for its window, sends the transfer options, picks the DAW,
// optionally narrows the DAW's selection to the background markers around it, and presses
// "Transfer" > `command`. Success without a transfer when its window does not appear.
Error send_to_daw(const action::SendToDaw& send, base::Arena& arena) noexcept;

// Presses "setTransfer" in its first window.
Error select_spotting_folder() noexcept;

// Presses "DAW" > the DAW's item in the frontmost application and writes "Success: true" or
// "Success: false" to standard error, with no line feed. Always success.
Error select_daw(const action::SelectDaw& select) noexcept;

// How long `launch` waits for every running instance to end before it touches a file, and
// how often it looks.
inline constexpr std::int64_t kQuitWaitMs = 10'000;
inline constexpr std::int64_t kQuitPollMs = 100;

// Checks its support folder first (an error there leaves it running and the folder as it was),
// quits it, waits until it no longer runs (AppStillRunning when it still does after
// kQuitWaitMs: nothing changed), points its three switched preference files at the set's
// folder, moves the facility links file in or out of use, and launches it again. A user's
// file or folder in the place of a link is first renamed to "<name>.keywren-backup-<n>", never
// deleted; only a symbolic link is replaced.
Error launch(action::SoundminerLaunch set, base::Arena& arena) noexcept;

}  // namespace keywren::soundminer
