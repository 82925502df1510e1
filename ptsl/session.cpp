#include "ptsl/session.hpp"

#include <grpcpp/client_context.h>
#include <grpcpp/create_channel.h>
#include <grpcpp/impl/rpc_method.h>
#include <grpcpp/security/credentials.h>
#include <grpcpp/support/byte_buffer.h>
#include <grpcpp/support/channel_arguments.h>
#include <grpcpp/support/sync_stream.h>

#include <google/protobuf/unknown_field_set.h>

#include "ptsl/command_id.hpp"
#include "ptsl/registration.hpp"

namespace keywren::ptsl_client {
namespace {

constexpr int kMaxReply = 4 * 1024 * 1024;

std::string_view code_name(grpc::StatusCode code) {
  switch (code) {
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
      case GRPC_CHANNEL_READY: return {};
      case GRPC_CHANNEL_TRANSIENT_FAILURE: return "connection failed";
      case GRPC_CHANNEL_SHUTDOWN: return "channel shut down";
      default: break;
    }
    if (!channel.WaitForStateChange(state, deadline)) return "timed out";
    state = channel.GetState(true);
  }
}

// The service's one method. It is unary, but it is called the way a server-streaming method
// is: the reply's first message is the answer and any further ones are read and dropped,
// where a unary call would wait for the end of the call that never comes.
constexpr char kSendGrpcRequest[] = "/ptsl.PTSL/SendGrpcRequest";

// One call: the reply's first message, undecoded, or why there is none.
Outcome<grpc::ByteBuffer> call(grpc::Channel& channel, const ::ptsl::Request& request, Clock::time_point deadline) {
  grpc::ClientContext context;
  context.set_deadline(deadline);
  const grpc::internal::RpcMethod method(kSendGrpcRequest, grpc::internal::RpcMethod::SERVER_STREAMING);
  std::unique_ptr<grpc::ClientReader<grpc::ByteBuffer>> reader(
      grpc::internal::ClientReaderFactory<grpc::ByteBuffer>::Create(&channel, method, &context, request));
  grpc::ByteBuffer first;
  const bool got = reader->Read(&first);
  if (got) {
    for (grpc::ByteBuffer further; reader->Read(&further);) further.Clear();
  }
  const grpc::Status status = reader->Finish();
  if (!status.ok()) return std::unexpected(status_failure(status));
  if (!got) return std::unexpected(Failure{"status Internal: the reply holds no message"});
  return first;
}

int first_declared(const google::protobuf::UnknownFieldSet& unknown, int last_declared) {
  for (int i = 0; i < unknown.field_count(); ++i) {
    const int number = unknown.field(i).number();
    if (number >= 1 && number <= last_declared) return number;
  }
  return 0;
}

}  // namespace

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

Reply map_response(const ::ptsl::Response& response) {
  const bool ok = response.has_header() &&
                  (response.header().status() == 3 || response.header().status() == 6);
  const std::string& text = ok ? response.response_body_json() : response.response_error_json();
  return Reply{text.empty() ? std::string("{}") : text, !ok};
}

Outcome<Reply> send_inner(Session& session, std::int32_t command, std::string_view body,
                          Clock::time_point deadline) {
  if (std::string why = wait_ready(*session.channel, deadline); !why.empty()) {
    return std::unexpected(Failure{"status Unknown: Service was not ready: " + why});
  }
  const ::ptsl::Request request = make_request(command, session.session_id, body);
  auto message = call(*session.channel, request, deadline);
  if (!message) return std::unexpected(std::move(message.error()));
  std::vector<grpc::Slice> slices;
  std::string bytes;
  const bool whole = message->Dump(&slices).ok();
  for (const grpc::Slice& slice : slices) bytes.append(reinterpret_cast<const char*>(slice.begin()), slice.size());
  ::ptsl::Response response;
  if (!whole || !response.ParseFromString(bytes)) {
    return std::unexpected(Failure{"status Internal: failed to decode reply"});
  }
  if (int field = misplaced_field(response); field != 0) {
    return std::unexpected(Failure{"status Internal: failed to decode reply: field " +
                                   std::to_string(field) + " has the wrong wire type"});
  }
  return map_response(response);
}

Outcome<std::unique_ptr<Session>> connect(const Endpoint& endpoint) {
  const Clock::time_point deadline = Clock::now() + endpoint.connect_deadline;
  auto session = std::make_unique<Session>();
  session->channel = open_channel(endpoint.target);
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
