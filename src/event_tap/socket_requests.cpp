#include "event_tap/socket_requests.hpp"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "action/json/action_json.hpp"
#include "action/schema.hpp"
#include "event_tap/command.hpp"
#include "event_tap/process_state.hpp"

namespace keywren::event_tap::socket {
namespace {

// A write to a client that went away fails instead of raising SIGPIPE.
#ifdef MSG_NOSIGNAL
constexpr int kSendFlags = MSG_NOSIGNAL;
#else
constexpr int kSendFlags = 0;
#endif

constexpr action::JsonReadOptions kExecOptions{.ignore_unknown_fields = true, .copy_all_texts = true};

std::string_view trim(std::string_view s) noexcept {
  auto blank = [](char c) { return c == ' ' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

void list(ReplyWriter& reply) noexcept {
  for (const config::Hotkey& entry : active_hotkeys()) {
    if (!entry.command || !entry.name) continue;
    reply.add(*entry.name);
    reply.add("\n");
  }
}

void run(std::string_view name, ReplyWriter& reply) noexcept {
  for (const config::Hotkey& entry : active_hotkeys()) {
    if (!entry.name || *entry.name != name) continue;
    // The entry's action lives as long as the list, which is never released.
    if (entry.command) (void)start_command(*entry.command, kSocketRunFailurePrefix);
    reply.add("OK\n");
    return;
  }
  reply.add("ERR unknown\n");
}

// The action is read into the command's own arena, so nothing of the request outlives the
// command and a failed read goes with the dropped command.
void exec(std::string_view json, ReplyWriter& reply) noexcept {
  CommandContext* command = new_command(kSocketExecFailurePrefix);
  if (!command) {
    // Nothing can run; the reply still says whether the action was readable.
    base::Arena scratch;
    reply.add(action::read_action_json(json, scratch, kExecOptions) ? "OK\n" : "ERR parse\n");
    return;
  }
  auto action = action::read_action_json(json, command->arena, kExecOptions);
  if (!action) {
    delete_command(command);
    reply.add("ERR parse\n");
    return;
  }
  command->action = *action;
  (void)start_command(command);
  reply.add("OK\n");
}

}  // namespace

// Never blocks past the deadline: a client that stops reading cannot hold the server.
void ReplyWriter::send_buffer() noexcept {
  std::size_t done = 0;
  while (!failed_ && done < len_) {
    const ssize_t n = ::send(fd_, buf_ + done, len_ - done, kSendFlags | MSG_DONTWAIT);
    if (n >= 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      failed_ = true;
      continue;
    }
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now()).count();
    pollfd p{fd_, POLLOUT, 0};
    if (left <= 0 || (::poll(&p, 1, static_cast<int>(left)) == 0)) failed_ = true;
  }
  len_ = 0;
}

void ReplyWriter::add(std::string_view bytes) noexcept {
  while (!bytes.empty() && !failed_) {
    if (len_ == sizeof buf_) send_buffer();
    const std::size_t n = std::min(bytes.size(), sizeof buf_ - len_);
    std::memcpy(buf_ + len_, bytes.data(), n);
    len_ += n;
    bytes.remove_prefix(n);
  }
}

void ReplyWriter::finish() noexcept { send_buffer(); }

void answer(std::string_view request, ReplyWriter& reply) noexcept {
  const std::string_view r = trim(request);
  if (r == "LIST") {
    list(reply);
  } else if (r == "SCHEMA") {
    reply.add(action::action_schema());
    reply.add("\n");
  } else if (r.starts_with("RUN ")) {
    run(r.substr(4), reply);
  } else if (r.starts_with("EXEC ")) {
    exec(r.substr(5), reply);
  } else {
    reply.add("ERR bad request\n");
  }
}

}  // namespace keywren::event_tap::socket
