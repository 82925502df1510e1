// config.json reading over arbitrary bytes: no memory fault, and an accepted text is
// well-formed JSON for the token source alone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "config/hotkey_json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace keywren;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  base::Arena arena(64 * 1024);
  auto list = config::read_hotkeys_json(text, arena);
  if (list) {
    json::TokenSource src(text);
    for (;;) {
      auto t = src.next();
      if (!t) std::abort();
      if (t->kind == json::TokenKind::End) break;
    }
  }
  return 0;
}
