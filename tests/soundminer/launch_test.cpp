// Restarting Soundminer on a preference set, on a real folder tree under a temporary HOME,
// with the quit waited for in virtual time.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/clock.hpp"
#include "platform/sim/sim.hpp"
#include "soundminer/soundminer.hpp"

namespace keywren::soundminer {
namespace {

namespace fs = std::filesystem;
namespace sim = platform::sim;
using action::SoundminerLaunch;

constexpr const char* kLocation = "/Applications/Soundminer v7.app";
// In the v7 tests, each of these three names becomes a link to the same name in the chosen set's
// folder. facilitylinks.txt is not in this list and is handled by renaming.
const char* const kSwitched[] = {"v7Prefs.xml", "facilityprefs.xml", "_categorylist.csv"};

class Launch : public ::testing::Test {
 protected:
  // The virtual clock starts at 0 so that quit waits advance time without sleeping. HOME points to
  // a fresh directory so that the support folder is resolved under it, and the previous HOME is
  // kept so TearDown can restore it.
  void SetUp() override {
    sim::reset();
    sim::use_virtual_clock(0);
    std::string tmpl = (fs::temp_directory_path() / "keywren-sm-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in tmpl in place and returns null on failure.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    home_ = tmpl;
    if (const char* old = std::getenv("HOME")) old_home_ = old;
    ::setenv("HOME", home_.c_str(), 1);
    // Only the path is set here; the folder itself is created by make_tree.
    // MissingSupportFolderLeavesSoundminerRunning depends on it not existing yet.
    folder_ = home_ / "Library/Application Support/SoundminerV7";
  }
  void TearDown() override {
    if (old_home_) ::setenv("HOME", old_home_->c_str(), 1);
    std::error_code ec;
    // The error_code overload is used so that a failed removal cannot throw during teardown.
    fs::remove_all(home_, ec);
    sim::reset();
  }

  // Soundminer v7, installed and running; it ends `quit_delay_ms` after being asked to.
  void add_soundminer(std::int64_t quit_delay_ms = 0, bool refuses_quit = false) {
    sim::add_app({.bundle_id = "com.soundminer.v7",
                  .name = "Soundminer",
                  .location = kLocation,
                  .quit_delay_ms = quit_delay_ms,
                  .refuses_quit = refuses_quit});
  }
  void make_tree() {
    // create_directories also creates the support folder and Preferences, so after this call the
    // folder exists with three empty set folders.
    for (const char* set : {"Larkmoor", "Cindervale", "JQ"}) fs::create_directories(folder_ / "Preferences" / set);
  }
  void write(const fs::path& path, const std::string& text) {
    // Binary mode writes bytes such as NUL and 0xff unchanged, which the byte-exact backup checks
    // rely on.
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Every entry under the support folder: a link's target (the folder itself written as "F"), a
  // file's bytes, or "<dir>".
  std::map<std::string, std::string> snapshot() const {
    std::map<std::string, std::string> out;
    // A missing folder gives an empty map, so before-and-after comparisons still work.
    if (!fs::exists(folder_)) return out;
    // The iterator does not follow directory links by default. A link is therefore recorded once,
    // by its target, and is never descended into.
    for (auto& e : fs::recursive_directory_iterator(folder_)) {
      const std::string rel = fs::relative(e.path(), folder_).string();
      if (e.is_symlink()) {
        std::string target = fs::read_symlink(e.path()).string();
        // Targets inside the support folder are written relative to "F", so the map does not carry
        // the temporary path.
        if (target.starts_with(folder_.string())) target.replace(0, folder_.string().size(), "F");
        out[rel] = "-> " + target;
      } else if (e.is_directory())
        out[rel] = "<dir>";
      else
        out[rel] = read(e.path());
    }
    return out;
  }
  std::string link_target(const std::string& name) const {
    // is_symlink does not follow the link. The raw target is compared with set_file, so the tests
    // expect absolute targets.
    return fs::is_symlink(folder_ / name) ? fs::read_symlink(folder_ / name).string() : "<not a link>";
  }
  std::string set_file(const std::string& set, const std::string& name) const {
    return (folder_ / "Preferences" / set / name).string();
  }

  Error launch(SoundminerLaunch set) { return soundminer::launch(set, arena_); }

  base::Arena arena_;
  fs::path home_, folder_;
  std::optional<std::string> old_home_;
};

// A first switch moves regular files aside to .keywren-backup-1 before linking. Switching to
// Cindervale also renames facilitylinks.txt to larkmoor_facilitylinks.txt, and switching back to
// Larkmoor restores it.
TEST_F(Launch, FirstRunKeepsTheUsersFilesAsBackups) {
  add_soundminer(2500);
  make_tree();
  write(folder_ / "v7Prefs.xml", "<prefs main/>\n");
  // The length-taking constructor keeps the embedded NUL, giving 15 bytes whose move must be
  // byte-exact.
  write(folder_ / "facilityprefs.xml", std::string("facility\0bytes\xff", 15));
  write(folder_ / "_categorylist.csv", "cat,sub\n");
  write(folder_ / "facilitylinks.txt", "links");

  EXPECT_EQ(launch(SoundminerLaunch::Cindervale), Error::None);
  EXPECT_GE(platform::clock::now_ms(), 2500) << "nothing is touched before Soundminer has ended";
  for (const char* name : kSwitched) EXPECT_EQ(link_target(name), set_file("Cindervale", name)) << name;
  EXPECT_EQ(read(folder_ / "v7Prefs.xml.keywren-backup-1"), "<prefs main/>\n");
  EXPECT_EQ(read(folder_ / "facilityprefs.xml.keywren-backup-1"), std::string("facility\0bytes\xff", 15));
  EXPECT_EQ(read(folder_ / "_categorylist.csv.keywren-backup-1"), "cat,sub\n");
  EXPECT_FALSE(fs::exists(folder_ / "facilitylinks.txt"));
  EXPECT_EQ(read(folder_ / "larkmoor_facilitylinks.txt"), "links");
  EXPECT_EQ(sim::terminate_requests().size(), 1u);
  EXPECT_EQ(sim::launched(), std::vector<std::string>{kLocation});

  // The links are replaced as links; the facility links come back into use.
  const auto backups_before = snapshot().size();
  EXPECT_EQ(launch(SoundminerLaunch::Larkmoor), Error::None);
  for (const char* name : kSwitched) EXPECT_EQ(link_target(name), set_file("Larkmoor", name)) << name;
  EXPECT_EQ(snapshot().size(), backups_before) << "no new backups of links";
  EXPECT_EQ(read(folder_ / "facilitylinks.txt"), "links");
  EXPECT_FALSE(fs::exists(folder_ / "larkmoor_facilitylinks.txt"));
  // sim::launched accumulates across both launches in this test.
  EXPECT_EQ(sim::launched().size(), 2u);
}

// Backup numbers take the first free n: with backup-1 present, the file goes to backup-2. A
// directory is moved whole with its contents, and a dangling link is only replaced.
TEST_F(Launch, BackupsNeverReplaceEarlierOnesAndFoldersMoveWhole) {
  add_soundminer();
  make_tree();
  write(folder_ / "v7Prefs.xml", "second");
  write(folder_ / "v7Prefs.xml.keywren-backup-1", "first");
  fs::create_directory(folder_ / "facilityprefs.xml");
  write(folder_ / "facilityprefs.xml" / "inside", "kept");
  fs::create_symlink("/nowhere", folder_ / "_categorylist.csv");

  EXPECT_EQ(launch(SoundminerLaunch::JQ), Error::None);
  EXPECT_EQ(read(folder_ / "v7Prefs.xml.keywren-backup-1"), "first");
  EXPECT_EQ(read(folder_ / "v7Prefs.xml.keywren-backup-2"), "second");
  EXPECT_EQ(read(folder_ / "facilityprefs.xml.keywren-backup-1" / "inside"), "kept");
  EXPECT_FALSE(fs::exists(folder_ / "_categorylist.csv.keywren-backup-1")) << "a link is only replaced";
  for (const char* name : kSwitched) EXPECT_EQ(link_target(name), set_file("JQ", name)) << name;
}

// Both names are taken here. Larkmoor would rename larkmoor_facilitylinks.txt onto
// facilitylinks.txt, and Cindervale would rename the other way, so neither rename may happen, yet
// both launches succeed.
TEST_F(Launch, TheFacilityLinksFileIsNeverOverwritten) {
  add_soundminer();
  make_tree();
  write(folder_ / "facilitylinks.txt", "in use");
  write(folder_ / "larkmoor_facilitylinks.txt", "aside");
  EXPECT_EQ(launch(SoundminerLaunch::Larkmoor), Error::None);
  EXPECT_EQ(launch(SoundminerLaunch::Cindervale), Error::None);
  EXPECT_EQ(read(folder_ / "facilitylinks.txt"), "in use");
  EXPECT_EQ(read(folder_ / "larkmoor_facilitylinks.txt"), "aside");
}

TEST_F(Launch, StillRunningAfterTenSecondsChangesNothing) {
  struct Case {
    const char* what;
    std::int64_t quit_delay_ms;
    bool refuses_quit;
  };
  // In the first case Soundminer never quits; in the second it ends 10.5 s after being asked,
  // which is past the wait.
  const Case cases[] = {{"refuses to quit", 0, true}, {"quits too late", 10'500, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture's SetUp runs once for the whole test, so each case resets the desktop and clock
    // itself. The temporary folder carries over between cases and its files are rewritten.
    sim::reset();
    sim::use_virtual_clock(0);
    add_soundminer(c.quit_delay_ms, c.refuses_quit);
    make_tree();
    write(folder_ / "v7Prefs.xml", "mine");
    write(folder_ / "facilitylinks.txt", "links");
    const auto before = snapshot();
    EXPECT_EQ(launch(SoundminerLaunch::Cindervale), Error::AppStillRunning);
    // An unchanged snapshot shows that no backup, link or rename happened.
    EXPECT_EQ(snapshot(), before);
    // The wait stops at the first poll at or after kQuitWaitMs, so it can overshoot by up to one
    // poll interval.
    EXPECT_GE(platform::clock::now_ms(), kQuitWaitMs);
    EXPECT_LE(platform::clock::now_ms(), kQuitWaitMs + kQuitPollMs);
    EXPECT_EQ(sim::terminate_requests().size(), 1u);
    EXPECT_TRUE(sim::launched().empty());
  }
}

// Soundminer is installed but not running, so no quit is awaited: the clock stays at 0 and the
// switch and launch still happen.
TEST_F(Launch, NotRunningIsNotWaitedFor) {
  sim::add_app({.bundle_id = "com.soundminer.v7", .location = kLocation, .running = false});
  make_tree();
  EXPECT_EQ(launch(SoundminerLaunch::Larkmoor), Error::None);
  EXPECT_EQ(platform::clock::now_ms(), 0);
  EXPECT_EQ(link_target("facilityprefs.xml"), set_file("Larkmoor", "facilityprefs.xml"));
  EXPECT_EQ(sim::launched(), std::vector<std::string>{kLocation});
}

// With only v6 installed, the v6 support folder and the v6Prefs.xml name are used. Links are made
// even when their targets do not exist.
TEST_F(Launch, VersionSixWhenSevenIsNotInstalled) {
  sim::add_app({.bundle_id = "com.soundminer.v6", .location = "/Applications/Soundminer v6.app", .running = false});
  folder_ = home_ / "Library/Application Support/SoundminerV6";
  fs::create_directories(folder_);  // the sets' folders need not exist
  EXPECT_EQ(launch(SoundminerLaunch::JQ), Error::None);
  EXPECT_EQ(link_target("v6Prefs.xml"), set_file("JQ", "v6Prefs.xml"));
  EXPECT_EQ(link_target("_categorylist.csv"), set_file("JQ", "_categorylist.csv"));
  EXPECT_EQ(sim::launched(), std::vector<std::string>{"/Applications/Soundminer v6.app"});
}

// make_tree is not called, so the support folder is absent. The launch fails with FileNotFound
// before Soundminer is asked to quit or is started.
TEST_F(Launch, MissingSupportFolderLeavesSoundminerRunning) {
  add_soundminer();
  EXPECT_EQ(launch(SoundminerLaunch::Larkmoor), Error::FileNotFound);
  EXPECT_TRUE(sim::terminate_requests().empty());
  EXPECT_TRUE(sim::launched().empty());
}

// A support folder that is a link to itself names its own fault.
TEST_F(Launch, ASupportFolderThatLinksToItselfIsASymLinkLoop) {
  add_soundminer();
  fs::create_directories(folder_.parent_path());
  // A relative link whose target is its own name resolves to itself, so following it loops.
  fs::create_symlink(folder_.filename(), folder_);
  // The error is compared by its name through error_name.
  EXPECT_EQ(error_name(launch(SoundminerLaunch::Larkmoor)), "SymLinkLoop");
  EXPECT_TRUE(sim::terminate_requests().empty());
}

// A launch that is bound to fail is found out before Soundminer is asked to quit, and leaves
// every place as it was: the cause sits at the middle or the last of the three.
TEST_F(Launch, AFailureThatCanBeForeseenChangesNothing) {
  struct Case {
    const char* what;
    const char* no_free_backup;      // every backup name of this place is taken
    std::size_t support_folder_len;  // 0: as it comes; else a HOME long enough for this
    Error error;
  };
  // A link's target holds less than PATH_MAX bytes: with this support folder the first place's
  // target fits, the middle one's does not.
  const std::size_t too_long_from_the_middle =
      PATH_MAX + 1 - std::string_view("/Preferences/Cindervale/facilityprefs.xml").size();
  const Case cases[] = {
      {"no free backup name for the last place", "_categorylist.csv", 0, Error::PathAlreadyExists},
      {"no free backup name for the middle place", "facilityprefs.xml", 0, Error::PathAlreadyExists},
      {"the middle place's link target too long", nullptr, too_long_from_the_middle, Error::NameTooLong},
  };
  // base_home is the fixture's temporary directory, which TearDown removes together with any
  // padded homes inside it.
  const fs::path base_home = home_;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sim::reset();
    sim::use_virtual_clock(0);
    // Empties the temporary HOME between cases, including an earlier case's padded folders, but
    // keeps the directory itself.
    for (const auto& e : fs::directory_iterator(base_home)) fs::remove_all(e.path());
    fs::path home = base_home;
    if (c.support_folder_len) {
      // Padded with folders, as one file name holds at most 255 bytes.
      const std::size_t tail = std::string_view("/Library/Application Support/SoundminerV7").size();
      // The loop needs at least 2 bytes of padding, so that the last part holds at least one
      // character.
      ASSERT_GT(c.support_folder_len, base_home.string().size() + tail + 2);
      // Each part adds its length plus one byte for "/". For need 250, the first part is 100
      // (leaving 149) and the last is 148, which brings need to 0. The threshold of 201 keeps
      // every part between 100 and 200 bytes.
      for (std::size_t need = c.support_folder_len - tail - base_home.string().size(); need > 0;) {
        const std::size_t part = need > 201 ? 100 : need - 1;
        home /= std::string(part, 'h');
        need -= part + 1;
      }
    }
    ::setenv("HOME", home.c_str(), 1);
    folder_ = home / "Library/Application Support/SoundminerV7";
    if (c.support_folder_len) {
      ASSERT_EQ(folder_.string().size(), c.support_folder_len);
    }
    add_soundminer();
    make_tree();
    write(folder_ / "v7Prefs.xml", "main");
    // The middle place starts as a link, so in the too-long case it is a link that would be
    // replaced.
    fs::create_symlink(set_file("Larkmoor", "facilityprefs.xml"), folder_ / "facilityprefs.xml");
    write(folder_ / "_categorylist.csv", "cat,sub\n");
    write(folder_ / "facilitylinks.txt", "links");
    if (c.no_free_backup) {
      // The place must be a regular file to need a backup, so an existing link is removed before
      // the file is written.
      if (fs::is_symlink(folder_ / c.no_free_backup)) fs::remove(folder_ / c.no_free_backup);
      write(folder_ / c.no_free_backup, "mine");
      // Backup names 1 through 1000 are all taken for this place.
      for (int n = 1; n <= 1000; ++n)
        write(folder_ / (std::string(c.no_free_backup) + ".keywren-backup-" + std::to_string(n)), "old");
    }
    const auto before = snapshot();

    EXPECT_EQ(launch(SoundminerLaunch::Cindervale), c.error);
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(sim::terminate_requests().empty()) << "Soundminer keeps running";
    EXPECT_TRUE(sim::launched().empty());
  }
}

// The plan's backup name is the one taken: only the thousandth is free here.
TEST_F(Launch, TheLastFreeBackupNameIsTaken) {
  add_soundminer(2500);
  make_tree();
  write(folder_ / "v7Prefs.xml", "main");
  write(folder_ / "_categorylist.csv", "cat,sub\n");
  for (int n = 1; n < 1000; ++n) write(folder_ / ("_categorylist.csv.keywren-backup-" + std::to_string(n)), "old");
  // Only the set-aside name exists here, so switching to Larkmoor renames it back to
  // facilitylinks.txt.
  write(folder_ / "larkmoor_facilitylinks.txt", "links");

  EXPECT_EQ(launch(SoundminerLaunch::Larkmoor), Error::None);
  EXPECT_GE(platform::clock::now_ms(), 2500) << "nothing is touched before Soundminer has ended";
  for (const char* name : kSwitched) EXPECT_EQ(link_target(name), set_file("Larkmoor", name)) << name;
  EXPECT_EQ(read(folder_ / "v7Prefs.xml.keywren-backup-1"), "main");
  EXPECT_EQ(read(folder_ / "_categorylist.csv.keywren-backup-1000"), "cat,sub\n");
  EXPECT_EQ(read(folder_ / "facilitylinks.txt"), "links");
  EXPECT_EQ(sim::terminate_requests().size(), 1u);
  EXPECT_EQ(sim::launched(), std::vector<std::string>{kLocation});
}

}  // namespace
}  // namespace keywren::soundminer
