// MIDI input through the bridge, against the simulated desktop's CoreMIDI.
#include "macos/platform_bridge/midi_input.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/dispatch.hpp"
#include "platform/sim/sim.hpp"

namespace sim = keywren::platform::sim;
namespace midi = keywren::platform::midi;

namespace {

// One callback invocation as recorded: kind, channel, two data bytes and the source name; the
// cases show kind 0 for note-off, 1 for note-on and 2 for control change. Defaulted equality lets
// whole expected lists be compared.
struct Call {
  std::int32_t kind, channel, data1, data2;
  std::string name;
  bool operator==(const Call&) const = default;
};
// Lets gtest print a mismatched Call field by field.
std::ostream& operator<<(std::ostream& os, const Call& c) {
  return os << "{" << c.kind << ", " << c.channel << ", " << c.data1 << ", " << c.data2 << ", \"" << c.name << "\"}";
}

// Guards both vectors, because record runs on the MIDI receive thread while the test thread reads
// and drains them.
std::mutex g_mu;
std::vector<Call> g_calls;
std::vector<std::thread::id> g_threads;

// Installed as the MIDI callback; it copies the name into a std::string at once, so the pointer
// need not outlive the call.
void record(std::int32_t kind, std::int32_t channel, std::int32_t data1, std::int32_t data2, const char* name) {
  std::lock_guard lock(g_mu);
  g_calls.push_back({kind, channel, data1, data2, name});
  g_threads.push_back(std::this_thread::get_id());
}

// Drains the recorded calls and clears the thread list too, so a thread check must read g_threads
// before calling this.
std::vector<Call> take_calls() {
  std::lock_guard lock(g_mu);
  auto out = std::move(g_calls);
  // A moved-from vector is valid but unspecified, so it is cleared explicitly.
  g_calls.clear();
  g_threads.clear();
  return out;
}

// Builds an event list with one packet holding the single word.
midi::EventList one(std::uint32_t word) { return {{{{word}}}}; }

bool valid_utf8(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = s[i];
    // The lead byte gives the sequence length, e.g. 0xC3 >> 5 == 6 gives 2 and 0xE2 >> 4 == 14
    // gives 3; a stray continuation byte gives 0.
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // A sequence cut off by the end of the string also fails.
    if (len == 0 || i + len > s.size()) return false;
    for (std::size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

class MidiInput : public ::testing::Test {
 protected:
  // Drains leftovers from earlier tests before installing the recorder; TearDown removes the
  // callback before resetting the simulation.
  void SetUp() override {
    sim::reset();
    take_calls();
    set_midi_callback(record);
  }
  void TearDown() override {
    set_midi_callback(nullptr);
    sim::reset();
  }
};

TEST_F(MidiInput, DecodesNoteOffNoteOnAndControlChangeAndDropsTheRest) {
  const auto pad = sim::add_midi_source("Pad");
  start_midi();
  struct Case {
    const char* what;
    std::uint32_t word;
    std::optional<Call> call;
  };
  // Bytes from the top: type/group, status, data1, data2. 0x20903C64 is status 0x90 (note-on,
  // channel 0), key 0x3C = 60, velocity 0x64 = 100; 0x20953C00 is channel 5 with velocity 0,
  // reported as kind 0.
  const Case cases[] = {
      {"note-on", 0x20903C64, Call{1, 0, 60, 100, "Pad"}},
      {"note-on with velocity 0 is a note-off", 0x20953C00, Call{0, 5, 60, 0, "Pad"}},
      {"note-off keeps its release velocity", 0x20803C40, Call{0, 0, 60, 64, "Pad"}},
      {"control change on channel 2", 0x20B20764, Call{2, 2, 7, 100, "Pad"}},
      {"channel 16", 0x209F7F01, Call{1, 15, 127, 1, "Pad"}},
      {"message type and group are not examined", 0x00903C64, Call{1, 0, 60, 100, "Pad"}},
      {"polyphonic pressure", 0x20A03C10, std::nullopt},
      {"program change", 0x20C20500, std::nullopt},
      {"channel pressure", 0x20D04000, std::nullopt},
      {"pitch bend", 0x20E00040, std::nullopt},
      {"timing clock", 0x10F80000, std::nullopt},
      {"system exclusive start", 0x30160102, std::nullopt},
      {"utility no-op", 0x00000000, std::nullopt},
  };
  // Draining after each send ties every call to its own case.
  for (const auto& c : cases) {
    sim::send_midi(pad, one(c.word));
    auto calls = take_calls();
    if (c.call) {
      ASSERT_EQ(calls.size(), 1u) << c.what;
      EXPECT_EQ(calls[0], *c.call) << c.what;
    } else {
      EXPECT_TRUE(calls.empty()) << c.what;
    }
  }
}

TEST_F(MidiInput, WalksPacketsThenWordsInOrderWithOneName) {
  const auto pad = sim::add_midi_source("Pad");
  start_midi();
  midi::EventList list{{
      {{0x20903C64, 0x20C00100, 0x20B00102}},
      {{0x20803C00, 0x20913D7F, 0x20E00000}},
  }};
  // Calls arrive packet by packet and word by word, with program change and pitch bend skipped;
  // 0x20B00102 becomes control 1, value 2.
  sim::send_midi(pad, list);
  const std::vector<Call> expected = {
      {1, 0, 60, 100, "Pad"}, {2, 0, 1, 2, "Pad"}, {0, 0, 60, 0, "Pad"}, {1, 1, 61, 127, "Pad"}};
  EXPECT_EQ(take_calls(), expected);
}

TEST_F(MidiInput, SourceNames) {
  const std::string fits(255, 'a');
  // "é" is two bytes; after "xy" one of them lies across the 255-byte limit.
  std::string straddling = "xy";
  // "xy" plus 140 two-byte characters is 282 bytes; byte index 254 is a lead byte whose
  // continuation would be byte 256, so the name stops at 254 bytes.
  for (int i = 0; i < 140; ++i) straddling += "\xC3\xA9";
  // A three-byte character ending exactly at byte 255 stays whole.
  std::string ends_at_limit(252, 'b');
  // 252 + 3 = 255 bytes keeps the first three-byte character whole and drops the second.
  ends_at_limit += "\xE2\x9A\xA1\xE2\x9A\xA1";
  struct Case {
    const char* what;
    std::optional<std::string> name;
    std::string expected;
  };
  const Case cases[] = {
      {"named", "nanoKONTROL2 SLIDER/KNOB", "nanoKONTROL2 SLIDER/KNOB"},
      {"no name", std::nullopt, "Unknown"},
      {"empty name", "", ""},
      {"255 bytes fit", fits, fits},
      {"a longer ASCII name is cut at 255 bytes", std::string(300, 'c'), std::string(255, 'c')},
      {"a character across the limit is left out", straddling, straddling.substr(0, 254)},
      {"a character ending at the limit stays", ends_at_limit, ends_at_limit.substr(0, 255)},
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh simulation with only its own source, then connects again.
    sim::reset();
    const auto source = sim::add_midi_source(c.name);
    start_midi();
    sim::send_midi(source, one(0x20903C64));
    auto calls = take_calls();
    ASSERT_EQ(calls.size(), 1u) << c.what;
    EXPECT_EQ(calls[0].name, c.expected) << c.what;
    EXPECT_LE(calls[0].name.size(), 255u) << c.what;
    EXPECT_TRUE(valid_utf8(calls[0].name)) << c.what;
  }
}

TEST_F(MidiInput, EachSourceIsToldApartAndLaterSourcesAreNotConnected) {
  const auto a = sim::add_midi_source("A");
  const auto b = sim::add_midi_source("B");
  start_midi();
  // Added after start_midi, so its send below yields no call.
  const auto late = sim::add_midi_source("Late");

  sim::send_midi(b, one(0x20903C64));
  sim::send_midi(a, one(0x20B00101));
  sim::send_midi(late, one(0x20903C64));
  const std::vector<Call> expected = {{1, 0, 60, 100, "B"}, {2, 0, 1, 1, "A"}};
  EXPECT_EQ(take_calls(), expected);
}

TEST_F(MidiInput, LogsTheNumberOfSourcesFound) {
  for (int n : {0, 1, 3}) {
    sim::reset();
    for (int i = 0; i < n; ++i) sim::add_midi_source("S" + std::to_string(i));
    // The reset before each start leaves exactly one log line to compare.
    start_midi();
    EXPECT_EQ(sim::system_log(), std::vector<std::string>{"MIDI: Connected to " + std::to_string(n) + " source(s)"});
  }
}

TEST_F(MidiInput, CallsOnTheReceiveThreadAndNothingWithoutACallback) {
  const auto pad = sim::add_midi_source("Pad");
  start_midi();
  sim::send_midi(pad, one(0x20903C64));
  {
    // Read under the lock before take_calls clears the thread list.
    std::lock_guard lock(g_mu);
    ASSERT_EQ(g_threads.size(), 1u);
    EXPECT_NE(g_threads[0], std::this_thread::get_id());
  }
  take_calls();

  set_midi_callback(nullptr);
  sim::send_midi(pad, one(0x20903C64));
  EXPECT_TRUE(take_calls().empty());
}

}  // namespace
