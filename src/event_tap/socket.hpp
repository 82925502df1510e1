#pragma once
// The control socket "keywren.sock" in the configuration folder, and the plug-in link that is
// made once its server thread runs.
#include <cstddef>
#include <string_view>

namespace keywren::event_tap::socket {

// The longest socket path a Unix-domain address takes here, as on the daemon's first system.
inline constexpr std::size_t kMaxSocketPath = 104;

// Start-up's socket set-up in an existing configuration folder: deletes the old socket file,
// and when the path fits, listens and starts the server thread. True only when that thread
// started; failures print their own lines.
bool start(std::string_view config_dir) noexcept;

// The plug-in link; made only after start() answered true.
void install_plugin() noexcept;

}  // namespace keywren::event_tap::socket
