// The selected track's name out of any reply bytes: never reads outside the reply, and a
// name found is a NUL-terminated text no longer than the reply.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/arena.hpp"
#include "protools/menus.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  keywren::base::Arena arena{size * 4 + 64};
  auto name = keywren::protools::menus::menus::selected_track_name_in(reply, arena);
  if (name) {
    if (name->size() > reply.size()) std::abort();
    if (name->data()[name->size()] != '\0') std::abort();
  }
  return 0;
}
