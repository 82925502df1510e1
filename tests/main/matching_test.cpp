// main.run: the hotkey list walked against key and MIDI triggers, with the frontmost
// application and its window title from the simulated desktop, and what a match starts.
#include "main/run.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/default_hotkeys.hpp"
#include "event_tap/keys.hpp"
#include "event_tap/midi.hpp"
#include "event_tap/process_state.hpp"
#include "macos/platform_bridge/midi_input.h"
#include "platform/event_tap.hpp"
#include "platform/sim/sim.hpp"
#include "support/dispatch_recorder.hpp"
#include "support/stderr_capture.hpp"

namespace keywren::test {
namespace {

namespace sim = platform::sim;
namespace ev = platform::events;
using config::Hotkey;
using event_tap::KeyTrigger;
using event_tap::MidiTrigger;
using event_tap::Trigger;

// main::find_entry walks a hotkey list in order and returns the first entry whose app filter,
// window filter and key or MIDI trigger all accept the trigger, given the frontmost bundle id and
// the simulated desktop. main::run is installed as the event_tap matcher: on a match it writes the
// entry's name to stderr and hands the command or first multitap step to a dispatch that
// DispatchRecorder records. desktop() rebuilds the simulator with one frontmost application and
// one window, and can also install a newer Soundminer. The Run fixture uses a virtual clock and
// restores the default hotkeys and key state afterwards. The last test sends real key and MIDI
// events through the tap and the MIDI callback.
constexpr std::uint16_t kReturn = 36;
// The same code 36 as a key code, for entries; kReturn is the raw value injected into triggers.
constexpr auto kReturnKey = static_cast<event_tap::keys::Code>(36);

const Modifier kCmd[] = {Modifier::cmd};
const Modifier kHyper[] = {Modifier::hyper};
const Modifier kCommandAndCmd[] = {Modifier::command, Modifier::cmd};
const App kProtools[] = {App::Protools};
const App kNone[] = {App::None};
const App kSoundminer[] = {App::Soundminer};

// With no modifier list, the entry accepts only a trigger with no modifiers held, per the "no
// modifiers and a held one" case.
Hotkey key_entry(std::optional<std::span<const Modifier>> mods = std::nullopt) {
  Hotkey h;
  h.key = kReturnKey;
  h.modifiers = mods;
  return h;
}
// Channel 5 and velocity 9 differ from the trigger's 0 and 100 on purpose, to show that neither
// takes part in matching.
Hotkey midi_entry(MidiMessage msg, std::uint8_t note, std::optional<std::string_view> device = std::nullopt) {
  Hotkey h;
  h.midi = config::MidiTrigger{.msg = msg, .channel = 5, .note = note, .velocity = 9, .device = device};
  return h;
}
// Flags in order: command, option, control, shift.
Trigger key(bool cmd = false, bool opt = false, bool ctrl = false, bool shift = false) {
  return KeyTrigger{kReturn, cmd, opt, ctrl, shift};
}
Trigger note(MidiMessage msg, std::uint8_t n, std::optional<std::string_view> device) {
  return MidiTrigger{.msg = msg, .channel = 0, .note = n, .velocity = 100, .device = device};
}

// The frontmost application (nothing: none) with one window.
void desktop(std::optional<std::string> bundle, const std::string& window = "Edit: session",
             bool newer_soundminer_installed = false) {
  // Each call starts from an empty simulator, so no application or window from an earlier case
  // remains.
  sim::reset();
  // The newer Soundminer is installed but not running, so it changes which version counts without
  // being in front.
  if (newer_soundminer_installed) {
    sim::add_app(
        {.bundle_id = "com.soundminer.v7", .name = "SM", .location = "/Applications/SM.app", .running = false});
  }
  if (!bundle) return;
  sim::add_app(
      {.bundle_id = *bundle, .name = "front", .frontmost = true, .build = [window](const platform::ax::Element& app) {
         // An empty window title leaves the application with no window at all.
         if (!window.empty()) sim::add_window(app, window);
       }});
}

TEST(Matching, TheFirstEntryWhoseFiltersAndTriggerPassIsTheMatch) {
  Hotkey protools_only = key_entry();
  protools_only.apps = kProtools;
  Hotkey empty_apps = key_entry();
  empty_apps.apps = std::span<const App>{};
  Hotkey none_app = key_entry();
  none_app.apps = kNone;
  Hotkey soundminer = key_entry();
  soundminer.apps = kSoundminer;
  Hotkey mix = key_entry();
  mix.window = "Mix";
  Hotkey empty_window = key_entry();
  empty_window.window = "";
  Hotkey both = midi_entry(MidiMessage::NoteOn, 60);
  both.key = kReturnKey;
  Hotkey neither;

  struct Case {
    const char* what;
    std::vector<Hotkey> list;
    Trigger trigger;
    std::optional<std::string> front;  // frontmost bundle id
    std::string window;
    int expected;  // index, -1 for none
  };
  const std::string daw = "com.avid.ProTools";
  // Rules shown by the cases: modifiers must match exactly, and repeats count once. Hyper needs
  // all four held. An empty app list matches nothing, unlike an absent one. App None matches only
  // when nothing is in front. The window filter is case-sensitive: "Mix" accepts "Mix: session"
  // but not "mix: session", and an empty filter accepts no window. A MIDI device must match the
  // trigger's source exactly, but a trigger without a device passes.
  const Case cases[] = {
      {"Command+Return entry and Command+Shift+Return", {key_entry(kCmd)}, key(true, false, false, true), daw, "", -1},
      {"Command+Return entry and Command+Return", {key_entry(kCmd)}, key(true), daw, "", 0},
      {"repeated modifiers are one", {key_entry(kCommandAndCmd)}, key(true), daw, "", 0},
      {"no modifiers and a held one", {key_entry()}, key(false, true), daw, "", -1},
      {"hyper and all four held", {key_entry(kHyper)}, key(true, true, true, true), daw, "", 0},
      {"hyper and three held", {key_entry(kHyper)}, key(true, true, true, false), daw, "", -1},
      {"the DAW-only entry first, the DAW in front", {protools_only, key_entry()}, key(), daw, "", 0},
      {"the DAW-only entry first, another app in front", {protools_only, key_entry()}, key(), "com.example.x", "", 1},
      {"apps present but empty", {empty_apps}, key(), daw, "", -1},
      {"None and no frontmost application", {none_app}, key(), std::nullopt, "", 0},
      {"None and an application in front", {none_app}, key(), daw, "", -1},
      {"Soundminer, older one in front", {soundminer}, key(), "com.soundminer.v6", "", 0},
      {"window Mix and Mix: session", {mix}, key(), daw, "Mix: session", 0},
      {"window Mix and mix: session", {mix}, key(), daw, "mix: session", -1},
      {"window Mix and no window", {mix}, key(), daw, "", -1},
      {"empty window and no window", {empty_window}, key(), daw, "", 0},
      {"key and midi, a key", {both}, key(), daw, "", 0},
      {"key and midi, a note", {both}, note(MidiMessage::NoteOn, 60, "Keys"), daw, "", 0},
      {"neither, a key", {neither}, key(), daw, "", -1},
      {"neither, a note", {neither}, note(MidiMessage::NoteOn, 60, "Keys"), daw, "", -1},
      {"channel and velocity take no part",
       {midi_entry(MidiMessage::NoteOn, 60)},
       note(MidiMessage::NoteOn, 60, "X"),
       daw,
       "",
       0},
      {"another note", {midi_entry(MidiMessage::NoteOn, 60)}, note(MidiMessage::NoteOn, 61, "X"), daw, "", -1},
      {"another message", {midi_entry(MidiMessage::NoteOn, 60)}, note(MidiMessage::NoteOff, 60, "X"), daw, "", -1},
      {"device Keys and source Keys",
       {midi_entry(MidiMessage::CC, 7, "Keys")},
       note(MidiMessage::CC, 7, "Keys"),
       daw,
       "",
       0},
      {"device Keys and source Keys 2",
       {midi_entry(MidiMessage::CC, 7, "Keys")},
       note(MidiMessage::CC, 7, "Keys 2"),
       daw,
       "",
       -1},
      {"device and a trigger without one",
       {midi_entry(MidiMessage::CC, 7, "Keys")},
       note(MidiMessage::CC, 7, std::nullopt),
       daw,
       "",
       0},
      {"a key-only entry and a note", {key_entry()}, note(MidiMessage::NoteOn, 36, "X"), daw, "", -1},
      {"a key trigger without a known key", {key_entry()}, KeyTrigger{}, daw, "", -1},
  };
  for (const Case& c : cases) {
    desktop(c.front, c.window);
    // A missing frontmost application is passed as an empty bundle id.
    const Hotkey* found = main::find_entry(c.list, c.trigger, c.front.value_or(""));
    // The index comes from the pointer's distance into the case's own list; a null result counts
    // as -1.
    const int index = found ? static_cast<int>(found - c.list.data()) : -1;
    EXPECT_EQ(index, c.expected) << c.what;
  }
}

// Which Soundminer counts is decided at each call. With the newer version installed, v7 in front
// matches and v6 does not; once it is no longer installed, v7 no longer matches.
TEST(Matching, TheNewerSoundminerIsAskedForAtEachCheck) {
  Hotkey soundminer = key_entry();
  soundminer.apps = kSoundminer;
  const std::vector<Hotkey> list{soundminer};
  desktop("com.soundminer.v7", "", /*newer_soundminer_installed=*/true);
  EXPECT_NE(main::find_entry(list, key(), "com.soundminer.v7"), nullptr);
  EXPECT_EQ(main::find_entry(list, key(), "com.soundminer.v6"), nullptr);
  desktop("com.soundminer.v7", "", /*newer_soundminer_installed=*/false);
  EXPECT_EQ(main::find_entry(list, key(), "com.soundminer.v7"), nullptr);
}

// ---- what a match starts -----------------------------------------------------------------------

class Run : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop("com.avid.ProTools");
    // The virtual clock starts at 1'000'000, and DispatchRecorder captures every dispatched
    // command instead of running it.
    sim::use_virtual_clock(1'000'000);
    DispatchRecorder::install();
    event_tap::set_matcher(main::run);
  }
  void TearDown() override {
    // Restoring the default list and resetting key state keeps this test's hotkeys and tap state
    // from reaching later tests.
    ASSERT_EQ(event_tap::set_active_hotkeys(config::default_hotkeys()), Error::None);
    event_tap::keys::reset_for_tests();
    sim::reset();
  }
  void use(const std::vector<Hotkey>& list) {
    // The list is stored in the fixture and that member is activated, so the activated list lives
    // as long as the fixture.
    list_ = list;
    ASSERT_EQ(event_tap::set_active_hotkeys(list_), Error::None);
  }
  std::vector<Hotkey> list_;
};

TEST_F(Run, AMatchPrintsTheNameAndRunsTheCommandOnItsOwnThread) {
  Hotkey h = key_entry();
  h.name = "Solo";
  h.command = labelled("solo");
  use({h});
  StderrCapture err;
  // run returns true on a match and writes the name plus a line feed. An unmatched trigger returns
  // false and writes nothing more.
  EXPECT_TRUE(main::run(key()));
  ASSERT_TRUE(DispatchRecorder::wait_for(1));
  EXPECT_EQ(DispatchRecorder::taken()[0].label, "solo");
  EXPECT_FALSE(main::run(key(true))) << "no entry for Command+Return";
  EXPECT_EQ(err.text(), "Solo\n");
}

// An entry with no command still matches: run returns true, an empty name gives an empty line, and
// nothing is dispatched.
TEST_F(Run, AnEntryWithoutCommandStillMatchesAndAnEmptyNameIsAnEmptyLine) {
  Hotkey h = key_entry();
  h.name = "";
  use({h});
  StderrCapture err;
  EXPECT_TRUE(main::run(key()));
  EXPECT_EQ(err.text(), "\n");
  EXPECT_TRUE(DispatchRecorder::taken().empty());
}

TEST_F(Run, AFailingCommandWritesTheHotkeyFailureLine) {
  // Reinstalling the recorder with SendFailed makes each dispatched command fail with that error.
  DispatchRecorder::install(Error::SendFailed);
  Hotkey h = key_entry();
  h.command = labelled("x");
  use({h});
  StderrCapture err;
  EXPECT_TRUE(main::run(key()));
  // The failure line is written from the dispatched work, so the test waits for it instead of
  // reading stderr at once.
  EXPECT_TRUE(err.wait_for("hotkey command failed: error.SendFailed\n"));
}

TEST_F(Run, AMultitapListWinsOverTheCommand) {
  static const config::TapItem steps[] = {{.name = action::ZText("a"), .command = labelled("step")}};
  Hotkey h = key_entry();
  h.command = labelled("command");
  h.multitap = config::Multitap{steps};
  use({h});
  // With a multitap list present, its first step is dispatched, not the entry's command.
  EXPECT_TRUE(main::run(key()));
  ASSERT_TRUE(DispatchRecorder::wait_for(1));
  EXPECT_EQ(DispatchRecorder::taken()[0].label, "step");
}

TEST_F(Run, AReloadIsSeenByTheNextTrigger) {
  Hotkey a = key_entry();
  a.name = "first";
  use({a});
  std::vector<Hotkey> second{key_entry(kCmd)};
  // Activating a new list takes effect at once: the next plain Return misses and Command+Return
  // matches.
  ASSERT_EQ(event_tap::set_active_hotkeys(second), Error::None);
  EXPECT_FALSE(main::run(key()));
  EXPECT_TRUE(main::run(key(true)));
}

TEST_F(Run, KeysThroughTheTapAndMidiWhileTheHotkeysAreOff) {
  Hotkey k = key_entry();
  k.command = labelled("key");
  Hotkey m = midi_entry(MidiMessage::NoteOff, 60);
  m.command = labelled("midi");
  use({k, m});
  namespace tap = platform::tap;
  auto t = tap::create(tap::Location::Session, tap::Placement::HeadInsert, tap::Options::Default,
                       event_tap::keys::kTapEventMask, event_tap::keys::event_callback);
  tap::add_to_main_run_loop(tap::create_run_loop_source(t));
  event_tap::keys::set_keyboard_tap(t);

  // A matched key-down is consumed, so inject_key returns false, while its key-up passes through.
  EXPECT_FALSE(sim::inject_key(kReturn, true)) << "consumed";
  EXPECT_TRUE(sim::inject_key(kReturn, false)) << "its key-up passes";
  ASSERT_TRUE(DispatchRecorder::wait_for(1));

  // Toggling turns the keyboard hotkeys off, so the next Return passes untouched. MIDI still
  // reaches main::run afterwards.
  event_tap::keys::toggle();
  EXPECT_TRUE(sim::inject_key(kReturn, true)) << "the tap is off: the key passes untouched";
  // A note-on of velocity 0 arrives as a note-off and matches the note-off entry.
  set_midi_callback([](int32_t kind, int32_t ch, int32_t d1, int32_t d2, const char* name) {
    event_tap::midi::on_midi(kind, ch, d1, d2, name);
  });
  const auto source = sim::add_midi_source("Pad");
  start_midi();
  StderrCapture err;
  sim::send_midi(source, platform::midi::EventList{{{{0x20903C00}}}});
  // Two dispatches in all: the first came from the key, the second from the MIDI note-off entry.
  ASSERT_TRUE(DispatchRecorder::wait_for(2));
  EXPECT_EQ(DispatchRecorder::taken()[1].label, "midi");
  EXPECT_EQ(err.text(), "MIDI [Pad] NoteOff ch:0 note:60 velocity:0\n");
}

}  // namespace
}  // namespace keywren::test
