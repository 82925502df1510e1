#pragma once
// One registered connection to the DAW's scripting service, and one command on it.
#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include <grpcpp/channel.h>
#include <grpcpp/completion_queue.h>

#include "ptsl_client/scripting_service.grpc.pb.h"

namespace keywren::ptsl_client {

using Clock = std::chrono::system_clock;

// A failure carries the outermost text only; that is all anyone prints.
struct Failure {
  std::string message;
};

struct Reply {
  std::string text;
  bool is_error = false;
};

template <class T>
using Outcome = std::expected<T, Failure>;

struct Endpoint {
  std::string target;
  std::chrono::milliseconds connect_deadline;
  std::chrono::milliseconds command_deadline;
};

// Where a session's calls complete; emptied and shut down when the session goes.
struct CallQueue : grpc::CompletionQueue {
  ~CallQueue();
};

// Every command of the session goes over `channel` (its own connection).
struct Session {
  std::shared_ptr<grpc::Channel> channel;
  std::unique_ptr<CallQueue> queue;  // one call at a time: the session is used exclusively
  std::string session_id;
};

// Opens a fresh connection (never shared with an earlier session) and registers on it.
Outcome<std::unique_ptr<Session>> connect(const Endpoint& endpoint);

// One unary call; no retry, no output. The session is left as it was.
Outcome<Reply> send_inner(Session& session, std::int32_t command, std::string_view body, Clock::time_point deadline);

// The decode rule stock protobuf does not enforce: a declared field that arrived
// with another wire type is kept as unknown. Returns that field's number, or 0.
int misplaced_field(const ::ptsl::Response& response);

// One reply message's bytes by our decoding rules: protobuf's, and also a declared field with
// another wire type (misplaced_field) and a varint value past 64 bits are errors.
Outcome<::ptsl::Response> decode_response(std::string_view bytes);

// Request and reply mapping, shared with the simulator's tests.
::ptsl::Request make_request(std::int32_t command, std::string_view session_id, std::string_view body);
Reply map_response(const ::ptsl::Response& response);

}  // namespace keywren::ptsl_client
