#pragma once
// The control socket "keywren.sock" in the configuration folder, and the plug-in link that is
// made once its server thread runs.
//
// One connection at a time: one request line, one reply, then the connection is closed.
//   "LIST"            the names of the entries that have a command, one per line
//   "SCHEMA"          the action schema text and a line feed
//   "RUN <name>"      runs the first entry of that name: "OK\n" or "ERR unknown\n"
//   "EXEC <json>"     runs one action written as JSON: "OK\n" or "ERR parse\n"
//   anything else     "ERR bad request\n"
// Only the user who runs the daemon is served: the socket file is 0600, and a connection from
// any other user id is closed without a reply, as is one whose line is not complete in time.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace keywren::event_tap::socket {

inline constexpr std::string_view kSocketName = "keywren.sock";

// The longest socket path a Unix-domain address takes here, as on the daemon's first system.
inline constexpr std::size_t kMaxSocketPath = 104;

// A request is at most this many bytes before its line feed.
inline constexpr std::size_t kMaxRequest = 4095;

// A connection whose request line is not complete by then is closed without a reply, so a
// client that sends nothing cannot keep the others waiting.
inline constexpr int kRequestTimeoutMs = 5000;

// The same bound for delivering the reply: a client that never reads is dropped with the rest
// of its reply.
inline constexpr int kReplyTimeoutMs = kRequestTimeoutMs;

// After accept fails for want of descriptors or memory the server waits this long before it
// tries again, instead of spinning on a failure no client is waiting behind.
inline constexpr std::int64_t kAcceptBackoffMs = 100;

inline constexpr std::string_view kListenFailurePrefix = "socket listen failed: ";

// Start-up's socket set-up in an existing configuration folder: deletes the old socket file,
// and when the path fits, listens and starts the server thread. True only when that thread
// started; failures print their own lines.
bool start(std::string_view config_dir) noexcept;

// The Stream Deck plug-in link, in the Stream Deck application's plug-in folder next to the
// configuration folder: replaces whatever has the link's name with a symbolic link to the
// plug-in inside the application bundle. Main thread; reports only on standard error.
void install_plugin() noexcept;

inline constexpr std::string_view kPluginSource =
    "/Applications/keywren.app/Contents/Resources/com.brambleworks.keywren.sdPlugin";
inline constexpr std::string_view kPluginLinkName = "com.brambleworks.keywren.sdPlugin";

// ---- for tests --------------------------------------------------------------------------------
// The plug-in source the link points at (kPluginSource until set); empty sets it back.
void set_plugin_source_for_tests(std::string_view path) noexcept;

// The server loop's wait for its next connection, with `accept_fn` in place of accept:
// returns the first descriptor it gives, retrying every failure.
int next_connection(int listener, int (*accept_fn)(int listener)) noexcept;

}  // namespace keywren::event_tap::socket
