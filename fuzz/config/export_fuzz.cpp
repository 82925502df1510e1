// Both export writers over every list the configuration readers accept: the input is read as
// config.json (first byte even) or config.zon (odd); whatever reads is written in both forms,
// each text must read back, and writing what was read back must give the same bytes again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/export_writer.hpp"
#include "config/hotkey_json.hpp"
#include "config/hotkey_zon.hpp"

namespace {

using namespace keywren;

std::string write(std::span<const config::Hotkey> list, bool json) {
  std::string text;
  const Error e = json ? config::write_json_export(list, config::string_output(text))
                       : config::write_zon_export(list, config::string_output(text));
  if (e != Error::None) std::abort();
  return text;
}

Result<std::span<const config::Hotkey>> read(std::string_view text, bool json, base::Arena& arena) {
  return json ? config::read_hotkeys_json(text, arena) : config::read_hotkeys_zon(text, arena);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  base::Arena arena(64 * 1024, 256u << 20);
  auto list = read(input, (data[0] & 1) == 0, arena);
  if (!list) return 0;
  for (bool json : {true, false}) {
    const std::string first = write(*list, json);
    auto again = read(first, json, arena);
    if (!again) std::abort();  // an export that does not read back
    if (write(*again, json) != first) std::abort();
  }
  return 0;
}
