// The hotkey list rows: every entry of the list in use as four texts, read back from the
// hotkey list window of the simulated desktop.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "base/arena.hpp"
#include "config/default_hotkeys.hpp"
#include "config/hotkey.hpp"
#include "event_tap/process_state.hpp"
#include "macos/platform_bridge/desktop_testing.hpp"
#include "main/show_hotkeys.hpp"
#include "platform/sim/sim.hpp"
#include "platform/ui.hpp"

namespace keywren::main {
namespace {

namespace sim = platform::sim;
namespace ui = platform::ui;
using event_tap::keys::Code;
using Texts = std::array<std::string, 4>;  // key, mods, apps, name

// What the window shows, row by row; nothing when there is no window.
std::optional<std::vector<Texts>> shown() {
  // Loads a hotkey list with event_tap::set_active_hotkeys, calls macos::actions::show_hotkeys
  // with an arena, then reads the window titled "keywren Hotkeys" back from the simulator as four
  // texts per table row: key, modifiers, apps and name. shown() drains the main queue before
  // reading, so work queued for the main queue has run first. The fixture resets the simulator and
  // forgets the bridge's hotkey window around each test, and TearDown puts the default hotkeys
  // back as the active list. rows() pairs each entry with the texts expected for it, covering
  // modifier order and repeats, key glyphs, MIDI triggers, app lists and entries without a
  // trigger.
  sim::drain_main_queue();
  const ui::Window window = sim::window_titled("keywren Hotkeys");
  if (!window) return std::nullopt;
  // The table is the document view of the scroll view that forms the window's content view.
  const ui::View table = ui::scroll_document_view(ui::window_content_view(window));
  std::vector<Texts> rows;
  for (std::int64_t r = 0; r < ui::table_row_count(table); ++r) {
    Texts t;
    const char* columns[] = {"key", "mods", "apps", "name"};
    // Cells are read by column identifier, in the order key, mods, apps, name, matching the Texts
    // layout.
    for (std::size_t c = 0; c < 4; ++c) t[c] = sim::table_cell(table, r, columns[c]);
    rows.push_back(t);
  }
  return rows;
}

class HotkeyRows : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::reset();
    // Forgetting the hotkey window means each test's show_hotkeys call starts without one left by
    // the test before.
    bridge::forget_hotkey_window_for_tests();
  }
  void TearDown() override {
    // Queued main-queue work is drained before the window is forgotten and the simulator reset.
    // Restoring the default hotkeys keeps a test's custom list from staying active.
    sim::drain_main_queue();
    bridge::forget_hotkey_window_for_tests();
    sim::reset();
    (void)event_tap::set_active_hotkeys(config::default_hotkeys());
  }
};

// Per the expected texts: hyper shows all four symbols ⌃⌥⇧⌘, cmd and command show as one ⌘, and
// the symbols always come in ⌃⌥⇧⌘ order whatever the list order. So shift then command gives ⇧⌘,
// and option, control, opt gives ⌃⌥.
constexpr Modifier kHyper[] = {Modifier::hyper};
constexpr Modifier kCmdTwice[] = {Modifier::cmd, Modifier::command};
constexpr Modifier kShiftCmd[] = {Modifier::command, Modifier::shift};
constexpr Modifier kCtrlOpt[] = {Modifier::option, Modifier::control, Modifier::opt};
constexpr Modifier kAllNamed[] = {Modifier::shift, Modifier::cmd, Modifier::ctrl, Modifier::opt};
// Expected app texts: Protools and Rx become "Pro Tools, iZotope RX 11"; None becomes a padded "
// No DAW    ". An absent app list and an empty one both show "global".
constexpr App kProtoolsRx[] = {App::Protools, App::Rx};
constexpr App kReaper[] = {App::Reaper};
constexpr App kNoDaw[] = {App::None, App::Spectralayers};
// A single multitap step; the expected row still shows the entry's own key and name, not the step.
const config::TapItem kSteps[] = {config::TapItem{.name = action::ZText{"EQ3"}}};

struct Row {
  config::Hotkey entry;
  Texts texts;
};

const std::vector<Row>& rows() {
  // Built once and kept static so both the list passed to set_active_hotkeys and the expected
  // texts come from the same entries. MIDI entries put the note number in the key column and the
  // message name in the mods column. An entry with both a key and MIDI shows only the key. An
  // entry with no trigger shows "—" as its key, and "—" as its name too when no name is set, while
  // an explicit empty name stays empty.
  static const std::vector<Row> r = {
      {{.name = "Hyper A", .key = Code::a, .modifiers = kHyper}, {"a", "⌃⌥⇧⌘", "global", "Hyper A"}},
      {{.name = "Twice", .key = Code::a, .modifiers = kCmdTwice}, {"a", "⌘", "global", "Twice"}},
      {{.name = "Order", .key = Code::a, .modifiers = kShiftCmd}, {"a", "⇧⌘", "global", "Order"}},
      {{.name = "Aliases", .key = Code::f1, .modifiers = kCtrlOpt}, {"f1", "⌃⌥", "global", "Aliases"}},
      {{.name = "Four", .key = Code::b, .modifiers = kAllNamed}, {"b", "⌃⌥⇧⌘", "global", "Four"}},
      {{.name = "Empty mods", .key = Code::b, .modifiers = std::span<const Modifier>{}},
       {"b", "", "global", "Empty mods"}},
      {{.name = "Esc", .key = Code::escape}, {"esc", "", "global", "Esc"}},
      {{.name = "Space", .key = Code::space}, {"space", "", "global", "Space"}},
      {{.name = "Return", .key = Code::return_key}, {"⏎", "", "global", "Return"}},
      {{.name = "Tab", .key = Code::tab}, {"⇥", "", "global", "Tab"}},
      {{.name = "Delete", .key = Code::delete_}, {"⌫", "", "global", "Delete"}},
      {{.name = "Fwd", .key = Code::forward_delete}, {"⌦", "", "global", "Fwd"}},
      {{.name = "Arrows", .key = Code::left}, {"←", "", "global", "Arrows"}},
      {{.name = "Arrows", .key = Code::right}, {"→", "", "global", "Arrows"}},
      {{.name = "Arrows", .key = Code::down}, {"↓", "", "global", "Arrows"}},
      {{.name = "Arrows", .key = Code::up}, {"↑", "", "global", "Arrows"}},
      {{.name = "Note", .midi = config::MidiTrigger{.msg = MidiMessage::NoteOn, .note = 60}},
       {"60", "NoteOn", "global", "Note"}},
      {{.name = "Off", .midi = config::MidiTrigger{.msg = MidiMessage::NoteOff, .note = 0}},
       {"0", "NoteOff", "global", "Off"}},
      {{.name = "Knob", .midi = config::MidiTrigger{.msg = MidiMessage::CC, .note = 255}},
       {"255", "CC", "global", "Knob"}},
      {{.name = "Both", .key = Code::b, .midi = config::MidiTrigger{.msg = MidiMessage::NoteOn, .note = 1}},
       {"b", "", "global", "Both"}},
      {{.name = "Nothing"}, {"—", "", "global", "Nothing"}},
      {{}, {"—", "", "global", "—"}},
      {{.name = "", .key = Code::a}, {"a", "", "global", ""}},
      {{.name = "No apps", .key = Code::a, .apps = std::span<const App>{}}, {"a", "", "global", "No apps"}},
      {{.name = "Two apps", .key = Code::a, .apps = kProtoolsRx}, {"a", "", "Pro Tools, iZotope RX 11", "Two apps"}},
      {{.name = "Reaper", .key = Code::a, .apps = kReaper}, {"a", "", "Soundminer Reaper Extension", "Reaper"}},
      {{.name = "No DAW", .key = Code::a, .apps = kNoDaw}, {"a", "", "    No DAW    , SpectraLayers", "No DAW"}},
      {{.name = "Taps", .key = Code::a, .multitap = config::Multitap{kSteps}}, {"a", "", "global", "Taps"}},
  };
  return r;
}

// Rows must follow list order one for one, so duplicate names such as the four "Arrows" entries
// each keep their own row.
TEST_F(HotkeyRows, EveryEntryInListOrder) {
  std::vector<config::Hotkey> list;
  for (const Row& r : rows()) list.push_back(r.entry);
  ASSERT_EQ(event_tap::set_active_hotkeys(list), Error::None);
  base::Arena arena;
  ASSERT_EQ(macos::actions::show_hotkeys(arena), Error::None);
  const auto table = shown();
  ASSERT_TRUE(table);
  ASSERT_EQ(table->size(), rows().size());
  for (std::size_t i = 0; i < rows().size(); ++i) {
    // The trace names the row index and expected name, so a mismatch points at one entry.
    SCOPED_TRACE("row " + std::to_string(i) + ": " + rows()[i].texts[3]);
    EXPECT_EQ((*table)[i], rows()[i].texts);
  }
}

// An empty list still opens the window: shown() returns an empty row vector, not nullopt.
TEST_F(HotkeyRows, AnEmptyListOpensTheWindowWithoutRows) {
  ASSERT_EQ(event_tap::set_active_hotkeys({}), Error::None);
  base::Arena arena;
  ASSERT_EQ(macos::actions::show_hotkeys(arena), Error::None);
  EXPECT_EQ(shown(), std::vector<Texts>{});
}

TEST_F(HotkeyRows, RowsThatCannotBeBuiltShowNoWindow) {
  // The built-in list's rows need more than one small chunk.
  base::Arena small(4096, 4096);
  // Building the rows fails with OutOfMemory, and no window is left behind afterwards.
  EXPECT_EQ(macos::actions::show_hotkeys(small), Error::OutOfMemory);
  EXPECT_EQ(shown(), std::nullopt);
}

}  // namespace
}  // namespace keywren::main
