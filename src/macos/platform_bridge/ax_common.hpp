#pragma once
// Small helpers the Accessibility automation files share: the first running instance of an
// application, typed attribute reads, children, and whole-line writes to standard error.
// Internal to the bridge.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/accessibility.hpp"
#include "platform/workspace.hpp"

namespace keywren::bridge::ax_common {

namespace ax = ::keywren::platform::ax;

// A null text reads as the empty text.
inline std::string_view arg(const char* text) { return text ? std::string_view(text) : std::string_view(); }

// The first running instance with that bundle identifier.
std::optional<platform::workspace::RunningApp> first_running(const char* bundle_id);

// The attribute when it is readable text (an attribute of another type is unreadable).
std::optional<std::string> text(const ax::Element& e, std::string_view attribute);

// The attribute's text when it fits `limit` bytes with its terminating zero, else "".
std::string text_within(const ax::Element& e, std::string_view attribute, std::size_t limit);

// The role, "" when unreadable.
std::string role(const ax::Element& e);

// AXChildren when it is an array.
std::optional<std::vector<ax::Element>> children(const ax::Element& e);

// Whether some child has the role "AXMenuItem".
bool has_menu_item_child(const ax::Element& e);

// The polling loop of the waits and of popup opening: polls at the counts 0, step, 2 step, ...
// while the count is below the limit, calling `sleep` after each poll that answered false;
// true at the first poll that answers true. The count is 64-bit, so a limit near the top of
// its 32-bit range cannot overflow it.
template <class Poll, class Sleep>
bool poll_counted(std::int32_t limit, std::int32_t step, Poll&& poll, Sleep&& sleep) {
  for (std::int64_t count = 0; count < limit; count += step) {
    if (poll(count)) return true;
    sleep();
  }
  return false;
}

// Writes the bytes whole, under the standard-error lock.
void print(std::string_view line);

// printf-style "%.0f" of a coordinate.
std::string whole(double v);

}  // namespace keywren::bridge::ax_common
