#pragma once
// Marker navigation: moves the timeline selection to the nearest memory location that starts
// before or after it, extends it there, or selects the stretch between the two, in samples.
#include <cstdint>
#include <string_view>

#include "action/action.hpp"
#include "base/arena.hpp"
#include "base/error.hpp"

namespace keywren::protools::markers {

using Goto = action::Goto;

// Reads the selection (82) and the memory locations (69), then sets the selection (81).
// A refusal or no reply of 82 or 69 is SendFailed without a line; 81 fails as its sender does.
// No in_time or out_time (or an empty in_time) ends with success, sending nothing more.
Result<void> execute(const Goto& goto_action, base::Arena& arena) noexcept;

// A sample count: optional '+', digits with '_' between them; '-' only before zeros.
// InvalidCharacter, or Overflow past 2^64 - 1 (and for a '-' before a non-zero digit).
Result<std::uint64_t> parse_samples(std::string_view text) noexcept;

}  // namespace keywren::protools::markers
