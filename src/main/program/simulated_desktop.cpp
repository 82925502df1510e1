#include "main/program/simulated_desktop.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/stderr_lines.hpp"
#include "main/menu_bar_titles.hpp"
#include "main/popup_titles.hpp"
#include "platform/sim/sim.hpp"
#include "protools/menus.hpp"

namespace keywren::program {
namespace {

namespace sim = platform::sim;

constexpr const char* kDawBundleId = "com.avid.ProTools";

// Merges one title path into the menu tree, making the levels it needs.
void add_path(std::vector<sim::MenuItemSpec>& level, std::span<const char* const> path, std::size_t at) {
  if (at >= path.size() || !path[at]) return;
  const std::string_view title = path[at];
  sim::MenuItemSpec* item = nullptr;
  for (auto& existing : level) {
    if (existing.title == title) item = &existing;
  }
  if (!item) {
    level.push_back(sim::MenuItemSpec{.title = std::string(title)});
    item = &level.back();
  }
  add_path(item->submenu, path, at + 1);
}

std::vector<sim::MenuItemSpec> daw_menu_bar() {
  std::vector<sim::MenuItemSpec> menus;
  for (const auto& rows : main::menu_bar_title_paths) {
    for (const main::MenuBarRow& row : rows) {
      std::size_t count = 0;
      while (count < row.titles.size() && row.titles[count]) ++count;
      add_path(menus, std::span(row.titles.data(), count), 0);
    }
  }
  return menus;
}

// The items of one edit-window popup, from its title table: every value of the item enum.
template <class Item>
std::vector<sim::MenuItemSpec> popup_items(const action::EnumDesc& desc) {
  std::vector<sim::MenuItemSpec> items;
  for (std::size_t i = 0; i < desc.values.size(); ++i) {
    const auto item = static_cast<Item>(desc.values[i].value);
    if constexpr (requires { main::popup_title_path(item); }) {
      add_path(items, main::popup_title_path(item), 0);
    } else {
      const auto slots = protools::menus::menus::title_path(item);
      add_path(items, std::span(slots.data(), slots.size()), 0);
    }
  }
  return items;
}

// The edit window's popup triggers, each opening its popup a little after it is asked to, as
// the DAW does. The track-name trigger carries the name of the track the DAW simulator
// reports as selected.
void add_edit_window_popups(const platform::ax::Element& app, const platform::ax::Element& edit) {
  namespace pm = protools::menus::menus;
  struct Trigger {
    const char* id;
    const char* value;
    std::vector<sim::MenuItemSpec> items;
  };
  const Trigger triggers[] = {
      {main::kTrackListPopup, nullptr, popup_items<pm::TrackList::Item>(pm::TrackList::Item_desc)},
      {main::kGroupListPopup, nullptr, popup_items<pm::GroupList::Item>(pm::GroupList::Item_desc)},
      {pm::kClipListPopup, nullptr, popup_items<pm::ClipList::Item>(pm::ClipList::Item_desc)},
      {pm::kClipFilterPopup, nullptr, popup_items<pm::ClipFilter::Item>(pm::ClipFilter::Item_desc)},
      {pm::kNudgeValuePopup, nullptr, popup_items<pm::NudgeValue::Item>(pm::NudgeValue::Item_desc)},
      {main::kGridValuePopup, nullptr, popup_items<pm::NudgeValue::Item>(pm::NudgeValue::Item_desc)},
      {pm::kTrackNamePopup, "Dialog 1", popup_items<pm::TrackName::Item>(pm::TrackName::Item_desc)},
  };
  for (const Trigger& t : triggers) {
    sim::ElementSpec def{.role = "AXPopUpButton", .identifier = t.id};
    if (t.value) def.value = platform::ax::Value{std::string(t.value)};
    sim::attach_popup(app, sim::add_child(edit, def), t.items, 30);
  }
}

// Local wall-clock time to the millisecond, so a trace lines up with what a person saw.
std::string timestamp() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  ::localtime_r(&now.tv_sec, &local);
  char text[32];
  const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  std::snprintf(text + n, sizeof text - n, ".%03ld ", now.tv_nsec / 1000000);
  return text;
}

// KEYWREN_SIM_TRACE: "stderr", or a file appended to. Standard error gets the lines only when
// asked for, prefixed so that they are never taken for the daemon's own lines.
void set_up_trace(const char* where) {
  if (!where || !*where) return;
  if (std::string_view(where) == "stderr") {
    sim::set_trace([](std::string_view line) { base::print_line("sim: " + std::string(line)); });
    return;
  }
  // Posted keys are traced, the typed-text hotkeys' too: the file is the user's alone, whether
  // or not it was here before. Only a plain file: a device or a pipe is not ours to make private.
  const int fd = ::open(where, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
  if (fd < 0) {
    base::print_line("sim: trace file " + std::string(where) + " cannot be opened: " + std::strerror(errno));
    return;
  }
  struct stat st {};
  const char* refused = nullptr;
  if (::fstat(fd, &st) != 0)
    refused = std::strerror(errno);
  else if (!S_ISREG(st.st_mode))
    refused = "not a plain file";
  else if (::fchmod(fd, 0600) != 0)
    refused = std::strerror(errno);
  if (refused) {
    ::close(fd);
    base::print_line("sim: trace file " + std::string(where) + " cannot be made private: " + refused);
    return;
  }
  // One write per line; O_APPEND keeps lines of several threads whole. The file stays open
  // for the life of the process.
  sim::set_trace([fd](std::string_view line) {
    std::string text = timestamp();
    text.append(line);
    text += '\n';
    (void)!::write(fd, text.data(), text.size());
  });
}

bool has_fault(std::string_view faults, std::string_view name) {
  while (!faults.empty()) {
    const std::size_t comma = faults.find(',');
    if (faults.substr(0, comma) == name) return true;
    if (comma == std::string_view::npos) break;
    faults.remove_prefix(comma + 1);
  }
  return false;
}

}  // namespace

void set_up_simulated_desktop() noexcept {
  try {
    set_up_trace(std::getenv("KEYWREN_SIM_TRACE"));
    sim::AppSpec daw;
    daw.bundle_id = kDawBundleId;
    daw.name = "DAW";
    daw.location = "/Applications/DAW.app";
    daw.running = true;
    daw.frontmost = true;
    daw.build = [](const platform::ax::Element& app) { sim::set_menu_bar(app, daw_menu_bar()); };
    const platform::ax::Element app = sim::add_app(daw);
    add_edit_window_popups(app, sim::add_window(app, "Edit: Session"));

    const char* faults = std::getenv("KEYWREN_SIM_FAULTS");
    if (faults && has_fault(faults, "no-accessibility")) sim::set_accessibility_trusted(false);
    if (faults && has_fault(faults, "no-run-loop-source")) sim::fail_run_loop_source(true);
  } catch (const std::exception&) {
    // A desktop that could not be built fully still runs the daemon; it finds less on it.
  }
}

}  // namespace keywren::program
