// The dispatcher frame and its config and ucs handlers: configuration files in a temporary
// HOME, the process state they change, the UCS window on the simulated desktop, and errors of
// the handlers below returned unchanged.
#include "main/dispatch.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "config/config_files.hpp"
#include "config/default_hotkeys.hpp"
#include "event_tap/keys.hpp"
#include "event_tap/process_state.hpp"
#include "platform/sim/sim.hpp"
#include "platform/ui.hpp"
#include "ucs/tables.hpp"
#include "ucs/window.hpp"

namespace keywren::main {
namespace {

namespace fs = std::filesystem;
namespace sim = platform::sim;
namespace ui = platform::ui;

// A configuration folder under a fresh temporary HOME, published as the process's paths.
class Dispatch : public ::testing::Test {
 protected:
  // Each test gets its own temporary HOME, with the configuration paths made from it and published
  // for the whole process. The default hotkeys are active, and the key state is reset.
  void SetUp() override {
    sim::reset();
    sim::use_virtual_clock(0);
    // mkdtemp fills in the XXXXXX in place through tmpl.data(); a null return fails the test
    // before any path is used.
    std::string tmpl = (fs::temp_directory_path() / "keywren-dispatch-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    home_ = tmpl;
    // The paths are made with the fixture's arena, which lives as long as the test that uses them.
    auto paths = config::make_config_paths(paths_arena_, home_.string());
    ASSERT_TRUE(paths);
    event_tap::set_config_paths(*paths);
    dir_ = std::string(paths->dir);
    fs::create_directories(dir_);
    // The defaults are the baseline that the reload test compares against.
    ASSERT_EQ(event_tap::set_active_hotkeys(config::default_hotkeys()), Error::None);
    event_tap::keys::reset_for_tests();
  }
  // Restores the default hotkeys and key state so no later test sees a reloaded list. The
  // temporary HOME is removed through an error_code, so a failed removal does not throw.
  void TearDown() override {
    event_tap::keys::reset_for_tests();
    (void)event_tap::set_active_hotkeys(config::default_hotkeys());
    std::error_code ec;
    fs::remove_all(home_, ec);
    sim::reset();
  }

  // Binary mode, so the file holds exactly the given bytes.
  void write(const std::string& name, const std::string& text) {
    std::ofstream out(dir_ / name, std::ios::binary);
    out << text;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Dispatches with a fresh arena and stores standard error in err_ for exact comparison.
  Error run(const action::Action& a) {
    base::Arena arena;
    ::testing::internal::CaptureStderr();
    Error e = dispatch(a, arena);
    err_ = ::testing::internal::GetCapturedStderr();
    return e;
  }

  base::Arena paths_arena_;
  fs::path home_, dir_;
  std::string err_;
};

// The cases share state and run in order. The first loads "Mine"; the next three must keep that
// one entry. Only the valid empty JSON list replaces it, with 0 entries.
TEST_F(Dispatch, ReloadReplacesTheListOnlyWithAValidConfiguration) {
  struct Case {
    const char* what;
    std::function<void()> files;
    std::size_t count;  // entries in use afterwards
  };
  const Case cases[] = {
      {"a good file", [this] { write("config.zon", ".{ .{ .name = \"Mine\", .key = .f13 } }"); }, 1},
      {"not a configuration: kept", [this] { write("config.zon", ".{ .{ .nme = 1 } }"); }, 1},
      {"no file: kept", [] {}, 1},
      {"a folder in the file's place: kept", [this] { fs::create_directory(dir_ / "config.zon"); }, 1},
      {"an empty list", [this] { write("config.json", "[]"); }, 0},
  };
  // The defaults do not have exactly one entry, so a count of 1 can only come from the loaded
  // "Mine".
  ASSERT_NE(config::default_hotkeys().size(), 1u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The folder is emptied before each case, so only that case's files are present.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    c.files();
    EXPECT_EQ(run(action::Action{action::Config::Reload}), Error::None);
    EXPECT_EQ(err_, "");
    const auto list = event_tap::active_hotkeys();
    EXPECT_EQ(list.size(), c.count);
    if (c.count == 1) {
      ASSERT_TRUE(list[0].name);
      EXPECT_EQ(*list[0].name, "Mine");
    }
  }
}

// Export writes config_default.zon and config.json next to the user's config.zon and leaves
// config.zon as it was.
TEST_F(Dispatch, ExportNeverTouchesTheUsersFile) {
  write("config.zon", "mine");
  EXPECT_EQ(run(action::Action{action::Config::Export}), Error::None);
  EXPECT_EQ(read("config.zon"), "mine");
  EXPECT_TRUE(read("config_default.zon").starts_with(".{"));
  EXPECT_EQ(run(action::Action{action::Config::ExportJson}), Error::None);
  EXPECT_TRUE(read("config.json").starts_with("["));
  // A failing export is no failure of the action.
  fs::remove_all(home_);
  EXPECT_EQ(run(action::Action{action::Config::Export}), Error::None);
  EXPECT_EQ(err_, "");
}

// Each toggle flips the enabled flag and creates or removes the disabled marker in the
// configuration folder to match.
TEST_F(Dispatch, ToggleHotkeysFlipsTheFlagAndTheMarker) {
  EXPECT_EQ(run(action::Action{action::Config::ToggleHotkeys}), Error::None);
  EXPECT_FALSE(event_tap::keys::hotkeys_enabled());
  EXPECT_TRUE(fs::exists(dir_ / event_tap::keys::kDisabledMarker));
  EXPECT_EQ(run(action::Action{action::Config::ToggleHotkeys}), Error::None);
  EXPECT_TRUE(event_tap::keys::hotkeys_enabled());
  EXPECT_FALSE(fs::exists(dir_ / event_tap::keys::kDisabledMarker));
}

TEST_F(Dispatch, OpenHandsTheFileToOpenAndIgnoresItsAbsence) {
  const fs::path bin = home_ / "bin";
  fs::create_directories(bin);
  {
    std::ofstream script(bin / "open");
    script << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << (home_ / "opened").string() << "\"\n";
  }
  // owner_all includes execute permission, so the shell can run the script.
  fs::permissions(bin / "open", fs::perms::owner_all);
  const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", bin.c_str(), 1);
  EXPECT_EQ(run(action::Action{action::Config::Open}), Error::None);
  ::setenv("PATH", (home_ / "nothing").c_str(), 1);
  EXPECT_EQ(run(action::Action{action::Config::Open}), Error::None);
  ::setenv("PATH", old_path.c_str(), 1);
  std::ifstream opened(home_ / "opened");
  std::string text((std::istreambuf_iterator<char>(opened)), {});
  // The file handed to open is config.json in the configuration folder.
  EXPECT_EQ(text, (dir_ / "config.json").string());
}

// The UCS window is forgotten before and after, so this test builds its own and leaves none
// behind.
TEST_F(Dispatch, UcsOpensTheWindowOnTheChosenLanguage) {
  ASSERT_EQ(ucs::build_tables(), Error::None);
  ucs::forget_ucs_window_for_tests();
  EXPECT_EQ(run(action::Action{action::Ucs{.language = action::UcsLanguage::korean}}), Error::None);
  // The window is only found after the main queue has been drained.
  sim::drain_main_queue();
  auto window = sim::window_titled("Universal Category System");
  ASSERT_TRUE(window);
  auto views = ui::subviews(ui::window_content_view(window));
  // The window's content view holds four subviews. The first is a button showing the chosen
  // language's flag from entry 19 of the language table. The fourth is a scroll view around the
  // table.
  ASSERT_EQ(views.size(), 4u);
  EXPECT_EQ(ui::button_title(views[0]), ucs::ucs_language_table[19].flag);
  auto table = ui::scroll_document_view(views[3]);
  const auto& korean = ucs::ucs_row_tables()[19];
  ASSERT_GT(korean.count, 0u);
  EXPECT_EQ(ui::table_row_count(table), static_cast<std::int64_t>(korean.count));
  EXPECT_EQ(sim::table_cell(table, 0, "category"), korean.rows[0].category);
  // Row 0 of table 19 must differ from row 0 of table 0, so the check above would fail if the
  // default language were shown.
  EXPECT_NE(std::string(korean.rows[0].category), ucs::ucs_row_tables()[0].rows[0].category);
  ucs::forget_ucs_window_for_tests();
}

// Each case checks the returned Error and the exact standard error of a different branch of the
// dispatcher.
TEST_F(Dispatch, ResultsOfTheBranches) {
  struct Case {
    const char* what;
    action::Action action;
    Error error;
    std::string err;  // standard error
  };
  const Case cases[] = {
      // A menu action reports success whatever happened in the DAW.
      {"protools menu", action::Action{action::Protools{action::Menu{action::Probe{}}}}, Error::None,
       "ax_probe_mouse: nothing at (0,0) err -25212\n"},
      // A handler's error comes back unchanged.
      {"soundminer apple_event too long",
       action::Action{action::Soundminer{action::SoundminerEvent{"abcdefghijkl", true}}}, Error::NoSpaceLeft, ""},
      {"soundminer select_daw with nothing frontmost", action::Action{action::Soundminer{action::SelectDaw{}}},
       Error::None, "Success: false"},
      {"macos show_hotkeys", action::Action{action::Macos{.command = action::MacosCommand::show_hotkeys}}, Error::None,
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(run(c.action), c.error);
    EXPECT_EQ(err_, c.err);
  }
  // No case, not even the Soundminer ones, ran a script.
  EXPECT_TRUE(sim::scripts_run().empty());
}

}  // namespace
}  // namespace keywren::main
