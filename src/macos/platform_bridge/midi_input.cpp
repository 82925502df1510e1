// MIDI input over the platform's CoreMIDI stand-in.
#include "macos/platform_bridge/midi_input.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "macos/platform_bridge/c_boundary.hpp"
#include "platform/midi.hpp"
#include "platform/system_log.hpp"

using keywren::bridge::c_boundary;

namespace {

namespace midi = keywren::platform::midi;

constexpr std::size_t kNameBytes = 256;

// Written at start-up before start_midi, read on the receive thread.
std::atomic<MidiCallback> g_midi_callback{nullptr};

// Held for the life of the process.
std::optional<midi::ClientId> midiClient;
std::optional<midi::PortId> midiInputPort;

// The longest prefix of `name` that fits in 255 bytes without splitting a UTF-8 sequence.
std::size_t fitting_length(std::string_view name) {
  constexpr std::size_t kMax = kNameBytes - 1;
  if (name.size() <= kMax) return name.size();
  std::size_t cut = kMax;
  // Back up over at most three continuation bytes to the start of the cut character; a longer
  // run is not UTF-8, so a plain byte cut is as good as any.
  for (int i = 0; i < 3 && cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80; ++i) --cut;
  if ((static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) return kMax;
  return cut;
}

// The source's name in `buffer`, or "Unknown". A source's reference is its id.
const char* endpoint_name(std::uintptr_t ref, char (&buffer)[kNameBytes]) {
  auto name = midi::source_name(static_cast<midi::SourceId>(ref));
  if (!name) return "Unknown";
  std::size_t n = fitting_length(*name);
  std::memcpy(buffer, name->data(), n);
  buffer[n] = '\0';
  return buffer;
}

void receive(const midi::EventList& list, std::uintptr_t ref) {
  MidiCallback callback = g_midi_callback.load(std::memory_order_acquire);
  if (!callback) return;
  // One buffer per delivery, on the receive thread's stack: concurrent deliveries never share it.
  char buffer[kNameBytes];
  const char* name = c_boundary<const char*>("Unknown", [&] { return endpoint_name(ref, buffer); });
  for (const auto& packet : list.packets) {
    for (std::uint32_t w : packet.words) {
      // A MIDI 1.0 channel message: status, data 1 and data 2 in the three low bytes.
      const std::int32_t status = static_cast<std::int32_t>((w >> 16) & 0xF0);
      const std::int32_t channel = static_cast<std::int32_t>((w >> 16) & 0x0F);
      const std::int32_t data1 = static_cast<std::int32_t>((w >> 8) & 0xFF);
      const std::int32_t data2 = static_cast<std::int32_t>(w & 0xFF);
      switch (status) {
        case 0xB0:
          callback(MIDI_KIND_CONTROL_CHANGE, channel, data1, data2, name);
          break;
        case 0x90:
          // Many controllers release a key as a note-on with velocity 0.
          if (data2 != 0)
            callback(MIDI_KIND_NOTE_ON, channel, data1, data2, name);
          else
            callback(MIDI_KIND_NOTE_OFF, channel, data1, 0, name);
          break;
        case 0x80:
          callback(MIDI_KIND_NOTE_OFF, channel, data1, data2, name);
          break;
        default:
          break;  // everything else is not a trigger
      }
    }
  }
}

}  // namespace

extern "C" void set_midi_callback(MidiCallback callback) { g_midi_callback.store(callback, std::memory_order_release); }

extern "C" void start_midi(void) {
  c_boundary([&] {
    midiClient = midi::create_client("keywren");
    if (midiClient) midiInputPort = midi::create_input_port(*midiClient, "Input", receive);
    // The count logged is the sources found, not the connections that succeeded.
    const std::size_t n = midi::source_count();
    for (std::size_t i = 0; i < n; ++i) {
      const midi::SourceId source = midi::source_at(i);
      if (midiInputPort) (void)midi::connect_source(*midiInputPort, source, source);
    }
    keywren::platform::system_log::write("MIDI: Connected to " + std::to_string(n) + " source(s)");
  });
}
