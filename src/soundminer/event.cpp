#include "soundminer/event.hpp"

#include <cstring>

#include "macos/platform_bridge/applications.h"
#include "soundminer/soundminer.hpp"

namespace keywren::soundminer {
namespace {

// The id goes into the script's text as it is: a quote or a backslash could end the raw event
// code and run any AppleScript, and a control or non-ASCII byte has no place in a four-character
// code.
bool safe_id(std::string_view id) noexcept {
  for (char c : id) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u > 0x7E || c == '"' || c == '\\') return false;
  }
  return true;
}

}  // namespace

Result<std::string_view> event_script(const action::SoundminerEvent& event, char version_digit,
                                      std::span<char, kScriptBytes> buffer) noexcept {
  if (!safe_id(event.id)) return fail(Error::InvalidCharacter);
  const char digit[1] = {version_digit};
  const char param[1] = {event.param ? '1' : '0'};
  const std::string_view pieces[] = {
      "tell application \"Soundminer v", {digit, 1}, "\" to \u00ABevent SNDM", event.id, "\u00BB ", {param, 1}};
  std::size_t len = 0;
  for (std::string_view p : pieces) {
    if (p.size() > buffer.size() - 1 - len) return fail(Error::NoSpaceLeft);
    std::memcpy(buffer.data() + len, p.data(), p.size());
    len += p.size();
  }
  buffer[len] = '\0';
  return std::string_view(buffer.data(), len);
}

Error execute(const action::SoundminerEvent& event) noexcept {
  char buffer[kScriptBytes];
  auto script = event_script(event, version_digit(), buffer);
  if (!script) return script.error();
  run_applescript(script->data());
  return Error::None;
}

}  // namespace keywren::soundminer
