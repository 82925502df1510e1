#pragma once
// Namespace keywren::soundminer, after `soundminer.soundminer.Event`: one raw Apple event of
// class "SNDM", sent as a one-line AppleScript text.
#include <cstddef>
#include <span>
#include <string_view>

#include "action/action.hpp"
#include "base/error.hpp"

namespace keywren::soundminer {

// The script text and its terminating zero fit in this many bytes.
inline constexpr std::size_t kScriptBytes = 64;

// tell application "Soundminer v<digit>" to «event SNDM<id>» <1|0>
// written into `buffer` (NUL-terminated). The id is spliced into the script, so it must be
// printable ASCII other than '"' and '\': InvalidCharacter otherwise; NoSpaceLeft when the
// text passes 63 bytes (an id longer than 11 bytes).
Result<std::string_view> event_script(const action::SoundminerEvent& event, char version_digit,
                                      std::span<char, kScriptBytes> buffer) noexcept;

// Builds the script for the installed version and runs it; whether the event arrives is not
// looked at. The errors of event_script, before anything runs.
Error execute(const action::SoundminerEvent& event) noexcept;

}  // namespace keywren::soundminer
