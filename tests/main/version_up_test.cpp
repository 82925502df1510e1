// protools.version_up against the DAW simulator, in a session folder of its own on disk.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "daw_desktop.hpp"
#include "main/protools_actions.hpp"

namespace keywren::test {
namespace {

namespace fs = std::filesystem;
using main::run_version_up;

// Adds a fresh temporary folder per test on top of DawDesktop. TearDown removes it before the base
// fixture tears down.
class VersionUp : public DawDesktop {
 protected:
  void SetUp() override {
    DawDesktop::SetUp();
    char name[] = "/tmp/keywren-version-up-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    root = name;
  }
  void TearDown() override {
    fs::remove_all(root);
    DawDesktop::TearDown();
  }

  // A session file with `content`, and the DAW naming it as the open session.
  fs::path session(const fs::path& folder, const std::string& file, const std::string& content = "new") {
    fs::create_directories(folder);
    write(folder / file, content);
    answer(43, R"({"session_path":{"path":")" + json_escaped((folder / file).string()) +
                   R"(","is_online":true,"file_id":"7"},"more":[1,2]})");
    return folder / file;
  }
  static void write(const fs::path& p, const std::string& content) { std::ofstream(p) << content; }
  static std::string read(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Escapes only quotes and backslashes, which is enough for the paths and tags used here.
  static std::string json_escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    return out;
  }
  // What is in a folder, names sorted.
  static std::vector<std::string> listing(const fs::path& folder) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // The expected command 19 body: both texts escaped, with the location ending in a slash.
  std::string save_request(const std::string& name, const fs::path& folder) const {
    return R"({"session_name":")" + json_escaped(name) + R"(","session_location":")" + json_escaped(folder.string()) +
           R"(/"})";
  }

  // A tag of nullopt asks for the plain next name.
  Error run(std::optional<std::string_view> tag = std::nullopt) {
    return captured([&] { return run_version_up(action::VersionUp{tag}, arena); });
  }

  fs::path root;
};

// Commands run 18, then 43 for the path, then 19 to save Show_13 in the same folder. Afterwards
// the old file sits alone in zOLD with its content, and zOLD has all owner permissions.
TEST_F(VersionUp, SavesTheNextVersionAndMovesTheOldFileIntoZold) {
  const fs::path show = root / "Sessions" / "Show";
  session(show, "Show_12.ptx", "version 12");
  EXPECT_EQ(run(), Error::None);
  EXPECT_EQ(commands(), (std::vector<std::int32_t>{18, 43, 19}));
  EXPECT_EQ(bodies(18), std::vector<std::string>{"{}"});
  EXPECT_EQ(bodies(43), std::vector<std::string>{"{}"});
  EXPECT_EQ(bodies(19), std::vector<std::string>{save_request("Show_13", show)});
  EXPECT_EQ(listing(show), std::vector<std::string>{"zOLD"});
  EXPECT_EQ(read(show / "zOLD" / "Show_12.ptx"), "version 12");
  EXPECT_EQ(fs::status(show / "zOLD").permissions() & fs::perms::owner_all, fs::perms::owner_all);
  EXPECT_TRUE(lines.empty());
}

// An existing zOLD is reused. Show_03.ptx and Show_03-1.ptx are both taken, so the old file
// becomes Show_03-2.ptx, and the existing files keep their contents.
TEST_F(VersionUp, ReusesZoldAndNeverReplacesAFileInIt) {
  const fs::path show = root / "Show";
  fs::create_directories(show / "zOLD");
  write(show / "zOLD" / "Show_03.ptx", "older 3");
  write(show / "zOLD" / "Show_03-1.ptx", "older 3, first again");
  write(show / "zOLD" / "Show_02.ptx", "version 2");
  session(show, "Show_03.ptx", "latest 3");
  EXPECT_EQ(run("MIX"), Error::None);
  EXPECT_EQ(bodies(19), std::vector<std::string>{save_request("Show_04_MIX", show)});
  // Both names taken: the next free number.
  EXPECT_EQ(listing(show / "zOLD"),
            (std::vector<std::string>{"Show_02.ptx", "Show_03-1.ptx", "Show_03-2.ptx", "Show_03.ptx"}));
  EXPECT_EQ(read(show / "zOLD" / "Show_03.ptx"), "older 3");
  EXPECT_EQ(read(show / "zOLD" / "Show_03-1.ptx"), "older 3, first again");
  EXPECT_EQ(read(show / "zOLD" / "Show_03-2.ptx"), "latest 3");
  EXPECT_FALSE(fs::exists(show / "Show_03.ptx"));
}

// A refused save leaves the folder untouched: no zOLD is made and the old file stays.
TEST_F(VersionUp, AFailedSaveLeavesEverythingInPlace) {
  const fs::path show = root / "Show";
  session(show, "Show_12.ptx");
  refuse(19, R"({"error":"disk full"})");
  EXPECT_EQ(run(), Error::PtCommandFailed);
  EXPECT_EQ(lines, std::vector<std::string>{R"(PTSL error (19): {"error":"disk full"})"});
  EXPECT_EQ(listing(show), std::vector<std::string>{"Show_12.ptx"});
}

TEST_F(VersionUp, ARefusedFirstStepEndsIt) {
  const fs::path show = root / "Show";
  session(show, "Show_12.ptx");
  refuse(18, R"({"error":"no session"})");
  EXPECT_EQ(run(), Error::PtCommandFailed);
  // A refused 18 is retried once, and nothing after it is sent.
  EXPECT_EQ(commands(), (std::vector<std::int32_t>{18, 18}));
  EXPECT_EQ(lines, std::vector<std::string>{R"(PTSL error (18): {"error":"no session"})"});
  EXPECT_EQ(listing(show), std::vector<std::string>{"Show_12.ptx"});
}

TEST_F(VersionUp, AReplyWithoutThePathEndsIt) {
  // The first reply lacks path inside session_path and the second has path without session_path.
  // Both give MissingField.
  answer(43, R"({"session_path":{"is_online":false}})", 1);
  answer(43, R"({"path":"/x/y.ptx"})", 2);
  EXPECT_EQ(run(), Error::MissingField);
  EXPECT_EQ(run(), Error::MissingField);
  EXPECT_EQ(commands(), (std::vector<std::int32_t>{18, 43, 18, 43}));
}

TEST_F(VersionUp, ZoldThatIsAFileKeepsTheOldSessionWhereItIs) {
  const fs::path show = root / "Show";
  session(show, "Show_12.ptx");
  write(show / "zOLD", "not a folder");
  // The save has already happened when zOLD turns out to be a file, so the error comes after 19
  // and the session file stays with its default content.
  EXPECT_EQ(run(), Error::NotDir);
  EXPECT_EQ(commands(), (std::vector<std::int32_t>{18, 43, 19})) << "the new version is saved";
  EXPECT_EQ(read(show / "Show_12.ptx"), "new");
}

TEST_F(VersionUp, TheOldFileGoneIsTheRenamesError) {
  const fs::path show = root / "Show";
  fs::remove(session(show, "Show_12.ptx"));
  // The file is removed before the run, so zOLD is still made, then the move fails and zOLD stays
  // empty.
  EXPECT_EQ(run(), Error::FileNotFound);
  EXPECT_EQ(listing(show), std::vector<std::string>{"zOLD"});
  EXPECT_TRUE(fs::is_empty(show / "zOLD"));
}

TEST_F(VersionUp, ATagThatIsNoSingleNameSendsNothing) {
  session(root / "Show", "Show_12.ptx");
  using namespace std::string_view_literals;
  // A slash, a dot name, an empty tag or a NUL byte are each refused before any command is sent.
  for (std::string_view tag : {"a/b"sv, ".."sv, "."sv, ""sv, "a\0b"sv}) {
    EXPECT_EQ(run(tag), Error::InvalidCharacter) << tag;
  }
  EXPECT_TRUE(sim->requests().empty());
  EXPECT_EQ(listing(root / "Show"), std::vector<std::string>{"Show_12.ptx"});
}

TEST_F(VersionUp, TooLongANumberStopsBeforeTheSave) {
  session(root / "Show", "Show_123456789012345678901.ptx");
  // The 21-digit number makes the name step fail after 43 and before 19, so nothing is saved or
  // moved.
  EXPECT_EQ(run(), Error::NoSpaceLeft);
  EXPECT_EQ(commands(), (std::vector<std::int32_t>{18, 43}));
  EXPECT_EQ(listing(root / "Show"), std::vector<std::string>{"Show_123456789012345678901.ptx"});
}

TEST_F(VersionUp, TextsInTheSaveRequestAreEscaped) {
  const fs::path show = root / R"(Reel "A" \ B)";
  session(show, "Reel_1.ptx");
  // Quotes and backslashes in the folder and tag must appear escaped in 19's body instead of
  // ending its strings; Reel_1 becomes Reel_02.
  EXPECT_EQ(run(R"(MIX"},"x":{")"), Error::None);
  ASSERT_EQ(bodies(19).size(), 1u);
  EXPECT_EQ(bodies(19)[0], save_request(R"(Reel_02_MIX"},"x":{")", show));
  EXPECT_TRUE(fs::exists(show / "zOLD" / "Reel_1.ptx"));
}

// A path of "/" has no file name, so it gives FileNotFound. A NUL escape or a trailing ".." gives
// InvalidCharacter. The second and third runs get the 43 replies numbered 2 and 3, and 19 is never
// sent.
TEST_F(VersionUp, ASessionPathWithoutAFileNameIsRefused) {
  answer(43, R"({"session_path":{"path":"/"}})");
  EXPECT_EQ(run(), Error::FileNotFound);
  answer(43, R"({"session_path":{"path":"/x/\u0000/y.ptx"}})", 2);
  EXPECT_EQ(run(), Error::InvalidCharacter);
  answer(43, R"({"session_path":{"path":"/x/.."}})", 3);
  EXPECT_EQ(run(), Error::InvalidCharacter);
  EXPECT_TRUE(sim->requests_of(19).empty());
}

}  // namespace
}  // namespace keywren::test
