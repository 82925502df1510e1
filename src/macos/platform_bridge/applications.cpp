// Whole applications, AppleScript and ejecting drives, over the platform's workspace,
// Accessibility, AppleScript and system-log services.
#include "macos/platform_bridge/applications.h"

#include <cstring>
#include <string>
#include <string_view>

#include "macos/platform_bridge/c_boundary.hpp"
#include "platform/accessibility.hpp"
#include "platform/applescript.hpp"
#include "platform/system_log.hpp"
#include "platform/workspace.hpp"

using keywren::bridge::c_boundary;

namespace {

namespace pf = keywren::platform;

// Room for 255 bytes of text plus the terminating zero. Each function that returns text keeps its
// own thread_local buffer of this size, so two threads or two functions never write into the same
// storage.
constexpr std::size_t kResultBytes = 256;

// A null C text reads as the empty view, so the platform calls below are never handed a null
// pointer.
std::string_view arg(const char* text) { return text ? std::string_view(text) : std::string_view(); }

// Copies into the thread's buffer only when the whole text and its zero fit; "" otherwise.
const char* into(char (&buffer)[kResultBytes], std::string_view text) {
  // The zero is counted. A 255-byte title needs 256 bytes and is copied, while a 256-byte one
  // needs 257 and answers the static "" without touching the buffer, rather than returning a cut
  // text.
  if (text.size() + 1 > kResultBytes) return "";
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  return buffer;
}

// An AppleScript string literal's body: backslashes doubled, then quotes escaped.
std::string quote_for_applescript(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '"')
      out += "\\\"";
    else
      out += c;
  }
  return out;
}

}  // namespace

extern "C" const char* get_frontmost_bundle_id(void) {
  // The returned pointer stays valid until this thread calls this same function again; a call on
  // another thread fills that thread's own copy.
  thread_local char buffer[kResultBytes];
  return c_boundary("", [&] {
    auto front = pf::workspace::frontmost_application();
    if (!front || !front->bundle_id) return "";
    return into(buffer, *front->bundle_id);
  });
}

extern "C" const char* get_frontmost_window_title(void) {
  thread_local char buffer[kResultBytes];
  return c_boundary("", [&] {
    auto front = pf::workspace::frontmost_application();
    if (!front) return "";
    // The title comes through Accessibility: the application element for the pid, then its
    // AXFocusedWindow, then that window's AXTitle. Any missing link answers "".
    auto app = pf::ax::application_element(front->pid);
    if (!app) return "";
    auto window = pf::ax::copy_element(app, "AXFocusedWindow");
    if (!window) return "";
    auto title = pf::ax::copy_string(window, "AXTitle");
    if (!title) return "";
    return into(buffer, *title);
  });
}

extern "C" bool is_app_installed(const char* bundle_id) {
  // Only asks whether a location is found for the identifier; whether the application runs plays
  // no part.
  return c_boundary(false, [&] { return pf::workspace::application_location(arg(bundle_id)).has_value(); });
}

extern "C" bool focus_or_launch_app(const char* bundle_id, bool launch) {
  return c_boundary(false, [&] {
    auto running = pf::workspace::running_applications(arg(bundle_id));
    // When any instance runs, `launch` is ignored. With several instances, only the first listed
    // is activated, and the activation's own answer is returned.
    if (!running.empty()) return pf::workspace::activate(running.front().pid, pf::workspace::kActivateAllWindows);
    if (!launch) return false;
    auto location = pf::workspace::application_location(arg(bundle_id));
    if (!location) return false;
    // The outcome of opening is not looked at, so true means only that a location was found and
    // opening was requested.
    pf::workspace::open_application(*location);
    return true;
  });
}

extern "C" int32_t get_pid_for_bundle_id(const char* bundle_id) {
  return c_boundary(-1, [&] {
    auto running = pf::workspace::running_applications(arg(bundle_id));
    // -1 is also the boundary's answer when the body throws.
    return running.empty() ? -1 : running.front().pid;
  });
}

extern "C" void quit_app(const char* bundle_id) {
  c_boundary([&] {
    // Every listed instance gets a terminate request in turn; results are not checked.
    for (auto& app : pf::workspace::running_applications(arg(bundle_id))) pf::workspace::terminate(app.pid);
  });
}

extern "C" void run_applescript(const char* source) {
  // The script's outcome is discarded; only a throw is stopped, by the boundary.
  c_boundary([&] { (void)pf::applescript::run(arg(source)); });
}

extern "C" void unmount_all_external_drives(void) {
  c_boundary([&] {
    std::string list;
    for (auto& v : pf::workspace::mounted_volumes(true)) {
      if (!v.readable) continue;
      // An absent property passes.
      if (v.is_internal.value_or(false) || !v.is_local.value_or(true) || !v.is_browsable.value_or(true)) continue;
      // A volume without a name cannot be written as a disk in the Finder list, so it is skipped.
      if (!v.name || v.name->empty()) continue;
      // Builds an AppleScript list: the first entry opens with "{" and later ones are joined with
      // ", ", so volumes A and B give {disk "A", disk "B"}.
      list += list.empty() ? "{" : ", ";
      list += "disk \"" + quote_for_applescript(*v.name) + "\"";
    }
    // With no qualifying volume, no script runs and nothing is logged.
    if (list.empty()) return;
    list += "}";
    // One script ejects every listed disk at once, so a failure is logged once for the whole
    // batch, without naming a disk.
    auto outcome = pf::applescript::run("tell application \"Finder\" to eject " + list);
    if (!outcome.ok) pf::system_log::write("eject (Finder, batch) failed: " + outcome.error_description);
  });
}
