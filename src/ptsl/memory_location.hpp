#pragma once
// The quickmarker's memory location (command 68): numbered `offset` + `number`, named after
// the action (or "QUICKMARKER <number>"), spanning the timeline selection read in timecode.
#include <string_view>

#include "action/action.hpp"
#include "base/arena.hpp"
#include "base/error.hpp"
#include "ptsl/records.hpp"

namespace keywren::ptsl {

// The general properties every quickmarker carries: six booleans false, both indexes 1.
GeneralProperties quickmarker_general_properties() noexcept;

// The record the quickmarker's Set sends, for a selection read as `selection`.
// OutOfMemory when the default name cannot be made.
Result<MemoryLocation> quickmarker_location(base::Arena& arena, const action::Quickmarker& marker,
                                            const TimelineSelection& selection) noexcept;

// The whole Set: reads the selection (command 82, in timecode), then sends command 68.
// The first failure ends it with its error; the reply record is not used.
Result<void> quickmarker_set(base::Arena& arena, const action::Quickmarker& marker) noexcept;

}  // namespace keywren::ptsl
