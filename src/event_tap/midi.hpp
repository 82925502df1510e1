#pragma once
// MIDI triggers: every message from the bridge's MIDI input is traced and matched.
#include <cstdint>

namespace keywren::event_tap::midi {

// The bridge's MidiCallback, on the MIDI receive thread: kind 0 note-off (also a note-on of
// velocity 0), 1 note-on, 2 control change; channel 0 to 15; the source's name, never null.
void on_midi(std::int32_t kind, std::int32_t channel, std::int32_t data1, std::int32_t data2,
             const char* source_name) noexcept;

}  // namespace keywren::event_tap::midi
