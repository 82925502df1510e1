#pragma once
// The simulated desktop's trace, for the files that implement the platform interfaces. A line
// is built only while tracing() holds, under the desktop's lock if need be, and handed to
// trace() after that lock is let go: the sink may call back into the desktop.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/accessibility.hpp"
#include "platform/events.hpp"

namespace keywren::platform {

// Whether a sink is set; one relaxed load.
bool tracing() noexcept;
// Hands the line to the sink, if any (an empty line is dropped). Never with the desktop's lock held.
void trace(std::string_view line);

// Line pieces: a text in double quotes with control characters escaped and long texts cut,
// a number in hexadecimal, an event's type, key code or position and flags, an attribute value.
std::string quoted(std::string_view text);
std::string hex(std::uint64_t value);
std::string event_text(const events::Event& event);
std::string value_text(const ax::Value& value);

}  // namespace keywren::platform
