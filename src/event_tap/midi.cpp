/*
 * Turns each MIDI callback into one traced line on standard error and a MidiTrigger for the
 * matcher, whose answer is ignored.
 */
#include "event_tap/midi.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

#include "base/stderr_lines.hpp"
#include "event_tap/hooks.hpp"

namespace keywren::event_tap::midi {
namespace {

// NoteOff falls out of the switch, so every enum value gets a name.
std::string_view message_name(MidiMessage msg) noexcept {
  switch (msg) {
    case MidiMessage::NoteOn:
      return "NoteOn";
    case MidiMessage::CC:
      return "CC";
    case MidiMessage::NoteOff:
      break;
  }
  return "NoteOff";
}

}  // namespace

void on_midi(std::int32_t kind, std::int32_t channel, std::int32_t data1, std::int32_t data2,
             const char* source_name) noexcept {
  // Any kind other than 1 or 2 is treated as NoteOff.
  const MidiMessage msg = kind == 1 ? MidiMessage::NoteOn : kind == 2 ? MidiMessage::CC : MidiMessage::NoteOff;
  const std::string_view name = source_name ? source_name : "";

  // One write for the whole line: the name is at most 255 bytes, the rest under 80.
  char line[512];
  char* const stop = line + sizeof line;
  char* at = line;
  auto put = [&](std::string_view text) {
    // Each piece is clamped to the space left, so the buffer can never overflow.
    const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(stop - at));
    std::memcpy(at, text.data(), n);
    at += n;
  };
  auto number = [&](std::int32_t value) {
    // Sixteen bytes hold any int32 in decimal, which is at most eleven characters with the sign.
    char digits[16];
    put(std::string_view(digits,
                         static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits)));
  };
  put("MIDI [");
  // Capping the name at 300 bytes keeps name plus the fixed text under the 512-byte line.
  put(name.substr(0, 300));
  put("] ");
  put(message_name(msg));
  put(" ch:");
  number(channel);
  put(" note:");
  number(data1);
  put(" velocity:");
  number(data2);
  put("\n");
  base::write_stderr(std::string_view(line, static_cast<std::size_t>(at - line)));

  MidiTrigger trigger;
  trigger.device = name;
  trigger.msg = msg;
  // Conversion to uint8 keeps the low eight bits; 300 becomes 44.
  trigger.channel = static_cast<std::uint8_t>(channel);
  trigger.note = static_cast<std::uint8_t>(data1);
  trigger.velocity = static_cast<std::uint8_t>(data2);
  (void)run(Trigger{trigger});
}

}  // namespace keywren::event_tap::midi
