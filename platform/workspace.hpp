#pragma once
// Stands for the workspace and running-application services: running applications by bundle
// identifier, the frontmost application, activating, terminating, application locations,
// launching, and the mounted volumes with their properties.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace keywren::platform::workspace {

struct RunningApp {
  std::int32_t pid = -1;
  std::optional<std::string> bundle_id;  // absent for an application without one
  std::string name;
};

// The running applications with that bundle identifier, in the order the system lists them.
std::vector<RunningApp> running_applications(std::string_view bundle_id);

// The frontmost application, if any.
std::optional<RunningApp> frontmost_application();

// Activation options (bit mask).
inline constexpr std::uint32_t kActivateAllWindows = 1;
inline constexpr std::uint32_t kActivateIgnoringOtherApps = 2;

// Asks the application to come to the front; returns whether the request was accepted.
// Activation is a request: the system may refuse it, and an accepted one takes effect later.
bool activate(std::int32_t pid, std::uint32_t options);

// Asks the application to quit; returns whether the request was sent. Does not wait: the
// application quits in its own time, or not at all.
bool terminate(std::int32_t pid);

// The location of the application with that bundle identifier, if the system knows one.
std::optional<std::string> application_location(std::string_view bundle_id);

// Opens the application at that location with a default configuration; returns at once,
// the outcome is not reported.
void open_application(std::string_view location);

// A mounted volume and its properties; a property that is absent stays empty.
struct Volume {
  std::string path;
  bool readable = true;  // false: its property values cannot be read
  std::optional<bool> is_internal;
  std::optional<bool> is_local;
  std::optional<bool> is_browsable;
  std::optional<std::string> name;
};

// The mounted volumes in the system's order, hidden volumes skipped when asked.
std::vector<Volume> mounted_volumes(bool skip_hidden);

}  // namespace keywren::platform::workspace
