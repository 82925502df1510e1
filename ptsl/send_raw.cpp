#include "ptsl_client/send_raw.hpp"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <google/protobuf/stubs/logging.h>
#include <grpc/grpc.h>

#include "base/stderr_lines.hpp"
#include "ptsl_client/testing.hpp"

namespace keywren::ptsl_client {
namespace {

constexpr std::chrono::milliseconds kConnectBound = std::chrono::seconds(5);
constexpr std::chrono::milliseconds kCommandBound = std::chrono::seconds(30);

struct SessionSlot {
  std::mutex lock;
  std::unique_ptr<Session> session;  // guarded by lock
  Endpoint endpoint{"ipv4:127.0.0.1:31416", kConnectBound, kCommandBound};
  std::function<void()> gap_hook;  // tests only
};

// Lives until the process ends; never torn down, so nothing waits on it at exit.
SessionSlot& slot() {
  static SessionSlot* s = [] {
    // gRPC stays up for the life of the process: this reference is never given back,
    // so dropping the last channel never shuts gRPC down under us (or stalls on it).
    grpc_init();
    // A reply that fails to decode is reported once, as our transport error;
    // protobuf's own line about it would be a second, foreign one.
    google::protobuf::SetLogHandler(nullptr);
    return new SessionSlot;
  }();
  return *s;
}

// Connect failures and send failures differ only in the first attempt.
struct Attempt {
  Outcome<Reply> result;
  bool connect_failed = false;
};

// Sends on the slot's session, connecting first when the slot is empty.
Attempt attempt(SessionSlot& s, std::int32_t command, std::string_view body) {
  if (!s.session) {
    auto fresh = connect(s.endpoint);
    if (!fresh) return {std::unexpected(std::move(fresh.error())), true};
    s.session = std::move(*fresh);
  }
  return {send_inner(*s.session, command, body, Clock::now() + s.endpoint.command_deadline), false};
}

}  // namespace

Outcome<Reply> send_raw(std::int32_t command, std::string_view body) {
  SessionSlot& s = slot();
  std::function<void()> gap_hook;
  {
    std::lock_guard guard(s.lock);
    Attempt first = attempt(s, command, body);
    if (first.connect_failed) return std::move(first.result);
    if (first.result && !first.result->is_error) return std::move(first.result);
    if (first.result) {
      base::write_stderr("ptsl: command error, reconnecting: " + first.result->text + "\n");
    }
    s.session.reset();
    gap_hook = s.gap_hook;
  }
  // Other threads' commands may run here.
  if (gap_hook) gap_hook();
  std::lock_guard guard(s.lock);
  Attempt second = attempt(s, command, body);
  if (!second.result) s.session.reset();
  return std::move(second.result);
}

namespace testing {

void set_target(std::string target) {
  SessionSlot& s = slot();
  std::lock_guard guard(s.lock);
  s.endpoint.target = std::move(target);
  s.session.reset();
}

void set_deadlines(std::chrono::milliseconds connect, std::chrono::milliseconds command) {
  SessionSlot& s = slot();
  std::lock_guard guard(s.lock);
  s.endpoint.connect_deadline = connect;
  s.endpoint.command_deadline = command;
}

void reset_deadlines() { set_deadlines(kConnectBound, kCommandBound); }

bool has_session() {
  SessionSlot& s = slot();
  std::lock_guard guard(s.lock);
  return s.session != nullptr;
}

void set_gap_hook(std::function<void()> hook) {
  SessionSlot& s = slot();
  std::lock_guard guard(s.lock);
  s.gap_hook = std::move(hook);
}

}  // namespace testing
}  // namespace keywren::ptsl_client
