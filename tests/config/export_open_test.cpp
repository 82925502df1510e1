// Export of the built-in list and opening the configuration file, with real files in a
// temporary HOME and a fake `open` first on PATH.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "action/descriptor.hpp"
#include "config/default_hotkeys.hpp"
#include "config/export_writer.hpp"
#include "temp_home.hpp"

namespace keywren::config {
namespace {

using test::TempHome;
namespace fs = std::filesystem;

std::string exported(bool json) {
  std::string s;
  const Error e = json ? write_json_export(default_hotkeys(), string_output(s))
                       : write_zon_export(default_hotkeys(), string_output(s));
  EXPECT_EQ(e, Error::None);
  return s;
}

class ConfigExport : public TempHome {};

TEST_F(ConfigExport, PlainNameFirstThenConfigDefaultRewrittenEachTime) {
  for (bool json : {false, true}) {
    const std::string plain = json ? "config.json" : "config.zon";
    const std::string other = json ? "config_default.json" : "config_default.zon";
    const std::string text = exported(json);
    make_parent();  // the configuration folder itself is made by the export
    EXPECT_EQ(export_config(json, paths_), Error::None);
    EXPECT_EQ(read(plain), text);
    EXPECT_FALSE(exists(other));

    write(plain, "the user's own");
    EXPECT_EQ(export_config(json, paths_), Error::None);
    EXPECT_EQ(read(other), text);
    write(other, std::string(text.size() * 2, 'x'));
    EXPECT_EQ(export_config(json, paths_), Error::None);
    EXPECT_EQ(read(other), text);  // emptied first, not overwritten in place
    EXPECT_EQ(read(plain), "the user's own");
  }
}

// Each form looks only at its own plain name.
TEST_F(ConfigExport, TheOtherFormsFileIsNotLookedAt) {
  make_config_dir();
  write("config.json", "[]");
  EXPECT_EQ(export_config(false, paths_), Error::None);
  EXPECT_EQ(read("config.zon"), exported(false));
  EXPECT_EQ(read("config.json"), "[]");

  // From the next load on, the exported config.zon wins over the user's config.json.
  auto list = import_config(arena_, paths_);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), kDefaultHotkeyCount);
  EXPECT_NE(list->data(), default_hotkeys().data());  // read from the file, not the fallback
  for (std::size_t i = 0; i < list->size(); ++i)
    EXPECT_TRUE(action::values_equal(hotkey_type(), &(*list)[i], &default_hotkeys()[i])) << "entry " << i + 1;

  fs::remove(file("config.json"));
  EXPECT_EQ(export_config(true, paths_), Error::None);
  EXPECT_EQ(read("config.json"), exported(true));
}

TEST_F(ConfigExport, ExportedJsonImportsAsTheBuiltInList) {
  make_config_dir();
  EXPECT_EQ(export_config(true, paths_), Error::None);
  auto list = import_config(arena_, paths_);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), kDefaultHotkeyCount);
  EXPECT_NE(list->data(), default_hotkeys().data());
  for (std::size_t i = 0; i < list->size(); ++i)
    EXPECT_TRUE(action::values_equal(hotkey_type(), &(*list)[i], &default_hotkeys()[i])) << "entry " << i + 1;
}

// A folder, or even a link to nothing, of the plain name keeps it from being written.
TEST_F(ConfigExport, AnyEntryOfThePlainNameSendsTheExportElsewhere) {
  make_config_dir();
  fs::create_directory(file("config.zon"));
  EXPECT_EQ(export_config(false, paths_), Error::None);
  EXPECT_EQ(read("config_default.zon"), exported(false));

  fs::create_symlink(dir_ / "elsewhere.json", file("config.json"));
  EXPECT_EQ(export_config(true, paths_), Error::None);
  EXPECT_EQ(read("config_default.json"), exported(true));
  EXPECT_FALSE(exists("elsewhere.json"));  // the link was not written through
}

TEST_F(ConfigExport, NothingIsWrittenWithoutItsFolder) {
  EXPECT_EQ(export_config(false, paths_), Error::FileNotFound);  // parent folders are not made
  EXPECT_FALSE(fs::exists(dir_));
  make_parent();
  std::ofstream(dir_) << "a file, not a folder";
  EXPECT_EQ(export_config(false, paths_), Error::NotDir);
}

// A write that fails part way leaves what was written so far, and nothing after it.
TEST_F(ConfigExport, AFailedWriteKeepsTheTextSoFar) {
  make_config_dir();
  struct rlimit old;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const Error zon = export_config(false, paths_);
  const Error json = export_config(true, paths_);
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(zon, Error::WriteFailed);  // the ZON writer's one failure
  EXPECT_EQ(json, Error::FileTooBig);  // the JSON writer passes the file's error on
  EXPECT_EQ(read("config.zon"), exported(false).substr(0, 1000));
  EXPECT_EQ(read("config.json"), exported(true).substr(0, 1000));
}

TEST_F(ConfigExport, AFifoIsNeverWaitedOn) {
  make_config_dir();
  write("config.zon", "mine");
  ASSERT_EQ(::mkfifo(file("config_default.zon").c_str(), 0600), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_NE(export_config(false, paths_), Error::None);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(read("config.zon"), "mine");
}

TEST_F(ConfigExport, NewFolderAndFileFollowTheCreationMask) {
  make_parent();
  const mode_t old = ::umask(027);
  const Error e = export_config(true, paths_);
  ::umask(old);
  ASSERT_EQ(e, Error::None);
  struct stat st;
  ASSERT_EQ(::stat(dir_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0750u);
  ASSERT_EQ(::stat(file("config.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(ConfigExport, ExportsAtOnceEachLeaveWholeFiles) {
  make_config_dir();
  std::vector<std::thread> threads;
  for (int i = 0; i < 6; ++i)
    threads.emplace_back([this, i] {
      (void)export_config(i % 2 == 1, paths_);
    });  // each one's result is not the point here; the files are
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(read("config.zon"), exported(false));
  EXPECT_EQ(read("config_default.zon"), exported(false));
  EXPECT_EQ(read("config.json"), exported(true));
  EXPECT_EQ(read("config_default.json"), exported(true));
}

// ---------------------------------------------------------------- open

class ConfigOpen : public TempHome {
 protected:
  void SetUp() override {
    // Shell-special characters in HOME must reach `open` as they are, in one argument.
    make_home("keywren open 'q' $(touch pwned); `x` \"y\" *-XXXXXX");
    if (HasFatalFailure()) return;
    const char* path = std::getenv("PATH");
    old_path_ = path ? path : "";
    bin_ = home_ / "bin";
    log_ = home_ / "open.log";
    fs::create_directories(bin_);
    std::ofstream script(bin_ / "open");
    // Records its arguments and its standard input after a moment, so the log exists when
    // open_config returns only if open_config waited for it.
    script << "#!/bin/sh\nsleep 0.1\n"
              "{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; readlink /proc/$$/fd/0; } > \"$OPEN_LOG.tmp\"\n"
              "mv \"$OPEN_LOG.tmp\" \"$OPEN_LOG\"\nexit 3\n";
    script.close();
    fs::permissions(bin_ / "open", fs::perms::owner_all);
    ::setenv("PATH", (bin_.string() + ":" + old_path_).c_str(), 1);
    ::setenv("OPEN_LOG", log_.c_str(), 1);
  }
  void TearDown() override {
    ::setenv("PATH", old_path_.c_str(), 1);
    TempHome::TearDown();
  }

  std::vector<std::string> log_lines() {
    std::ifstream in(log_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::string old_path_;
  fs::path bin_, log_;
};

TEST_F(ConfigOpen, ZonWhenItExistsElseJson) {
  make_config_dir();
  EXPECT_EQ(open_config(paths_), Error::None);  // neither file: open gets the JSON path
  EXPECT_EQ(log_lines(), (std::vector<std::string>{"1", std::string(paths_.json), "/dev/null"}));

  write("config.json", "[]");
  fs::remove(log_);
  EXPECT_EQ(open_config(paths_), Error::None);
  EXPECT_EQ(log_lines(), (std::vector<std::string>{"1", std::string(paths_.json), "/dev/null"}));

  write("config.zon", ".{}");
  fs::remove(log_);
  EXPECT_EQ(open_config(paths_), Error::None);
  EXPECT_EQ(log_lines(), (std::vector<std::string>{"1", std::string(paths_.zon), "/dev/null"}));
  EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
  EXPECT_FALSE(fs::exists(home_.parent_path() / "pwned"));
}

TEST_F(ConfigOpen, WithoutAnOpenCommandNothingHappens) {
  ::setenv("PATH", (home_ / "empty").c_str(), 1);
  EXPECT_NE(open_config(paths_), Error::None);
  EXPECT_FALSE(fs::exists(log_));
}

}  // namespace
}  // namespace keywren::config
