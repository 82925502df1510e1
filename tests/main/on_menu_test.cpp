// The status menu's commands, clicked on the simulated desktop's status item, checked by what
// they leave in a temporary HOME and on the desktop.
#include "main/on_menu.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/arena.hpp"
#include "config/config_files.hpp"
#include "config/default_hotkeys.hpp"
#include "event_tap/keys.hpp"
#include "event_tap/process_state.hpp"
#include "event_tap/socket.hpp"
#include "macos/platform_bridge/desktop_testing.hpp"
#include "macos/platform_bridge/status_menu.h"
#include "platform/sim/sim.hpp"
#include "platform/ui.hpp"

namespace keywren::main {
namespace {

namespace fs = std::filesystem;
namespace sim = platform::sim;

// Reads the whole file as bytes; a file that cannot be opened gives an empty string, so a missing
// log fails the comparisons below instead of throwing.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The temporary stream is flushed and closed at the end of the statement, so the file is complete
// before the next click reads it.
void write_file(const fs::path& path, std::string_view text) { std::ofstream(path, std::ios::binary) << text; }

// Two entries with distinct keys; the reload and view tests look for the second one, "Two" on key
// "b".
constexpr std::string_view kTwoEntries = R"([
  {"name": "One", "key": "a", "command": {"config": "Reload"}},
  {"name": "Two", "key": "b", "command": {"config": "Export"}}
])";

// A HOME with its configuration folder, a fake `open` first on PATH that writes its arguments
// to a log after a pause (so a click that did not wait for it finds no log), and the status
// item with the daemon's menu callback.
class StatusMenuCommands : public ::testing::Test {
 protected:
  // The configuration paths are set before the built-in hotkeys are made active, and the status
  // item is built last so its Enable Hotkeys state matches the freshly reset flag.
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "kw-menu-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    home_ = root_ / "home";
    dir_ = home_ / "Library/Application Support/keywren";
    fs::create_directories(dir_);
    paths_ = *config::make_config_paths(arena_, home_.string());
    event_tap::set_config_paths(paths_);
    ASSERT_EQ(event_tap::set_active_hotkeys(config::default_hotkeys()), Error::None);
    event_tap::keys::reset_for_tests();

    fs::create_directories(root_ / "bin");
    log_ = root_ / "open.log";
    // The script appends each argument on its own line, so the log for one call to open holds
    // exactly the arguments it was given.
    write_file(root_ / "bin/open",
               "#!/bin/sh\nsleep 0.3\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" + log_.string() + "'\n");
    // The owner must be able to execute the script, or the PATH lookup skips it and the real open
    // runs.
    fs::permissions(root_ / "bin/open", fs::perms::owner_all);
    // Kept so TearDown can restore it; an unset PATH is saved as empty.
    saved_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", ((root_ / "bin").string() + ":" + saved_path_).c_str(), 1);

    // Clears the simulated desktop and any status item or hotkey window from an earlier test, then
    // routes every menu tag to on_menu.
    sim::reset();
    bridge::forget_status_item_for_tests();
    bridge::forget_hotkey_window_for_tests();
    set_menu_callback([](std::int32_t tag) { on_menu(tag); });
    bridge::build_status_item("1.0", event_tap::keys::hotkeys_enabled());
  }

  // The menu callback is removed before the main queue is drained and the desktop reset; the
  // built-in hotkeys and PATH are restored so the next test starts clean. remove_all takes an
  // error_code so a failed cleanup does not throw.
  void TearDown() override {
    set_menu_callback(nullptr);
    sim::drain_main_queue();
    bridge::forget_status_item_for_tests();
    bridge::forget_hotkey_window_for_tests();
    sim::reset();
    event_tap::socket::set_plugin_source_for_tests({});
    event_tap::keys::reset_for_tests();
    (void)event_tap::set_active_hotkeys(config::default_hotkeys());
    ::setenv("PATH", saved_path_.c_str(), 1);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // Fails the test if no status item has this title; option_held reaches the alternate item, as
  // Export Config (.zon) shows.
  static void click(std::string_view title, bool option_held = false) {
    ASSERT_TRUE(sim::click_status_item(title, option_held)) << title;
  }

  // Sorted so comparisons do not depend on directory order.
  std::vector<std::string> config_files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  base::Arena arena_;
  config::ConfigPaths paths_;
  fs::path root_, home_, dir_, log_;
  std::string saved_path_;
};

// With Option held, Export writes config.zon; without it, config.json. The second export leaves
// the first file in place.
TEST_F(StatusMenuCommands, ExportWritesTheBuiltInListInEitherForm) {
  click("Export Config (.zon)", true);
  EXPECT_EQ(config_files(), std::vector<std::string>{"config.zon"});
  click("Export Config");
  EXPECT_EQ(config_files(), (std::vector<std::string>{"config.json", "config.zon"}));
  EXPECT_TRUE(read_file(dir_ / "config.json").starts_with("["));
  EXPECT_TRUE(read_file(dir_ / "config.zon").starts_with(".{"));
}

TEST_F(StatusMenuCommands, ReloadReplacesTheListOnlyWithAGoodOne) {
  write_file(dir_ / "config.json", kTwoEntries);
  click("Reload Config File");
  const auto loaded = event_tap::active_hotkeys();
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[1].name, "Two");

  // A broken file, then none: the list loaded before stays, not the built-in one.
  write_file(dir_ / "config.json", R"([{"name": "One", "key": "no such key"}])");
  click("Reload Config File");
  // Comparing data() pointers shows that the same list object is still active, not merely an equal
  // list.
  EXPECT_EQ(event_tap::active_hotkeys().data(), loaded.data());
  fs::remove(dir_ / "config.json");
  click("Reload Config File");
  EXPECT_EQ(event_tap::active_hotkeys().data(), loaded.data());
  EXPECT_EQ(event_tap::active_hotkeys().size(), 2u);
}

TEST_F(StatusMenuCommands, OpenHandsTheConfigurationToOpenAndWaits) {
  write_file(dir_ / "config.json", kTwoEntries);
  click("Open Config in Text Editor");
  // One log line holding the whole path shows that open got it as a single argument and that the
  // click waited out the script's pause.
  EXPECT_EQ(read_file(log_), (dir_ / "config.json").string() + "\n");
}

TEST_F(StatusMenuCommands, DocumentationOpensThePageAndWaits) {
  click("View Documentation");
  EXPECT_EQ(read_file(log_), std::string(kDocumentationUrl) + "\n");
  EXPECT_TRUE(kDocumentationUrl.starts_with("https://"));
  EXPECT_TRUE(kDocumentationUrl.ends_with("/keywren/documentation.php"));
}

TEST_F(StatusMenuCommands, DocumentationWithoutOpenOnThePathDoesNothing) {
  ::setenv("PATH", (root_ / "empty").string().c_str(), 1);
  click("View Documentation");
  EXPECT_FALSE(fs::exists(log_));
}

TEST_F(StatusMenuCommands, InstallMakesThePluginLink) {
  // The source is a folder named like the link, which the install command links into the Stream
  // Deck plug-in folder under HOME.
  const fs::path source = root_ / "bundle" / std::string(event_tap::socket::kPluginLinkName);
  fs::create_directories(source);
  event_tap::socket::set_plugin_source_for_tests(source.string());
  ::testing::internal::CaptureStderr();
  click("Install Stream Deck Plugin");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "streamdeck: plugin installed -> " + source.string() + "\n");
  const fs::path link = home_ / "Library/Application Support/com.elgato.StreamDeck/Plugins" /
                        std::string(event_tap::socket::kPluginLinkName);
  EXPECT_EQ(fs::read_symlink(link), source);
}

TEST_F(StatusMenuCommands, EnableHotkeysTogglesTheFlagAndTheMarker) {
  // Hotkeys start enabled, so the first click disables them and leaves the marker file in the
  // configuration folder; the second click removes the marker.
  click("Enable Hotkeys");
  EXPECT_FALSE(event_tap::keys::hotkeys_enabled());
  EXPECT_TRUE(fs::exists(dir_ / event_tap::keys::kDisabledMarker));
  click("Enable Hotkeys");
  EXPECT_TRUE(event_tap::keys::hotkeys_enabled());
  EXPECT_FALSE(fs::exists(dir_ / event_tap::keys::kDisabledMarker));
}

TEST_F(StatusMenuCommands, ViewHotkeysShowsTheListInUse) {
  write_file(dir_ / "config.json", kTwoEntries);
  click("Reload Config File");
  click("View Hotkeys");
  // The window appears only after queued main-thread work runs.
  sim::drain_main_queue();
  const auto window = sim::window_titled("keywren Hotkeys");
  ASSERT_TRUE(window);
  const auto table = platform::ui::scroll_document_view(platform::ui::window_content_view(window));
  ASSERT_EQ(platform::ui::table_row_count(table), 2);
  // Row 1 is the second entry of kTwoEntries.
  EXPECT_EQ(sim::table_cell(table, 1, "key"), "b");
  EXPECT_EQ(sim::table_cell(table, 1, "name"), "Two");
}

TEST_F(StatusMenuCommands, OtherTagsDoNothing) {
  const auto list = event_tap::active_hotkeys();
  // Tags that match no command leave no file, no log, no window, the flag unchanged and the same
  // hotkey list.
  for (std::int32_t tag : {0, 9, -1, 1000}) on_menu(tag);
  sim::drain_main_queue();
  EXPECT_TRUE(config_files().empty());
  EXPECT_FALSE(fs::exists(log_));
  EXPECT_TRUE(sim::windows().empty());
  EXPECT_TRUE(event_tap::keys::hotkeys_enabled());
  EXPECT_EQ(event_tap::active_hotkeys().data(), list.data());
}

}  // namespace
}  // namespace keywren::main
