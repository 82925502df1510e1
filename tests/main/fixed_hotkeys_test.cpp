// The two fixed typed-text hotkeys: registration, what each combination types, and that a
// stored text never shows up anywhere but in the keys it types.
#include "main/fixed_hotkeys.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/carbon_hotkeys.hpp"
#include "platform/secret_store.hpp"
#include "platform/sim/sim.hpp"
#include "support/stderr_capture.hpp"

namespace keywren::test {
namespace {

namespace fs = std::filesystem;
namespace sim = platform::sim;
namespace ev = platform::events;
namespace carbon = keywren::macos::carbon;

// Modifier masks passed to press_hotkey with key 36. The first types typed_text_1 and the second
// typed_text_2, as paired below.
constexpr std::uint32_t kCmdOptCtrl = 0x1900;
constexpr std::uint32_t kCmdShiftOpt = 0x0B00;

class FixedHotkeys : public ::testing::Test {
 protected:
  // Each test starts with an empty simulator and its own secrets folder named by process id. The
  // folder is emptied first so stale entries never reach a test, and both hotkeys are registered
  // before the body runs.
  void SetUp() override {
    sim::reset();
    dir_ = fs::path(::testing::TempDir()) / ("secrets-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    sim::set_secret_dir(dir_.string());
    carbon::register_fixed_hotkeys();
  }
  void TearDown() override {
    sim::reset();
    fs::remove_all(dir_);
  }
  // Each posted event as "d36" / "u36", with "+shift" or "+<flags>" when it carries any.
  static std::vector<std::string> typed() {
    std::vector<std::string> out;
    for (const auto& p : sim::posted()) {
      // The string is d or u for down or up, then the keycode. Plain Shift is spelled out; any
      // other flag set is shown as its number.
      std::string s = (p.event.type == ev::EventType::KeyDown ? "d" : "u") + std::to_string(p.event.keycode);
      if (p.event.flags == ev::kFlagShift)
        s += "+shift";
      else if (p.event.flags != 0)
        s += "+" + std::to_string(p.event.flags);
      // Marks events not posted to the session stream, so a wrong stream fails the comparison.
      if (p.stream != ev::Stream::Session) s += "!not-session";
      out.push_back(s);
    }
    return out;
  }
  fs::path dir_;
};

TEST_F(FixedHotkeys, BothRowsAreRegisteredUnderTheProgramsSignature) {
  const auto regs = sim::registered_hotkeys();
  ASSERT_EQ(regs.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    // Both rows use the same four-character signature, with ids 1 and 2 in registration order.
    EXPECT_EQ(regs[i].signature, platform::carbon::four_char('k', 'w', 'r', 'n'));
    EXPECT_EQ(regs[i].id, i + 1);
  }
}

TEST_F(FixedHotkeys, EachCombinationTypesItsTextThenReturnWithExactFlags) {
  ASSERT_TRUE(platform::secrets::write("typed_text_1", "aB"));
  ASSERT_TRUE(platform::secrets::write("typed_text_2", "1!"));
  // The user still holds the combination: the typed keys carry only their own Shift.
  sim::hold_modifiers(ev::kFlagCommand | ev::kFlagOption | ev::kFlagControl);
  EXPECT_TRUE(sim::press_hotkey(36, kCmdOptCtrl));
  // The held modifiers don't leak: each entry carries no flags but its own Shift, and a 36 pair
  // closes the text.
  EXPECT_EQ(typed(), (std::vector<std::string>{"d0", "u0", "d11+shift", "u11+shift", "d36", "u36"}));
  // reset clears registrations and posted events, so the folder and hotkeys are set again before
  // the second combination.
  sim::reset();
  sim::set_secret_dir(dir_.string());
  carbon::register_fixed_hotkeys();
  EXPECT_TRUE(sim::press_hotkey(36, kCmdShiftOpt));
  // The digit and the symbol share keycode 18; the symbol adds Shift.
  EXPECT_EQ(typed(), (std::vector<std::string>{"d18", "u18", "d18+shift", "u18+shift", "d36", "u36"}));
}

TEST_F(FixedHotkeys, OtherCombinationsAndIdsTypeNothing) {
  ASSERT_TRUE(platform::secrets::write("typed_text_1", "a"));
  ASSERT_TRUE(platform::secrets::write("typed_text_2", "b"));
  // This mask matches no registration, so press_hotkey reports it unhandled.
  EXPECT_FALSE(sim::press_hotkey(36, 0x0900)) << "Command and Option alone";
  // An event with the program's signature but id 3, which no row uses, types nothing; neither does
  // on_hotkey(0).
  sim::deliver_hotkey_event(platform::carbon::HotKeyId{platform::carbon::four_char('k', 'w', 'r', 'n'), 3});
  carbon::on_hotkey(0);
  EXPECT_TRUE(typed().empty());
}

TEST_F(FixedHotkeys, AnAbsentOrEmptySettingTypesNothingNotEvenReturn) {
  StderrCapture err;
  // typed_text_1 was never written. An absent setting stays silent, unlike the unusable ones
  // below, which print a line.
  carbon::pw1();
  ASSERT_TRUE(platform::secrets::write("typed_text_2", ""));
  carbon::pw2();
  EXPECT_TRUE(typed().empty());
  EXPECT_EQ(err.text(), "");
}

TEST_F(FixedHotkeys, ATextWithACharacterOutsideTheLayoutTypesNothingAndIsNeverShown) {
  // Non-ASCII bytes follow an ASCII prefix. The whole text is refused before any key, rather than
  // typed up to the bad byte.
  const std::string secret = "hunter2\xC3\xA9";
  ASSERT_TRUE(platform::secrets::write("typed_text_1", secret));
  StderrCapture err;
  carbon::pw1();
  EXPECT_TRUE(typed().empty());
  // The line names the setting and the error, never the text.
  EXPECT_EQ(err.text(), "typed text typed_text_1 unusable: error.InvalidCharacter\n");
  // The system log is checked too, by a prefix of the stored text.
  for (const auto& line : sim::system_log()) EXPECT_EQ(line.find("hunter"), std::string::npos);
}

TEST_F(FixedHotkeys, ASettingOverTheBoundTypesNothing) {
  // One byte over kMaxValueBytes is refused as FileTooBig.
  ASSERT_TRUE(platform::secrets::write("typed_text_1", std::string(platform::secrets::kMaxValueBytes + 1, 'a')));
  StderrCapture err;
  carbon::pw1();
  EXPECT_TRUE(typed().empty());
  EXPECT_EQ(err.text(), "typed text typed_text_1 unusable: error.FileTooBig\n");
}

// A Unix socket at `path`, bound through the folder's descriptor so the address stays short
// wherever the temporary folder is.
void make_socket(const fs::path& path) {
  const int dir = ::open(path.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(dir, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "/proc/self/fd/%d/%s", dir, path.filename().c_str());
  // The socket is closed right after binding; its file stays in the folder as the entry under
  // test.
  EXPECT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
  ::close(sock);
  ::close(dir);
}

TEST_F(FixedHotkeys, ASettingThatIsNotAPlainFileTypesNothingAndHoldsNothingUp) {
  const struct {
    const char* what;
    std::function<void(const fs::path&)> make;
  } cases[] = {
      {"named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"folder", [](const fs::path& p) { fs::create_directory(p); }},
      {"link to a file",
       [this](const fs::path& p) {
         std::ofstream(dir_ / "elsewhere") << "a";
         fs::create_symlink(dir_ / "elsewhere", p);
       }},
      {"socket", make_socket},
  };
  // The folder is rebuilt per case, so this kind of entry is the only typed_text_1 present.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const fs::path entry = dir_ / "typed_text_1";
    c.make(entry);
    StderrCapture err;
    std::promise<void> returned;
    auto done = returned.get_future();
    // The press runs on another thread so that an open blocked on the named pipe cannot stall the
    // test thread.
    std::thread presser([&] {
      sim::press_hotkey(36, kCmdOptCtrl);
      returned.set_value();
    });
    // The wait only bounds a hotkey stuck on the entry: a writer end then lets it go on, so
    // the case fails instead of hanging the suite.
    const bool prompt = done.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    // Opening a FIFO's write end without blocking succeeds only while a reader waits, and that
    // releases the reader. This is retried every 100 ms until the press returns.
    while (done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
      const int writer = ::open(entry.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (writer >= 0) ::close(writer);
    }
    presser.join();
    // prompt records whether the press finished within 30 s, before any writer was opened.
    EXPECT_TRUE(prompt) << "the hotkey waited on the entry";
    EXPECT_TRUE(typed().empty());
    // Each kind, the link to a regular file included, is refused as WrongType.
    EXPECT_EQ(err.text(), "typed text typed_text_1 unusable: error.WrongType\n");
  }
}

TEST(UsLayout, EveryPrintableCharacterHasAKeyAndCapitalsAddShift) {
  // Each printable ASCII character, from space through tilde, has a key press.
  for (int c = 0x20; c <= 0x7E; ++c) EXPECT_TRUE(carbon::us_key_press(static_cast<char>(c))) << c;
  for (char c = 'a'; c <= 'z'; ++c) {
    // c - 32 is the ASCII capital of a lowercase letter.
    const auto lower = carbon::us_key_press(c), upper = carbon::us_key_press(static_cast<char>(c - 32));
    EXPECT_EQ(upper->keycode, lower->keycode);
    EXPECT_FALSE(lower->shift);
    EXPECT_TRUE(upper->shift);
  }
  // Tab, newline, DEL and a control byte have no key.
  for (char c : std::string("\t\n\x7F\x01")) EXPECT_FALSE(carbon::us_key_press(c)) << int(c);
  using P = carbon::KeyPress;
  // Three presses for the text, then {36, false} closing it; ~ and _ need Shift, and space does
  // not.
  EXPECT_EQ(carbon::presses_for_text(" ~_"), (std::vector<P>{{49, false}, {50, true}, {27, true}, {36, false}}));
  // One unmapped character anywhere fails the whole text with InvalidCharacter.
  EXPECT_EQ(carbon::presses_for_text("a\tb").error(), Error::InvalidCharacter);
}

}  // namespace
}  // namespace keywren::test
