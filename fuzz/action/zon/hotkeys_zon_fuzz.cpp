// config.zon reading over arbitrary bytes: no memory fault and no stack exhaustion; every
// failure is ParseZon or OutOfMemory; an accepted text parses on its own as well, and
// every entry read holds only texts copied out of the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "action/zon/zon.hpp"
#include "config/hotkey_zon.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace keywren;
  // A copy, so that a text read as a view of the input would show as a use after free.
  auto* copy = new std::string(reinterpret_cast<const char*>(data), size);
  base::Arena arena(64 * 1024, 256u << 20);
  auto list = config::read_hotkeys_zon(*copy, arena);
  if (!list && list.error() != Error::ParseZon && list.error() != Error::OutOfMemory) std::abort();
  if (list) {
    base::Arena tree;
    if (!zon::parse(*copy, tree)) std::abort();
  }
  delete copy;
  if (list) {
    unsigned sum = 0;
    auto touch = [&](std::string_view t) {
      for (char c : t) sum += static_cast<unsigned char>(c);
    };
    for (const config::Hotkey& h : *list) {
      if (h.name) touch(*h.name);
      if (h.window) touch(*h.window);
      if (h.midi && h.midi->device) touch(*h.midi->device);
      if (h.multitap)
        for (const auto& step : h.multitap->items)
          if (step.name) touch(std::string_view(step.name->c_str()));
    }
    volatile unsigned sink = sum;
    (void)sink;
  }
  return 0;
}
