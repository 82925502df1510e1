#include "ptsl_client/session.hpp"

#include <grpcpp/client_context.h>
#include <grpcpp/completion_queue.h>
#include <grpcpp/create_channel.h>
#include <grpcpp/generic/generic_stub.h>
#include <grpcpp/security/credentials.h>
#include <grpcpp/support/async_stream.h>
#include <grpcpp/support/byte_buffer.h>
#include <grpcpp/support/channel_arguments.h>
#include <grpcpp/support/slice.h>

#include <google/protobuf/unknown_field_set.h>

#include "ptsl_client/command_id.hpp"
#include "ptsl_client/registration.hpp"

namespace keywren::ptsl_client {
namespace {

constexpr int kMaxReply = 4 * 1024 * 1024;

std::string_view code_name(grpc::StatusCode code) {
  switch (code) {
    // clang-format off
    case grpc::StatusCode::OK: return "OK";
    case grpc::StatusCode::CANCELLED: return "Cancelled";
    case grpc::StatusCode::UNKNOWN: return "Unknown";
    case grpc::StatusCode::INVALID_ARGUMENT: return "InvalidArgument";
    case grpc::StatusCode::DEADLINE_EXCEEDED: return "DeadlineExceeded";
    case grpc::StatusCode::NOT_FOUND: return "NotFound";
    case grpc::StatusCode::ALREADY_EXISTS: return "AlreadyExists";
    case grpc::StatusCode::PERMISSION_DENIED: return "PermissionDenied";
    case grpc::StatusCode::RESOURCE_EXHAUSTED: return "ResourceExhausted";
    case grpc::StatusCode::FAILED_PRECONDITION: return "FailedPrecondition";
    case grpc::StatusCode::ABORTED: return "Aborted";
    case grpc::StatusCode::OUT_OF_RANGE: return "OutOfRange";
    case grpc::StatusCode::UNIMPLEMENTED: return "Unimplemented";
    case grpc::StatusCode::INTERNAL: return "Internal";
    case grpc::StatusCode::UNAVAILABLE: return "Unavailable";
    case grpc::StatusCode::DATA_LOSS: return "DataLoss";
    case grpc::StatusCode::UNAUTHENTICATED: return "Unauthenticated";
    default: return "Code";
      // clang-format on
  }
}

Failure status_failure(const grpc::Status& status) {
  std::string text = "status ";
  text.append(code_name(status.error_code()));
  if (!status.error_message().empty()) text.append(": ").append(status.error_message());
  return Failure{std::move(text)};
}

std::shared_ptr<grpc::Channel> open_channel(const std::string& target) {
  grpc::ChannelArguments args;
  args.SetInt(GRPC_ARG_ENABLE_HTTP_PROXY, 0);
  // A channel of its own per session: a new session is a new connection.
  args.SetInt(GRPC_ARG_USE_LOCAL_SUBCHANNEL_POOL, 1);
  args.SetInt(GRPC_ARG_ENABLE_RETRIES, 0);
  args.SetMaxReceiveMessageSize(kMaxReply);
  args.SetMaxSendMessageSize(-1);
  return grpc::CreateCustomChannel(target, grpc::InsecureChannelCredentials(), args);
}

// Waits for READY or a failure, not for gRPC's reconnect back-off.
// Empty text: ready; otherwise why not.
std::string wait_ready(grpc::Channel& channel, Clock::time_point deadline) {
  grpc_connectivity_state state = channel.GetState(true);
  for (;;) {
    switch (state) {
      // clang-format off
      case GRPC_CHANNEL_READY: return {};
      case GRPC_CHANNEL_TRANSIENT_FAILURE: return "connection failed";
      case GRPC_CHANNEL_SHUTDOWN: return "channel shut down";
      default: break;
        // clang-format on
    }
    if (!channel.WaitForStateChange(state, deadline)) return "timed out";
    state = channel.GetState(true);
  }
}

// The service's one method. It is unary on the wire, but the reply is read the way a
// streaming reply is: its first message is the answer and any further ones are read and
// dropped, where a unary call would wait for the end of the call that never comes.
constexpr char kSendGrpcRequest[] = "/ptsl.PTSL/SendGrpcRequest";

// One call on its own completion queue. The bound is the client's alone: no deadline
// travels with the request, and a call still under way at the bound is cancelled.
class BoundedCall {
 public:
  // `queue` is the session's: its calls never overlap, and each leaves it empty.
  BoundedCall(Session& session, Clock::time_point deadline)
      : stub_(session.channel), queue_(*session.queue), deadline_(deadline) {
    call_ = stub_.PrepareCall(&context_, kSendGrpcRequest, &queue_);
  }
  BoundedCall(const BoundedCall&) = delete;
  BoundedCall& operator=(const BoundedCall&) = delete;

  // The reply's first message, undecoded, or why there is none.
  Outcome<grpc::ByteBuffer> run(const ::ptsl::Request& request) {
    grpc::Slice bytes(request.SerializeAsString());
    grpc::ByteBuffer out(&bytes, 1);
    grpc::ByteBuffer first;
    bool got = false;
    call_->StartCall(this);
    if (wait()) {
      call_->WriteLast(out, grpc::WriteOptions(), this);
      if (wait()) {
        call_->Read(&first, this);
        got = wait();
        if (got) {
          grpc::ByteBuffer further;
          do {
            further.Clear();
            call_->Read(&further, this);
          } while (wait());
        }
      }
    }
    grpc::Status status;
    call_->Finish(&status, this);
    wait();
    if (timed_out_) return std::unexpected(Failure{"status DeadlineExceeded: no reply in time"});
    if (!status.ok()) return std::unexpected(status_failure(status));
    if (!got) return std::unexpected(Failure{"status Internal: the reply holds no message"});
    return first;
  }

 private:
  // Waits for the one operation under way; past the bound the call is cancelled, which ends
  // that operation (and every later one) at once.
  bool wait() {
    void* tag = nullptr;
    bool ok = false;
    if (!timed_out_) {
      switch (queue_.AsyncNext(&tag, &ok, deadline_)) {
        // clang-format off
        case grpc::CompletionQueue::GOT_EVENT: return ok;
        case grpc::CompletionQueue::SHUTDOWN: return false;
        // clang-format on
        case grpc::CompletionQueue::TIMEOUT:
          timed_out_ = true;
          context_.TryCancel();
          break;
      }
    }
    return queue_.Next(&tag, &ok) && ok;
  }

  grpc::GenericStub stub_;
  grpc::CompletionQueue& queue_;
  grpc::ClientContext context_;
  std::unique_ptr<grpc::GenericClientAsyncReaderWriter> call_;
  Clock::time_point deadline_;
  bool timed_out_ = false;
};

// The other decode rule stock protobuf does not enforce: a varint value past 64 bits (its
// tenth byte above 1) is an error, where protobuf drops the high bits. Walks the reply, its
// header and groups; anything else malformed is left for protobuf to refuse.
class VarintCheck {
 public:
  explicit VarintCheck(std::string_view bytes)
      : p_(reinterpret_cast<const unsigned char*>(bytes.data())), end_(p_ + bytes.size()) {}

  bool overflows() { return walk(true, 0, 0) == Scan::Overflow; }

 private:
  enum class Scan { Ok, Overflow, Stop };

  Scan varint(std::uint64_t& value) {
    value = 0;
    for (int i = 0; i < 10; ++i) {
      if (p_ == end_) return Scan::Stop;
      const unsigned char b = *p_++;
      if (i == 9 && b > 1) return Scan::Overflow;
      value |= static_cast<std::uint64_t>(b & 0x7F) << (7 * i);
      if ((b & 0x80) == 0) return Scan::Ok;
    }
    return Scan::Stop;
  }

  bool skip(std::uint64_t n) {
    if (n > static_cast<std::uint64_t>(end_ - p_)) return false;
    p_ += n;
    return true;
  }

  // Fields up to the end, or up to the end of group `group` (0: none). At the top, field 1
  // is the header.
  Scan walk(bool top, std::uint64_t group, int depth) {
    if (depth > 100) return Scan::Stop;
    while (p_ != end_) {
      std::uint64_t key = 0, value = 0;
      if (Scan s = varint(key); s != Scan::Ok) return s;
      const std::uint64_t field = key >> 3;
      switch (key & 7) {
        case 0:
          if (Scan s = varint(value); s != Scan::Ok) return s;
          break;
        case 1:
          if (!skip(8)) return Scan::Stop;
          break;
        case 5:
          if (!skip(4)) return Scan::Stop;
          break;
        case 2: {
          if (Scan s = varint(value); s != Scan::Ok) return s;
          if (value > static_cast<std::uint64_t>(end_ - p_)) return Scan::Stop;
          if (top && field == 1) {
            VarintCheck header(std::string_view(reinterpret_cast<const char*>(p_), value));
            if (Scan s = header.walk(false, 0, depth + 1); s != Scan::Ok) return s;
          }
          p_ += value;
          break;
        }
        case 3:
          if (Scan s = walk(false, field, depth + 1); s != Scan::Ok) return s;
          break;
        // clang-format off
        case 4: return group != 0 && field == group ? Scan::Ok : Scan::Stop;
        default: return Scan::Stop;
          // clang-format on
      }
    }
    return group == 0 ? Scan::Ok : Scan::Stop;
  }

  const unsigned char* p_;
  const unsigned char* end_;
};

int first_declared(const google::protobuf::UnknownFieldSet& unknown, int last_declared) {
  for (int i = 0; i < unknown.field_count(); ++i) {
    const int number = unknown.field(i).number();
    if (number >= 1 && number <= last_declared) return number;
  }
  return 0;
}

}  // namespace

CallQueue::~CallQueue() {
  Shutdown();
  void* tag = nullptr;
  bool ok = false;
  while (Next(&tag, &ok)) {
  }
}

int misplaced_field(const ::ptsl::Response& response) {
  const auto& top = response.GetReflection()->GetUnknownFields(response);
  if (int number = first_declared(top, 3); number != 0) return number;
  if (!response.has_header()) return 0;
  const auto& header = response.header();
  return first_declared(header.GetReflection()->GetUnknownFields(header), 8);
}

::ptsl::Request make_request(std::int32_t command, std::string_view session_id, std::string_view body) {
  ::ptsl::Request request;
  auto* header = request.mutable_header();
  header->set_command(command);
  header->set_version(2026);
  header->set_session_id(std::string(session_id));
  header->set_version_minor(4);
  header->set_version_revision(0);
  request.set_request_body_json(std::string(body));
  return request;
}

Outcome<::ptsl::Response> decode_response(std::string_view bytes) {
  ::ptsl::Response response;
  if (VarintCheck(bytes).overflows() || !response.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
    return std::unexpected(Failure{"status Internal: failed to decode reply"});
  }
  if (int field = misplaced_field(response); field != 0) {
    return std::unexpected(Failure{"status Internal: failed to decode reply: field " + std::to_string(field) +
                                   " has the wrong wire type"});
  }
  return response;
}

Reply map_response(const ::ptsl::Response& response) {
  const bool ok = response.has_header() && (response.header().status() == 3 || response.header().status() == 6);
  const std::string& text = ok ? response.response_body_json() : response.response_error_json();
  return Reply{text.empty() ? std::string("{}") : text, !ok};
}

Outcome<Reply> send_inner(Session& session, std::int32_t command, std::string_view body, Clock::time_point deadline) {
  if (std::string why = wait_ready(*session.channel, deadline); !why.empty()) {
    return std::unexpected(Failure{"status Unknown: Service was not ready: " + why});
  }
  const ::ptsl::Request request = make_request(command, session.session_id, body);
  auto message = BoundedCall(session, deadline).run(request);
  if (!message) return std::unexpected(std::move(message.error()));
  std::vector<grpc::Slice> slices;
  if (!message->Dump(&slices).ok()) return std::unexpected(Failure{"status Internal: failed to decode reply"});
  std::string bytes;
  for (const grpc::Slice& slice : slices) bytes.append(reinterpret_cast<const char*>(slice.begin()), slice.size());
  auto response = decode_response(bytes);
  if (!response) return std::unexpected(std::move(response.error()));
  return map_response(*response);
}

Outcome<std::unique_ptr<Session>> connect(const Endpoint& endpoint) {
  const Clock::time_point deadline = Clock::now() + endpoint.connect_deadline;
  auto session = std::make_unique<Session>();
  session->channel = open_channel(endpoint.target);
  session->queue = std::make_unique<CallQueue>();
  if (std::string why = wait_ready(*session->channel, deadline); !why.empty()) {
    return std::unexpected(Failure{"cannot connect to " + endpoint.target + ": " + why});
  }

  auto reply = send_inner(*session, kRegisterConnection, kRegistrationJson, deadline);
  if (!reply) return std::unexpected(std::move(reply.error()));
  if (reply->is_error) return std::unexpected(Failure{"RegisterConnection failed: " + reply->text});
  auto id = read_session_id(reply->text);
  if (!id) return std::unexpected(Failure{std::move(id.error())});
  session->session_id = std::move(*id);
  return session;
}

}  // namespace keywren::ptsl_client
