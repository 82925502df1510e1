/*
 * Implements the bridge's shared Accessibility helpers over the platform Accessibility and
 * workspace wrappers. Each one turns an absent or unreadable value into an empty or missing
 * result, so callers need no error handling of their own.
 */
#include "macos/platform_bridge/ax_common.hpp"

#include <cstdio>

#include "base/stderr_lines.hpp"

namespace keywren::bridge::ax_common {

std::optional<platform::workspace::RunningApp> first_running(const char* bundle_id) {
  auto running = platform::workspace::running_applications(arg(bundle_id));
  if (running.empty()) return std::nullopt;
  return running.front();
}

std::optional<std::string> text(const ax::Element& e, std::string_view attribute) {
  return ax::copy_string(e, attribute);
}

std::string text_within(const ax::Element& e, std::string_view attribute, std::size_t limit) {
  auto t = ax::copy_string(e, attribute);
  // The terminating zero is counted: with a limit of 256, a 255-byte text is kept and a 256-byte
  // one gives "".
  if (!t || t->size() + 1 > limit) return {};
  return *t;
}

std::string role(const ax::Element& e) { return ax::copy_string(e, "AXRole").value_or(""); }

std::optional<std::vector<ax::Element>> children(const ax::Element& e) { return ax::copy_elements(e, "AXChildren"); }

bool has_menu_item_child(const ax::Element& e) {
  auto kids = children(e);
  if (!kids) return false;
  for (auto& c : *kids)
    if (role(c) == "AXMenuItem") return true;
  return false;
}

void print(std::string_view line) { base::write_stderr(line); }

std::string whole(double v) {
  // The first call only measures. The second writes into a buffer one byte longer for snprintf's
  // zero, which pop_back then drops; 12.6 gives "13".
  int n = std::snprintf(nullptr, 0, "%.0f", v);
  if (n <= 0) return {};
  std::string out(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), "%.0f", v);
  out.pop_back();
  return out;
}

}  // namespace keywren::bridge::ax_common
