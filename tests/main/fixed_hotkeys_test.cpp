// The two fixed typed-text hotkeys: registration, what each combination types, and that a
// stored text never shows up anywhere but in the keys it types.
#include "main/fixed_hotkeys.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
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

constexpr std::uint32_t kCmdOptCtrl = 0x1900;
constexpr std::uint32_t kCmdShiftOpt = 0x0B00;

class FixedHotkeys : public ::testing::Test {
 protected:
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
      std::string s = (p.event.type == ev::EventType::KeyDown ? "d" : "u") + std::to_string(p.event.keycode);
      if (p.event.flags == ev::kFlagShift)
        s += "+shift";
      else if (p.event.flags != 0)
        s += "+" + std::to_string(p.event.flags);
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
  EXPECT_EQ(typed(), (std::vector<std::string>{"d0", "u0", "d11+shift", "u11+shift", "d36", "u36"}));
  sim::reset();
  sim::set_secret_dir(dir_.string());
  carbon::register_fixed_hotkeys();
  EXPECT_TRUE(sim::press_hotkey(36, kCmdShiftOpt));
  EXPECT_EQ(typed(), (std::vector<std::string>{"d18", "u18", "d18+shift", "u18+shift", "d36", "u36"}));
}

TEST_F(FixedHotkeys, OtherCombinationsAndIdsTypeNothing) {
  ASSERT_TRUE(platform::secrets::write("typed_text_1", "a"));
  ASSERT_TRUE(platform::secrets::write("typed_text_2", "b"));
  EXPECT_FALSE(sim::press_hotkey(36, 0x0900)) << "Command and Option alone";
  sim::deliver_hotkey_event(platform::carbon::HotKeyId{platform::carbon::four_char('k', 'w', 'r', 'n'), 3});
  carbon::on_hotkey(0);
  EXPECT_TRUE(typed().empty());
}

TEST_F(FixedHotkeys, AnAbsentOrEmptySettingTypesNothingNotEvenReturn) {
  StderrCapture err;
  carbon::pw1();
  ASSERT_TRUE(platform::secrets::write("typed_text_2", ""));
  carbon::pw2();
  EXPECT_TRUE(typed().empty());
  EXPECT_EQ(err.text(), "");
}

TEST_F(FixedHotkeys, ATextWithACharacterOutsideTheLayoutTypesNothingAndIsNeverShown) {
  const std::string secret = "hunter2\xC3\xA9";
  ASSERT_TRUE(platform::secrets::write("typed_text_1", secret));
  StderrCapture err;
  carbon::pw1();
  EXPECT_TRUE(typed().empty());
  EXPECT_EQ(err.text(), "typed text typed_text_1 unusable: error.InvalidCharacter\n");
  for (const auto& line : sim::system_log()) EXPECT_EQ(line.find("hunter"), std::string::npos);
}

TEST(UsLayout, EveryPrintableCharacterHasAKeyAndCapitalsAddShift) {
  for (int c = 0x20; c <= 0x7E; ++c) EXPECT_TRUE(carbon::us_key_press(static_cast<char>(c))) << c;
  for (char c = 'a'; c <= 'z'; ++c) {
    const auto lower = carbon::us_key_press(c), upper = carbon::us_key_press(static_cast<char>(c - 32));
    EXPECT_EQ(upper->keycode, lower->keycode);
    EXPECT_FALSE(lower->shift);
    EXPECT_TRUE(upper->shift);
  }
  for (char c : std::string("\t\n\x7F\x01")) EXPECT_FALSE(carbon::us_key_press(c)) << int(c);
  using P = carbon::KeyPress;
  EXPECT_EQ(carbon::presses_for_text(" ~_"), (std::vector<P>{{49, false}, {50, true}, {27, true}, {36, false}}));
  EXPECT_EQ(carbon::presses_for_text("a\tb").error(), Error::InvalidCharacter);
}

}  // namespace
}  // namespace keywren::test
