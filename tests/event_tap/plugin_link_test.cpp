// The Stream Deck plug-in link in a temporary tree: what stands at the link's name before, what
// stands there after, and the one line said about it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "base/arena.hpp"
#include "config/config_files.hpp"
#include "event_tap/process_state.hpp"
#include "event_tap/socket.hpp"

namespace keywren::event_tap::socket {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

void write_file(const fs::path& path, std::string_view text) { std::ofstream(path, std::ios::binary) << text; }

// A tree under a temporary root: HOME/Library/Application Support/keywren as the configuration
// folder, and a plug-in folder outside HOME as the source.
struct Tree {
  fs::path root;
  fs::path home;
  fs::path source;
  fs::path plugins;  // HOME/Library/Application Support/com.elgato.StreamDeck/Plugins
  fs::path link;
  config::ConfigPaths paths;
  base::Arena arena;

  explicit Tree(const fs::path& under = fs::temp_directory_path()) {
    std::string tmpl = (under / "kw-link-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return;
    root = tmpl;
    home = root / "home";
    source = root / "bundle" / std::string(kPluginLinkName);
    fs::create_directories(source);
    write_file(source / "manifest.json", "{}");
    plugins = home / "Library/Application Support/com.elgato.StreamDeck/Plugins";
    link = plugins / std::string(kPluginLinkName);
    fs::create_directories(home / "Library/Application Support/keywren");
    paths = *config::make_config_paths(arena, home.string());
    set_config_paths(paths);
    set_plugin_source_for_tests(source.string());
  }
  ~Tree() {
    set_plugin_source_for_tests({});
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (it->is_directory(ec) && !it->is_symlink(ec)) fs::permissions(it->path(), fs::perms::owner_all, ec);
    fs::remove_all(root, ec);
  }

  std::string installed_line() const { return "streamdeck: plugin installed -> " + source.string() + "\n"; }
  bool linked() const { return fs::is_symlink(link) && fs::read_symlink(link) == source; }
};

std::string install() {
  ::testing::internal::CaptureStderr();
  install_plugin();
  return ::testing::internal::GetCapturedStderr();
}

TEST(PluginLink, FreshTreeGetsItsFoldersAndTheLink) {
  Tree t;
  EXPECT_EQ(install(), t.installed_line());
  EXPECT_TRUE(t.linked());
}

TEST(PluginLink, WhateverHasTheLinksNameIsReplaced) {
  struct Case {
    const char* what;
    std::function<void(Tree&)> before;
    std::function<void(Tree&)> check;  // what must survive
  };
  const std::vector<Case> cases = {
      {"the link of an earlier install", [](Tree& t) { EXPECT_EQ(install(), t.installed_line()); }, nullptr},
      {"a link elsewhere, whose target stays",
       [](Tree& t) {
         fs::create_directories(t.root / "elsewhere");
         write_file(t.root / "elsewhere/keep", "k");
         fs::create_symlink(t.root / "elsewhere", t.link);
       },
       [](Tree& t) { EXPECT_TRUE(fs::exists(t.root / "elsewhere/keep")); }},
      {"a dangling link", [](Tree& t) { fs::create_symlink(t.root / "gone", t.link); }, nullptr},
      {"a file", [](Tree& t) { write_file(t.link, "old"); }, nullptr},
      {"a folder with contents, links inside it removed and not followed",
       [](Tree& t) {
         fs::create_directories(t.link / "Contents/deep/deeper");
         write_file(t.link / "Contents/deep/deeper/file", "x");
         write_file(t.link / "manifest.json", "{}");
         fs::create_directories(t.root / "outside");
         write_file(t.root / "outside/keep", "k");
         fs::create_directory_symlink(t.root / "outside", t.link / "Contents/out");
       },
       [](Tree& t) { EXPECT_TRUE(fs::exists(t.root / "outside/keep")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tree t;
    fs::create_directories(t.plugins);
    c.before(t);
    EXPECT_EQ(install(), t.installed_line());
    EXPECT_TRUE(t.linked());
    if (c.check) c.check(t);
  }
}

TEST(PluginLink, WithoutTheSourceOnlyTheLineIsWritten) {
  Tree t;
  fs::create_directories(t.plugins);
  fs::create_symlink(t.root / "elsewhere", t.link);
  fs::remove_all(t.source);
  EXPECT_EQ(install(), "streamdeck: plugin source not found\n");
  EXPECT_EQ(fs::read_symlink(t.link), t.root / "elsewhere");

  Tree fresh;
  fs::remove_all(fresh.source);
  EXPECT_EQ(install(), "streamdeck: plugin source not found\n");
  EXPECT_FALSE(fs::exists(fresh.home / "Library/Application Support/com.elgato.StreamDeck"));
}

TEST(PluginLink, NoFolderForTheLinkMeansNothingHappensQuietly) {
  Tree t;
  // The Stream Deck folder is a file: its plug-in folder cannot be made.
  write_file(t.home / "Library/Application Support/com.elgato.StreamDeck", "x");
  EXPECT_EQ(install(), "");

  // A configuration folder without a parent: nothing is made anywhere, not even here.
  const fs::path cwd = fs::current_path();
  fs::current_path(t.root);
  set_config_paths(config::ConfigPaths{.dir = "keywren"});
  EXPECT_EQ(install(), "");
  fs::current_path(cwd);
  EXPECT_FALSE(fs::exists(t.root / "com.elgato.StreamDeck"));
}

// An entry that cannot be removed: a folder with a file inside a folder its user may not
// write. Root may write anywhere, so the case runs as another user in a child process. The
// child enters the parent's tree while still root and works by paths relative to it, so the
// folders above (the temporary folder, which may be private to root) are never looked up.
TEST(PluginLink, AnEntryThatCannotBeRemovedFailsTheLink) {
  Tree t;
  const fs::path err = t.root / "stderr";
  fs::permissions(t.root, fs::perms::all);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(t.root.c_str()) != 0) std::_Exit(10);
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) std::_Exit(10);
    // The child's own tree, made by its user inside the parent's, which removes it.
    Tree mine(".");
    if (mine.root.empty()) std::_Exit(11);
    fs::create_directories(mine.link / "locked");
    write_file(mine.link / "locked/file", "x");
    fs::permissions(mine.link / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    const int fd = ::open(err.filename().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) std::_Exit(12);
    ::dup2(fd, STDERR_FILENO);
    install_plugin();
    const bool kept = fs::exists(mine.link / "locked/file") && !fs::is_symlink(mine.link);
    std::_Exit(kept ? 0 : 13);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream in(err);
  const std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(line, "streamdeck: install failed: error.PathAlreadyExists\n");
}

}  // namespace
}  // namespace keywren::event_tap::socket
