#include "main/program/simulated_desktop.hpp"

#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "main/menu_bar_titles.hpp"
#include "platform/sim/sim.hpp"

namespace keywren::program {
namespace {

namespace sim = platform::sim;

constexpr const char* kDawBundleId = "com.avid.ProTools";

// Merges one title path into the menu tree, making the levels it needs.
void add_path(std::vector<sim::MenuItemSpec>& level, const main::MenuBarTitlePath& path, std::size_t at) {
  if (at >= path.count) return;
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
      add_path(menus, main::MenuBarTitlePath{row.titles.data(), count}, 0);
    }
  }
  return menus;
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
    sim::AppSpec daw;
    daw.bundle_id = kDawBundleId;
    daw.name = "DAW";
    daw.location = "/Applications/DAW.app";
    daw.running = true;
    daw.frontmost = true;
    daw.build = [](const platform::ax::Element& app) {
      sim::set_menu_bar(app, daw_menu_bar());
      sim::add_window(app, "Edit: Session");
    };
    sim::add_app(daw);

    const char* faults = std::getenv("KEYWREN_SIM_FAULTS");
    if (faults && has_fault(faults, "no-accessibility")) sim::set_accessibility_trusted(false);
    if (faults && has_fault(faults, "no-run-loop-source")) sim::fail_run_loop_source(true);
  } catch (const std::exception&) {
    // A desktop that could not be built fully still runs the daemon; it finds less on it.
  }
}

}  // namespace keywren::program
