// Apple events as AppleScript texts: the exact text, its 63-byte limit, the ids that may not
// be spliced into it, and the version installed at the moment of sending.
#include "soundminer/event.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/sim.hpp"
#include "soundminer/soundminer.hpp"

namespace keywren::soundminer {
namespace {

namespace sim = platform::sim;

class SoundminerEvent : public ::testing::Test {
 protected:
  void SetUp() override { sim::reset(); }
  void TearDown() override { sim::reset(); }

  // Installs v7 without running it. SentToTheVersionInstalledAtThatMoment expects a send made
  // before this call to address v6 and one made after it to address v7.
  static void install_v7() {
    sim::add_app({.bundle_id = kBundleIdV7, .location = "/Applications/Soundminer v7.app", .running = false});
  }
  // Builds a SoundminerEvent action and runs it with a fresh arena on each call. Only the Error
  // comes back, so the text that was sent is checked through sim::scripts_run.
  static Error send(std::string_view id, bool param) {
    base::Arena arena;
    return run(action::Soundminer{action::SoundminerEvent{id, param}}, arena);
  }
};

TEST_F(SoundminerEvent, ScriptTexts) {
  struct Case {
    const char* what;
    std::string id;
    bool param;
    char digit;
    Error error;           // None: the text below
    std::string expected;  // without the common start
  };
  // Each expected text below starts at the version digit and is appended to this common start.
  const std::string prefix = "tell application \"Soundminer v";
  // Byte count for "refo": this start is 30 bytes. The digit makes 31, the quote and " to " make
  // 36, the two-byte UTF-8 "«" makes 38, "event SNDM" makes 48, the id makes 52, the two-byte "»"
  // makes 54 and " 0" makes 56. An 11-byte id therefore gives exactly 63, and 12 bytes gives 64,
  // which is refused.
  const Case cases[] = {
      {"four bytes, v7, false", "refo", false, '7', Error::None, "7\" to \u00ABevent SNDMrefo\u00BB 0"},
      {"four bytes, v6, true", "sprn", true, '6', Error::None, "6\" to \u00ABevent SNDMsprn\u00BB 1"},
      {"eleven bytes fill 63", "abcdefghijk", true, '7', Error::None, "7\" to \u00ABevent SNDMabcdefghijk\u00BB 1"},
      {"twelve bytes do not fit", "abcdefghijkl", true, '7', Error::NoSpaceLeft, ""},
      {"a quote would end the event code", "re\"o", false, '7', Error::InvalidCharacter, ""},
      {"a quote in a long id", "\" & do shell script \"x", false, '7', Error::InvalidCharacter, ""},
      {"backslash", "re\\o", false, '7', Error::InvalidCharacter, ""},
      {"line feed", "re\no", false, '7', Error::InvalidCharacter, ""},
      {"not ASCII", "r\u00E9f", false, '7', Error::InvalidCharacter, ""},
      {"spaces and punctuation are printable", "a b~", false, '7', Error::None, "7\" to \u00ABevent SNDMa b~\u00BB 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The terminator check below reads the byte just after the text, so for a 63-byte text that
    // byte must still be inside this buffer.
    char buffer[kScriptBytes];
    auto text = event_script({c.id, c.param}, c.digit, buffer);
    if (c.error != Error::None) {
      ASSERT_FALSE(text);
      EXPECT_EQ(text.error(), c.error);
      continue;
    }
    ASSERT_TRUE(text) << error_name(text.error());
    EXPECT_EQ(*text, prefix + c.expected);
    // The text must be followed by a NUL inside the buffer, not merely be a view of the right
    // length.
    EXPECT_EQ(text->data()[text->size()], '\0');
  }
  char buffer[kScriptBytes];
  // These two sizes are the 56- and 63-byte totals traced for the cases above.
  EXPECT_EQ(event_script({"refo", false}, '7', buffer)->size(), 56u);
  EXPECT_EQ(event_script({"abcdefghijk", false}, '7', buffer)->size(), 63u);
}

// The installed version is looked up at each send. The first send, made before v7 is added, goes
// to v6; the second goes to v7.
TEST_F(SoundminerEvent, SentToTheVersionInstalledAtThatMoment) {
  EXPECT_EQ(send("refo", false), Error::None);
  install_v7();
  EXPECT_EQ(send("orig", true), Error::None);
  EXPECT_EQ(sim::scripts_run(),
            (std::vector<std::string>{"tell application \"Soundminer v6\" to \u00ABevent SNDMrefo\u00BB 0",
                                      "tell application \"Soundminer v7\" to \u00ABevent SNDMorig\u00BB 1"}));
}

// Ids that are too long or hold a quote are refused before anything runs. Only the third, valid id
// reaches the desktop, so exactly one script is recorded.
TEST_F(SoundminerEvent, RefusedIdsRunNothing) {
  install_v7();
  EXPECT_EQ(send("abcdefghijkl", true), Error::NoSpaceLeft);
  EXPECT_EQ(send("x\" to quit \"", true), Error::InvalidCharacter);
  EXPECT_EQ(send("abcdefghijk", true), Error::None);
  EXPECT_EQ(sim::scripts_run().size(), 1u);
}

}  // namespace
}  // namespace keywren::soundminer
