// The control socket's set-up and its server loop: one connection at a time, one request line
// each, answered by socket_requests.cpp.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>

#include "base/arena.hpp"
#include "base/fd.hpp"
#include "base/path.hpp"
#include "base/stderr_lines.hpp"
#include "base/thread.hpp"
#include "event_tap/socket.hpp"
#include "event_tap/socket_requests.hpp"
#include "platform/clock.hpp"

namespace keywren::event_tap::socket {
namespace {

static_assert(kMaxSocketPath < sizeof(sockaddr_un{}.sun_path));

constexpr int kBacklog = 128;

Result<base::UniqueFd> listen_on(std::string_view path) noexcept {
#ifdef SOCK_CLOEXEC
  base::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
#else
  base::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM, 0));
  if (fd.valid()) (void)::fcntl(fd.get(), F_SETFD, FD_CLOEXEC);
#endif
  if (!fd.valid()) return fail(error_from_errno(errno));
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.data(), path.size());
  if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0)
    return fail(error_from_errno(errno));
  // Owner-only before listen: until then nobody can connect, whatever the mode was at bind,
  // and the process-wide file-creation mask stays as other threads expect it.
  if (::chmod(addr.sun_path, 0600) != 0 || ::listen(fd.get(), kBacklog) != 0) {
    const int err = errno;
    (void)::unlink(addr.sun_path);
    return fail(error_from_errno(err));
  }
  return fd;
}

// Out of descriptors or memory: retrying at once only spins until something else frees them.
bool is_resource_shortage(int err) noexcept {
  return err == EMFILE || err == ENFILE || err == ENOBUFS || err == ENOMEM;
}

int accept_connection(int listener) noexcept {
#ifdef SOCK_CLOEXEC
  return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
#else
  const int fd = ::accept(listener, nullptr, nullptr);
  if (fd >= 0) (void)::fcntl(fd, F_SETFD, FD_CLOEXEC);
  return fd;
#endif
}

// Only the user the daemon runs as may drive it.
bool peer_is_owner(int fd) noexcept {
#ifdef SO_PEERCRED
  ucred cred{};
  socklen_t len = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) return false;
  return cred.uid == ::geteuid();
#else
  uid_t uid = 0;
  gid_t gid = 0;
  if (::getpeereid(fd, &uid, &gid) != 0) return false;
  return uid == ::geteuid();
#endif
}

// Reads until the buffer holds a line feed, the peer ends the stream or the time runs out.
// The request is the bytes before the first line feed; a stream that ends without one gives
// what came. Nothing when the connection is to be closed without a reply.
std::optional<std::string_view> read_request(int fd, char (&buf)[kMaxRequest + 1]) noexcept {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(kRequestTimeoutMs);
  std::size_t len = 0;
  while (len < sizeof buf) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return std::nullopt;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    const ssize_t n = ::read(fd, buf + len, sizeof buf - len);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return std::nullopt;
    }
    if (n == 0) {
      if (len == 0) return std::nullopt;
      return std::string_view(buf, len);
    }
    if (const void* lf = std::memchr(buf + len, '\n', static_cast<std::size_t>(n)))
      return std::string_view(buf, static_cast<std::size_t>(static_cast<const char*>(lf) - buf));
    len += static_cast<std::size_t>(n);
  }
  return std::nullopt;  // a full buffer without a line feed
}

void serve(int fd) noexcept {
  if (!peer_is_owner(fd)) return;
  char request[kMaxRequest + 1];
  const auto line = read_request(fd, request);
  if (!line) return;
  ReplyWriter reply(fd, std::chrono::steady_clock::now() + std::chrono::milliseconds(kReplyTimeoutMs));
  answer(*line, reply);
  reply.finish();
}

[[noreturn]] void server_loop(void* arg) {
  const int listener = static_cast<int>(reinterpret_cast<std::intptr_t>(arg));
  for (;;) {
    base::UniqueFd connection(next_connection(listener, accept_connection));
    serve(connection.get());
  }
}

}  // namespace

int next_connection(int listener, int (*accept_fn)(int listener)) noexcept {
  for (;;) {
    const int fd = accept_fn(listener);
    if (fd >= 0) return fd;
    if (is_resource_shortage(errno)) platform::clock::sleep_ms(kAcceptBackoffMs);
  }
}

bool start(std::string_view config_dir) noexcept {
  auto path = base::join_path(base::process_arena(), {config_dir, kSocketName});
  if (!path) return false;
  (void)::unlink(path->data());
  if (path->size() > kMaxSocketPath) return false;
  auto listener = listen_on(*path);
  if (!listener) {
    base::print_failure(kListenFailurePrefix, listener.error());
    return false;
  }
  const int fd = listener->get();
  if (!base::start_thread(server_loop, reinterpret_cast<void*>(static_cast<std::intptr_t>(fd)))) return false;
  (void)listener->release();  // the server thread's for the life of the process
  return true;
}

}  // namespace keywren::event_tap::socket
