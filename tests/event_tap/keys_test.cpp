// The keyboard side: toggling the hotkeys with their marker file, the start-up marker check,
// the tap callback, and MIDI messages on their way to the matcher.
#include "event_tap/keys.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "event_tap/hooks.hpp"
#include "event_tap/midi.hpp"
#include "event_tap/process_state.hpp"
#include "platform/event_tap.hpp"
#include "platform/sim/sim.hpp"
#include "support/stderr_capture.hpp"

namespace keywren::test {
namespace {

namespace fs = std::filesystem;
namespace sim = platform::sim;
namespace tap = platform::tap;
namespace ev = platform::events;
namespace keys = event_tap::keys;

// A matcher that records what it was given and answers `g_answer`.
std::mutex g_mu;
// Every trigger handed to `record`, in call order; cleared in SetUp and before each case that
// counts them.
std::vector<event_tap::Trigger> g_triggers;
// What `record` answers; a true answer makes the tap consume the matched key-down, as the key-down
// test shows.
bool g_answer = false;
// Installed as the matcher in SetUp; the lock keeps pushes to `g_triggers` whole when the matcher
// runs on a thread other than the test's.
bool record(const event_tap::Trigger& t) noexcept {
  std::lock_guard lock(g_mu);
  g_triggers.push_back(t);
  return g_answer;
}

// Each test starts from a reset desktop and reset hotkey state, with a HOME of its own that
// already holds the configuration folder, so the marker file can be written there.
class Keys : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::reset();
    keys::reset_for_tests();
    // The name joins the process id and the test name, so runs of different tests or processes
    // never share a HOME; the removal below clears a folder left by an earlier run of the same
    // name.
    home_ = fs::path(::testing::TempDir()) / ("keys-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(home_);
    fs::create_directories(home_ / "Library/Application Support/keywren");
    home_text_ = home_.string();
    // The paths are handed to event_tap, so toggle and the marker check work on the marker under
    // this HOME, the same file as `marker_` below.
    auto paths = config::make_config_paths(base::process_arena(), home_text_);
    ASSERT_TRUE(paths);
    event_tap::set_config_paths(*paths);
    marker_ = home_ / "Library/Application Support/keywren/hotkeys_disabled";
    event_tap::set_matcher(record);
    g_triggers.clear();
    g_answer = false;
  }
  // Hotkey state is reset and the matcher cleared so the next test never reaches `record` through
  // state left by this one.
  void TearDown() override {
    keys::reset_for_tests();
    event_tap::set_matcher(nullptr);
    sim::reset();
    fs::remove_all(home_);
  }
  // The tap uses the keys mask and callback, so every event the simulated desktop injects goes
  // through `keys::event_callback`.
  static tap::Tap make_tap() {
    return tap::create(tap::Location::Session, tap::Placement::HeadInsert, tap::Options::Default, keys::kTapEventMask,
                       keys::event_callback);
  }
  // The tap is registered with keys only after it is on the run loop; an ASSERT failure here ends
  // this helper, not the calling test.
  void install_tap() {
    tap_ = make_tap();
    ASSERT_TRUE(tap_);
    tap::add_to_main_run_loop(tap::create_run_loop_source(tap_));
    keys::set_keyboard_tap(tap_);
  }
  fs::path home_, marker_;
  std::string home_text_;
  tap::Tap tap_;
};

// The first toggle turns the hotkeys off and leaves an empty marker; the second turns them on and
// removes it.
TEST_F(Keys, ToggleTwiceReturnsFlagTapAndMarkerToTheirFirstState) {
  install_tap();
  keys::toggle();
  EXPECT_FALSE(keys::hotkeys_enabled());
  EXPECT_FALSE(sim::tap_enabled());
  ASSERT_TRUE(fs::exists(marker_));
  EXPECT_EQ(fs::file_size(marker_), 0u);
  keys::toggle();
  EXPECT_TRUE(keys::hotkeys_enabled());
  EXPECT_TRUE(sim::tap_enabled());
  EXPECT_FALSE(fs::exists(marker_));
}

TEST_F(Keys, TogglingOffTruncatesAMarkerWithContent) {
  install_tap();
  // The temporary stream writes and closes at the end of this statement, before toggle runs.
  std::ofstream(marker_) << "left over";
  keys::toggle();
  EXPECT_EQ(fs::file_size(marker_), 0u);
}

// With the folder gone the marker cannot be made and no folder is created for it, yet the flag and
// the tap still change.
TEST_F(Keys, WithoutTheFolderTheFlagAndTapChangeButNoMarkerIsMade) {
  install_tap();
  fs::remove_all(home_ / "Library/Application Support/keywren");
  keys::toggle();
  EXPECT_FALSE(keys::hotkeys_enabled());
  EXPECT_FALSE(sim::tap_enabled());
  EXPECT_FALSE(fs::exists(marker_));
}

// With no tap registered the toggle only writes the marker; the new tap starts enabled until the
// marker check reads the marker and switches it off.
TEST_F(Keys, AToggleBeforeTheTapExistsLeavesTheTapToTheMarkerCheck) {
  keys::toggle();  // a socket command during start-up
  EXPECT_TRUE(fs::exists(marker_));
  install_tap();
  EXPECT_TRUE(sim::tap_enabled());
  keys::apply_disabled_marker();
  EXPECT_FALSE(keys::hotkeys_enabled());
  EXPECT_FALSE(sim::tap_enabled());
}

// A toggle on a command thread while start-up checks the marker: whichever runs first, the
// flag, the tap and the marker end in agreement.
TEST_F(Keys, TheMarkerCheckAndAConcurrentToggleAgree) {
  install_tap();
  // A thousand rounds give the two threads many chances to interleave differently.
  for (int round = 0; round < 1000; ++round) {
    keys::reset_for_tests();
    keys::set_keyboard_tap(tap_);
    // Each round starts with the hotkeys off and the marker present.
    keys::toggle();  // off, with the marker: the toggle below turns the hotkeys back on
    std::atomic<bool> ready{false}, go{false};
    // The `ready` and `go` spins release the other thread's toggle at the moment the main thread
    // begins the marker check, so the two overlap.
    std::thread other([&] {
      ready = true;
      while (!go.load()) {
      }
      keys::toggle();
    });
    while (!ready.load()) {
    }
    go = true;
    keys::apply_disabled_marker();
    other.join();
    // Whatever order they ran in, the flag must be on exactly when no marker exists, and the tap
    // must follow the flag.
    ASSERT_EQ(keys::hotkeys_enabled(), !fs::exists(marker_)) << "round " << round;
    ASSERT_EQ(sim::tap_enabled(), keys::hotkeys_enabled()) << "round " << round;
  }
}

// A link to a file counts as a marker and a dangling link does not, so the check follows links; a
// missing folder leaves the hotkeys on.
TEST_F(Keys, TheMarkerCheckFollowsLinksAndIgnoresAMissingFolder) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& marker)> make;
    bool enabled_after;
  };
  const Case cases[] = {
      {"no marker", [](const fs::path&) {}, true},
      {"an empty marker", [](const fs::path& m) { std::ofstream{m}; }, false},
      {"a link to a file",
       [](const fs::path& m) {
         // The braces make a temporary stream, so the target file exists and is closed before the
         // link is made.
         std::ofstream{m.string() + ".target"};
         fs::create_symlink(m.string() + ".target", m);
       },
       false},
      {"a link to nothing", [](const fs::path& m) { fs::create_symlink(m.string() + ".gone", m); }, true},
      {"no folder", [](const fs::path& m) { fs::remove_all(m.parent_path()); }, true},
  };
  for (const Case& c : cases) {
    keys::reset_for_tests();
    // Every case gets a fresh folder and a fresh tap, so no case sees what an earlier one left
    // behind.
    fs::remove_all(marker_.parent_path());
    fs::create_directories(marker_.parent_path());
    install_tap();
    c.make(marker_);
    keys::apply_disabled_marker();
    EXPECT_EQ(keys::hotkeys_enabled(), c.enabled_after) << c.what;
    EXPECT_EQ(sim::tap_enabled(), c.enabled_after) << c.what;
  }
}

// The timeout line is written every time, but the tap is turned back on only while the hotkeys are
// on.
TEST_F(Keys, ATimedOutTapIsReEnabledOnlyWhileTheHotkeysAreOn) {
  install_tap();
  {
    StderrCapture err;
    sim::tap_timeout();
    EXPECT_EQ(err.text(), "Event tap timed out, re-enabling\n");
    EXPECT_TRUE(sim::tap_enabled());
  }
  keys::toggle();
  {
    // The notice can still arrive after the hotkeys were switched off.
    StderrCapture err;
    const ev::Event notice{.type = ev::EventType::TapDisabledByTimeout};
    // Called directly, the callback receives the notice while the tap is off and hands the event
    // back unchanged.
    EXPECT_EQ(keys::event_callback(notice.type, notice), notice);
    EXPECT_EQ(err.text(), "Event tap timed out, re-enabling\n");
    EXPECT_FALSE(sim::tap_enabled());
  }
}

TEST_F(Keys, AMatchedKeyDownIsDroppedAndEveryOtherEventPasses) {
  install_tap();
  g_answer = true;
  // `inject_key` reports whether the event passed the tap; false means the callback consumed it.
  EXPECT_FALSE(sim::inject_key(36, true, ev::kFlagCommand)) << "matched key-down consumed";
  EXPECT_TRUE(sim::inject_key(36, false, ev::kFlagCommand)) << "its key-up passes";
  EXPECT_TRUE(sim::inject({.type = ev::EventType::FlagsChanged, .flags = ev::kFlagShift}));
  g_answer = false;
  EXPECT_TRUE(sim::inject_key(36, true)) << "an unmatched key-down passes";
  // Two triggers, from the two key-downs; the key-up and the flags change never reached `record`.
  ASSERT_EQ(g_triggers.size(), 2u) << "only key-downs reach the matcher";
}

TEST_F(Keys, KeyTriggersCarryKnownCodesAndTheFourModifiers) {
  install_tap();
  // Extra flag bits set beside the four modifiers; the case using them expects neither to appear
  // in the trigger.
  constexpr std::uint64_t kCapsLock = 0x10000, kFn = 0x800000;
  struct Case {
    std::uint16_t code;
    std::uint64_t flags;
    std::optional<std::uint16_t> key;
    bool cmd, opt, ctrl, shift;
  };
  const Case cases[] = {
      {36, ev::kFlagCommand | ev::kFlagShift, 36, true, false, false, true},
      {0, ev::kFlagOption | ev::kFlagControl | kCapsLock | kFn, 0, false, true, true, false},
      {52, 0, std::nullopt, false, false, false, false},  // not one of the known codes
      {126, ev::kFlagCommand | ev::kFlagOption | ev::kFlagControl | ev::kFlagShift, 126, true, true, true, true},
  };
  for (const Case& c : cases) {
    g_triggers.clear();
    sim::inject_key(c.code, true, c.flags);
    ASSERT_EQ(g_triggers.size(), 1u);
    // `std::get` throws if the trigger is not a key trigger, which fails the test.
    const auto& k = std::get<event_tap::KeyTrigger>(g_triggers[0]);
    EXPECT_EQ(k.key, c.key) << c.code;
    EXPECT_EQ((std::array{k.cmd, k.opt, k.ctrl, k.shift}), (std::array{c.cmd, c.opt, c.ctrl, c.shift})) << c.code;
  }
}

// `on_midi` writes one trace line and passes one MIDI trigger; kind 0, 1 and 2 give NoteOff,
// NoteOn and CC, and the unknown kind 9 is expected as NoteOff.
TEST_F(Keys, MidiMessagesAreTracedAndMatched) {
  struct Case {
    std::int32_t kind, channel, data1, data2;
    const char* source;
    const char* line;
    MidiMessage msg;
  };
  const Case cases[] = {
      {1, 0, 60, 100, "Keys", "MIDI [Keys] NoteOn ch:0 note:60 velocity:100\n", MidiMessage::NoteOn},
      {0, 15, 0, 0, "Keys 2", "MIDI [Keys 2] NoteOff ch:15 note:0 velocity:0\n", MidiMessage::NoteOff},
      {2, 3, 7, 127, "", "MIDI [] CC ch:3 note:7 velocity:127\n", MidiMessage::CC},
      {9, 1, 1, 1, "Pad", "MIDI [Pad] NoteOff ch:1 note:1 velocity:1\n", MidiMessage::NoteOff},
  };
  for (const Case& c : cases) {
    g_triggers.clear();
    StderrCapture err;
    event_tap::midi::on_midi(c.kind, c.channel, c.data1, c.data2, c.source);
    EXPECT_EQ(err.text(), c.line);
    ASSERT_EQ(g_triggers.size(), 1u);
    const auto& m = std::get<event_tap::MidiTrigger>(g_triggers[0]);
    EXPECT_EQ(m.msg, c.msg) << c.line;
    EXPECT_EQ(m.channel, std::optional<std::uint8_t>(c.channel)) << c.line;
    EXPECT_EQ(m.note, c.data1) << c.line;
    EXPECT_EQ(m.velocity, std::optional<std::uint8_t>(c.data2)) << c.line;
    // An empty source prints as "[]" and is expected as an empty device, not an absent one.
    EXPECT_EQ(m.device, std::optional<std::string_view>(c.source)) << c.line;
  }
}

}  // namespace
}  // namespace keywren::test
