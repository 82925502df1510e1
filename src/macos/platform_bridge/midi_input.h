#pragma once
// MIDI input: every MIDI source present at start-up, decoded into note-off, note-on and
// control-change messages handed to the daemon with the source's name.
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Message kinds passed to MidiCallback.
enum { MIDI_KIND_NOTE_OFF = 0, MIDI_KIND_NOTE_ON = 1, MIDI_KIND_CONTROL_CHANGE = 2 };

// Called on the MIDI receive thread: kind, channel 0 to 15, data 1 (note or controller),
// data 2 (velocity or value), and the source's name ("Unknown" when it has none; never null;
// at most 255 bytes, cut at a character boundary). The name is the bridge's and is valid only
// until the callback returns.
typedef void (*MidiCallback)(int32_t kind, int32_t channel, int32_t data1, int32_t data2, const char* source_name);

// Stores the callback, replacing any earlier one.
void set_midi_callback(MidiCallback callback);

// Creates the MIDI client "keywren" and a MIDI 1.0 input port "Input", connects every source
// present now (sources that appear later are not connected), and writes
// "MIDI: Connected to N source(s)" with the number of sources found to the system log.
// Call once, after set_midi_callback.
void start_midi(void);

#ifdef __cplusplus
}
#endif
