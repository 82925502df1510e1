// Configuration import with real files in a temporary HOME: which file is read, what an
// unreadable file gives (an error: the caller keeps its list) and what a file that is no
// valid configuration gives (the built-in list).
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>

#include "action/action.hpp"
#include "config/default_hotkeys.hpp"
#include "temp_home.hpp"

namespace keywren::config {
namespace {

using test::TempHome;
namespace fs = std::filesystem;
constexpr int kBuiltIn = -1;

class ConfigImport : public TempHome {
 protected:
  Result<std::span<const Hotkey>> load() { return import_config(arena_, paths_); }

  // The import as a user without root's right to read every file: "nobody", in a child
  // process, when the test runs as root (as CI does), else this process. The outcome comes
  // back as the error's name or "entries: N". The child enters HOME while still root and
  // reads by paths relative to it, so the folders above HOME (the temporary folder, which
  // may be private to root) are never looked up.
  std::string import_without_root() {
    if (::geteuid() != 0) return describe(load());
    const passwd* pw = ::getpwnam("nobody");
    const uid_t uid = pw ? pw->pw_uid : 65534;
    const gid_t gid = pw ? pw->pw_gid : 65534;
    struct Sent {
      bool dropped;
      Error error;
      std::size_t entries;
    } sent{};
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      sent.dropped =
          ::chdir(home_.c_str()) == 0 && ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0;
      if (sent.dropped) {
        base::Arena arena;
        auto paths = make_config_paths(arena, ".");
        auto list = paths ? import_config(arena, *paths) : std::unexpected(paths.error());
        sent.error = list ? Error::None : list.error();
        sent.entries = list ? list->size() : 0;
      }
      const bool whole = ::write(fds[1], &sent, sizeof sent) == sizeof sent;
      ::_exit(whole ? 0 : 1);  // no exit handlers: they belong to the parent
    }
    ::close(fds[1]);
    if (pid < 0) {
      ::close(fds[0]);
      return "no child";
    }
    const bool whole = ::read(fds[0], &sent, sizeof sent) == sizeof sent;
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!whole || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child failed";
    if (!sent.dropped) return "could not become nobody";
    return sent.error == Error::None ? "entries: " + std::to_string(sent.entries) : std::string(error_name(sent.error));
  }

  static std::string describe(const Result<std::span<const Hotkey>>& list) {
    return list ? "entries: " + std::to_string(list->size()) : std::string(error_name(list.error()));
  }

  // Lets every user through HOME down to the configuration folder and read inside it.
  void open_folders_to_everyone() {
    fs::path p = home_;
    ASSERT_EQ(::chmod(p.c_str(), 0755), 0) << p;
    for (const fs::path& part : dir_.lexically_relative(home_)) {
      p /= part;
      ASSERT_EQ(::chmod(p.c_str(), 0755), 0) << p;
    }
  }

  // The outcome as a count, or kBuiltIn for the built-in list itself.
  int outcome() {
    auto list = load();
    if (!list) {
      ADD_FAILURE() << "error " << error_name(list.error());
      return -2;
    }
    if (list->data() == default_hotkeys().data()) {
      EXPECT_EQ(list->size(), kDefaultHotkeyCount);
      return kBuiltIn;
    }
    return static_cast<int>(list->size());
  }
};

TEST_F(ConfigImport, NoFolderOrNoFileIsFileNotFound) {
  EXPECT_EQ(load().error(), Error::FileNotFound);
  make_config_dir();
  EXPECT_EQ(load().error(), Error::FileNotFound);
  write("config_default.zon", ".{}");  // an export's other name is never read
  EXPECT_EQ(load().error(), Error::FileNotFound);
}

struct ContentCase {
  std::optional<std::string_view> zon;
  std::optional<std::string_view> json;
  int expected;  // entries, or kBuiltIn
};

TEST_F(ConfigImport, OutcomeByContent) {
  const ContentCase cases[] = {
      // config.json alone
      // clang-format off
      {{}, "[]", 0},
      {{}, "[] \n\t\r ", 0},
      {{}, R"([{"name": "hi", "midi": {"msg": "NoteOn", "note": "64"}}, {}])", 2},
      {{}, "", kBuiltIn},                          // no value
      {{}, "\xEF\xBB\xBF[]", kBuiltIn},            // byte-order mark
      {{}, "[] x", kBuiltIn},                      // something after the array
      {{}, R"([{"name": "x",}])", kBuiltIn},       // SyntaxError
      {{}, R"([{"name": "x")", kBuiltIn},          // UnexpectedEndOfInput
      {{}, R"({"name": "x"})", kBuiltIn},          // not an array: UnexpectedToken
      {{}, R"([1])", kBuiltIn},                    // entry not an object
      {{}, R"([{"command": {}}])", kBuiltIn},      // empty Action: UnexpectedToken
      {{}, R"([{"nmae": "x"}])", kBuiltIn},        // UnknownField: the whole file goes
      {{}, R"([{}, {"name": "a", "name": "b"}])", kBuiltIn},  // DuplicateField
      {{}, R"([{"midi": {"msg": "NoteOn"}}])", kBuiltIn},       // MissingField
      {{}, R"([{"key": "Return"}])", kBuiltIn},                 // InvalidEnumTag
      {{}, R"([{"midi": {"msg": "NoteOn", "note": 256}}])", kBuiltIn},    // Overflow
      {{}, R"([{"midi": {"msg": "NoteOn", "note": 64.5}}])", kBuiltIn},   // InvalidNumber
      {{}, R"([{"midi": {"msg": "NoteOn", "note": "_64"}}])", kBuiltIn},  // InvalidCharacter
      {{}, R"([{"modifiers": "cmd"}])", kBuiltIn},              // UnexpectedToken
      // clang-format on
      // config.zon alone
      {".{}", {}, 0},
      {"\xEF\xBB\xBF.{}", {}, 0},
      {".{ .{} }", {}, 1},
      {".{ .{}, }", {}, 1},
      {"// mine\n.{ .{ .name = \"x\", .key = .@\"1\" } }\n", {}, 1},
      {"", {}, kBuiltIn},
      {".{ .name = \"x\" }", {}, kBuiltIn},  // a record, not a list
      {"\"text\"", {}, kBuiltIn},
      {"42", {}, kBuiltIn},
      {".Protools", {}, kBuiltIn},
      {".{ .{ .nmae = \"x\" } }", {}, kBuiltIn},
      {".{ .{ .name = \"a\", .name = \"b\" } }", {}, kBuiltIn},
      {".{ .{ .name = \"x\" } ", {}, kBuiltIn},
      {"/// doc\n.{}", {}, kBuiltIn},
      {".{ .{ .key = .@\"1\", .command = .{ .config = .reload } } }", {}, kBuiltIn},
      // both: only config.zon is read, even when it is broken
      {".{}", "[{}, {}]", 0},
      {".{ oops", "[{}, {}]", kBuiltIn},
  };
  for (const ContentCase& c : cases) {
    std::error_code ec;
    fs::remove_all(dir_, ec);
    make_config_dir();
    if (c.zon) write("config.zon", *c.zon);
    if (c.json) write("config.json", *c.json);
    EXPECT_EQ(outcome(), c.expected) << "zon: " << c.zon.value_or("(none)") << "\njson: " << c.json.value_or("(none)");
  }
}

TEST_F(ConfigImport, EntriesAreReadWhole) {
  make_config_dir();
  write("config.json", R"([{"name": "Go", "key": "return_key", "modifiers": ["cmd", "hypr"], "apps": ["Rx"],
      "window": "Mix", "command": {"config": "Reload"}},
     {"name": "Steps", "multitap": {"items": [{"name": "A", "root_menu": "View", "command": null}]}}])");
  auto json = load();
  ASSERT_TRUE(json);
  ASSERT_EQ(json->size(), 2u);
  const Hotkey& go = (*json)[0];
  EXPECT_EQ(*go.name, "Go");
  EXPECT_EQ(*go.key, event_tap::keys::Code::return_key);
  ASSERT_EQ(go.modifiers->size(), 2u);
  EXPECT_EQ((*go.modifiers)[1], Modifier::hypr);
  EXPECT_EQ((*go.apps)[0], App::Rx);
  EXPECT_EQ(*go.window, "Mix");
  EXPECT_EQ(std::get<action::Config>(*go.command), action::Config::Reload);
  EXPECT_EQ((*json)[1].multitap->items[0].root_menu, action::ZText{"View"});

  write("config.zon", R"(.{ .{ .name = "Go", .key = .return_key, .modifiers = .{ .cmd, .hypr }, .apps = .{.Rx},
      .window = "Mix", .command = .{ .config = .Reload } },
    .{ .name = "Steps", .multitap = .{ .items = .{.{ .name = "A", .root_menu = "View" }} } } })");
  auto zon = load();
  ASSERT_TRUE(zon);
  ASSERT_EQ(zon->size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) EXPECT_TRUE(action::values_equal(hotkey_type(), &(*json)[i], &(*zon)[i]));
}

TEST_F(ConfigImport, ALinkToAMissingZonFileFallsBackToJson) {
  make_config_dir();
  fs::create_symlink(dir_ / "nowhere.zon", file("config.zon"));
  write("config.json", "[{}]");
  EXPECT_EQ(outcome(), 1);
  fs::remove(file("config.json"));
  EXPECT_EQ(load().error(), Error::FileNotFound);
}

// A config.zon that exists but cannot be read is an error; config.json is not tried.
TEST_F(ConfigImport, AZonFileThatCannotBeReadIsAnError) {
  make_config_dir();
  write("config.json", "[]");
  fs::create_directory(file("config.zon"));
  EXPECT_EQ(load().error(), Error::IsDir);
  fs::remove(file("config.zon"));

  // Root reads any file: the unreadable file is tried as another user, who can first read it
  // while it is open to all, so the refusal comes from the file and not from the folders.
  write("config.zon", ".{}");
  open_folders_to_everyone();
  ASSERT_EQ(::chmod(file("config.zon").c_str(), 0644), 0);
  ASSERT_EQ(import_without_root(), "entries: 0");
  ASSERT_EQ(::chmod(file("config.zon").c_str(), 0), 0);
  EXPECT_EQ(import_without_root(), "AccessDenied");
}

// Start-up must not hang on a FIFO or read a device forever.
TEST_F(ConfigImport, SpecialFilesAreUnreadable) {
  make_config_dir();
  ASSERT_EQ(::mkfifo(file("config.zon").c_str(), 0600), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(load().has_value());
  fs::remove(file("config.zon"));
  fs::create_symlink("/dev/zero", file("config.json"));
  EXPECT_FALSE(load().has_value());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(ConfigImport, AFileAboveTheSizeCapIsUnreadable) {
  make_config_dir();
  write("config.json", "");
  ASSERT_EQ(::truncate(file("config.json").c_str(), static_cast<off_t>(kMaxConfigBytes + 1)), 0);  // sparse
  EXPECT_EQ(load().error(), Error::FileTooBig);
}

// No room for the file text is an error; running out while the text is read as entries is
// a text that cannot be read as configuration.
TEST_F(ConfigImport, RunningOutOfMemory) {
  make_config_dir();
  write("config.json", "[" + std::string(20000, ' ') + "{}]");
  base::Arena tiny(4096, 4096);
  EXPECT_EQ(import_config(tiny, paths_).error(), Error::OutOfMemory);

  write("config.zon",
        ".{" + std::string(200, ' ') +
            ".{}, .{}, .{}, .{}, .{}, .{}, .{}, .{}, .{}, .{}, .{}, .{}, .{}, .{}, "
            ".{}, .{}, .{}, .{}, .{}, .{}, .{}, .{}, .{}, .{}, .{}, .{}, .{}, .{}, .{}, .{}, .{}, .{}, }");
  base::Arena small(4096, 4096);
  auto list = import_config(small, paths_);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->data(), default_hotkeys().data());
}

// What start-up and a reload see over the life of one file, and earlier lists stay valid.
TEST_F(ConfigImport, ReloadsOfAChangingFile) {
  make_config_dir();
  write("config.json", R"([{"name": "first"}])");
  auto first = load();
  ASSERT_TRUE(first);
  write("config.json", R"([{"name": "second"}, {}])");
  auto second = load();
  ASSERT_TRUE(second);
  write("config.json", R"([{"name": )");
  EXPECT_EQ(outcome(), kBuiltIn);  // broken: the built-in list replaces the active one
  fs::remove(file("config.json"));
  EXPECT_EQ(load().error(), Error::FileNotFound);  // deleted: the active list stays
  EXPECT_EQ(*(*first)[0].name, "first");
  EXPECT_EQ(*(*second)[0].name, "second");
  EXPECT_EQ(second->size(), 2u);
}

}  // namespace
}  // namespace keywren::config
