#include "event_tap/socket.hpp"

#include <unistd.h>

#include "base/path.hpp"

namespace keywren::event_tap::socket {

// The server comes with the socket's own change; until then the old file is removed only.
bool start(std::string_view config_dir) noexcept {
  const std::string path = base::join_path({config_dir, "keywren.sock"});
  (void)::unlink(path.c_str());
  return false;
}

void install_plugin() noexcept {}

}  // namespace keywren::event_tap::socket
