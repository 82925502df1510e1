/*
 * Runs a gRPC server on loopback that answers calls to any method with scripted or canned replies,
 * for tests and the daw-sim tool. Simulator owns a shared State holding the gRPC server and an
 * acceptor thread that accepts TCP connections itself and hands each to gRPC by descriptor. State
 * also keeps the mutex-guarded connections, requests, per-command attempt counts, scripts and
 * session ids. Each call is a Call reactor: it reads one message, State::choose decodes and
 * records it and picks a Reply, and act sends that reply, drops the connection, hangs or fails the
 * call. stop and start close and reopen the listener, and session ids handed out before a restart
 * are refused afterwards.
 */
#include "daw-sim/simulator.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include <grpc/grpc.h>
#include <grpcpp/generic/async_generic_service.h>
#include <grpcpp/server.h>
#include <grpcpp/server_builder.h>
#include <grpcpp/server_posix.h>
#include <grpcpp/support/byte_buffer.h>

#include "ptsl_client/scripting_service.pb.h"

namespace keywren::daw_sim {

// A message reply with a header status and a body; error_json keeps its default.
Reply Reply::ok(std::string body, std::int32_t status) {
  Reply r;
  r.status = status;
  r.body_json = std::move(body);
  return r;
}

// A message reply carrying an error JSON and a status, with no body set.
Reply Reply::refuse(std::string error_json, std::int32_t status) {
  Reply r;
  r.status = status;
  r.error_json = std::move(error_json);
  return r;
}

// has_header false makes encode_response leave the header out, so no status is sent.
Reply Reply::headerless(std::string body, std::string error_json) {
  Reply r;
  r.has_header = false;
  r.body_json = std::move(body);
  r.error_json = std::move(error_json);
  return r;
}

// The bytes are sent exactly as given instead of being encoded as a Response.
Reply Reply::bytes(std::string raw) {
  Reply r;
  r.kind = Kind::Raw;
  r.raw = std::move(raw);
  return r;
}

// Ends the call with this gRPC status code. with_message and raw decide whether a message goes out
// with it, as act shows.
Reply Reply::grpc_error(int code, std::string message) {
  Reply r;
  r.kind = Kind::GrpcError;
  r.grpc_code = code;
  r.grpc_message = std::move(message);
  return r;
}

// Ends the call with OK status and no response message.
Reply Reply::no_message() {
  Reply r;
  r.kind = Kind::NoMessage;
  return r;
}

// Sends nothing; the call stays open until it is cancelled or the server shuts down.
Reply Reply::hang() {
  Reply r;
  r.kind = Kind::Hang;
  return r;
}

// Closes the TCP connection the call arrived on.
Reply Reply::close_connection() {
  Reply r;
  r.kind = Kind::CloseConnection;
  return r;
}

std::string encode_response(const Reply& reply) {
  // Only Message is encoded as a Response. Every other kind returns raw unchanged, which is what
  // act sends for Raw.
  if (reply.kind != Reply::Kind::Message) return reply.raw;
  ::ptsl::Response response;
  if (reply.has_header) response.mutable_header()->set_status(reply.status);
  response.set_response_body_json(reply.body_json);
  response.set_response_error_json(reply.error_json);
  return response.SerializeAsString();
}

// Canned reply bodies per command id, as JSON text. Any id without a case here gets an empty
// object.
Reply plausible_reply(const Request& request, const std::string& new_session_id) {
  switch (request.command) {
    case 70:
      // Command 70 hands out the id that choose prepared, and choose records it as live.
      return Reply::ok(R"({"session_id":")" + new_session_id + R"("})");
    case 3:
      return Reply::ok(R"({"track_list":[{"name":"Dialog 1","is_selected":"TAState_Set"},)"
                       R"({"name":"Music","is_selected":"TAState_None"}],"pagination_response":{"total":2}})");
    case 7:
      return Reply::ok(R"({"fade_preset_name":"Default"})");
    case 38:
      return Reply::ok(R"({"current_setting":"STCRate_Fps25","possible_settings":["STCRate_Fps24","STCRate_Fps25"]})");
    case 43:
      return Reply::ok(
          R"({"session_path":{"path":"/Users/sound/Sessions/Reel 1/Reel 1.ptx","is_online":true,"file_id":"1"}})");
    case 68:
      // Command 68 echoes the request body, or "{}" when the body is empty.
      return Reply::ok(request.body.empty() ? "{}" : request.body);
    case 69:
      return Reply::ok(R"({"memory_locations":[{"number":1,"name":"Start","start_time":"0",)"
                       R"("track_name":""},{"number":2,"name":"Scene 2","start_time":"480000","track_name":""}]})");
    case 74:
      return Reply::ok(R"({"current_setting":"EMode_Slip","possible_settings":["EMode_Slip","EMode_GridAbsolute"]})");
    case 76:
      return Reply::ok(
          R"({"current_setting":"ETool_Selector","possible_settings":["ETool_Selector","ETool_GrabberTime"]})");
    case 82:
      // Command 82's reply depends on the body: one mentioning TLType_Samples gets sample counts,
      // anything else gets timecodes.
      if (request.body.find("TLType_Samples") != std::string::npos) {
        return Reply::ok(R"({"play_start_marker_time":"48000","in_time":"48000","out_time":"96000",)"
                         R"("pre_roll_start_time":"0","post_roll_stop_time":"96000",)"
                         R"("pre_roll_enabled":false,"post_roll_enabled":false})");
      }
      return Reply::ok(R"({"play_start_marker_time":"00:00:00:00","in_time":"00:00:01:00",)"
                       R"("out_time":"00:00:02:00","pre_roll_start_time":"00:00:00:00",)"
                       R"("post_roll_stop_time":"00:00:02:00","pre_roll_enabled":false,"post_roll_enabled":false})");
    // clang-format off
    case 160: return Reply::ok(R"({"success_count":1})");
    default: return Reply::ok("{}");
      // clang-format on
  }
}

namespace {

// One accepted TCP connection. Its number is its index plus one and never changes, because entries
// are only ever appended.
struct Connection {
  int own_fd = -1;   // our duplicate: shutting it down closes the connection under gRPC
  int grpc_fd = -1;  // the descriptor gRPC serves; names the peer "fd:N"
  std::string peer;  // "ipv4:127.0.0.1:PORT"
};

}  // namespace

// The state shared by the server, the acceptor and the calls. The fields from connections onward
// are guarded by mu. listen_fd, wake and acceptor are used by the thread calling start and stop
// and by the acceptor.
struct Simulator::State {
  mutable std::mutex mu;
  int port = 0;
  std::unique_ptr<grpc::Server> server;
  std::unique_ptr<grpc::CallbackGenericService> service;

  int listen_fd = -1;
  // A self-pipe: a byte written to wake[1] makes accept_loop's poll return so the loop can exit.
  int wake[2] = {-1, -1};
  std::thread acceptor;

  std::vector<Connection> connections;
  // Replies keyed by command id and attempt number, counted from 1, that take precedence over the
  // canned ones.
  std::map<std::pair<std::int32_t, int>, Reply> scripts;
  // Requests seen per command id. The counts are never reset, so attempt numbers keep rising
  // across restarts.
  std::map<std::int32_t, int> counts;
  std::vector<Request> requests;
  std::vector<std::string> session_ids;
  // live_ids are the ids handed out since the last start. start moves them into stale_ids, and
  // requests carrying a stale id are refused.
  std::set<std::string> live_ids, stale_ids;
  // in_flight counts calls between choose and their end; max_in_flight is the highest value it has
  // reached.
  int in_flight = 0, max_in_flight = 0;
  bool recording = true;
  std::function<void(const Request&)> observer;

  void listen_now();
  void accept_loop();
  void stop_listening();
  int connection_of(const std::string& peer) const;
  void close_connection(int number);
  Reply choose(Request& request);
  // Called once for each counted call, by whichever path ends it.
  void call_ended() {
    std::lock_guard lock(mu);
    --in_flight;
  }
};

namespace {

// Flattens the buffer's slices into one string; a failed Dump yields an empty string.
std::string to_bytes(const grpc::ByteBuffer& buffer) {
  std::vector<grpc::Slice> slices;
  std::string out;
  if (!buffer.Dump(&slices).ok()) return out;
  for (const auto& s : slices) out.append(reinterpret_cast<const char*>(s.begin()), s.size());
  return out;
}

// Wraps the bytes in a buffer of a single slice.
grpc::ByteBuffer from_bytes(const std::string& bytes) {
  grpc::Slice slice(bytes.data(), bytes.size());
  return grpc::ByteBuffer(&slice, 1);
}

// One call. Every way of ending it goes through end() under the guard, so a
// delayed answer, a cancellation and a shutdown never both finish the call.
class Call : public grpc::ServerGenericBidiReactor {
 public:
  // The reactor starts reading its one request as soon as it is created.
  Call(Simulator::State* state, grpc::GenericCallbackServerContext* context)
      : state_(state), context_(context), guard_(std::make_shared<Guard>()) {
    StartRead(&in_);
  }

  void OnReadDone(bool ok) override {
    // ok is false when the client closed its side without sending a message.
    if (!ok) {
      end(grpc::Status(grpc::StatusCode::INTERNAL, "no request message"));
      return;
    }
    Request request;
    request.raw = to_bytes(in_);
    request.method = context_->method();
    // A deadline of time_point::max means the client set none.
    request.has_deadline = context_->deadline() != std::chrono::system_clock::time_point::max();
    Reply reply;
    {
      std::lock_guard lock(state_->mu);
      // The connection is found from gRPC's peer name under mu, before choose takes mu again.
      request.connection = state_->connection_of(context_->peer());
    }
    reply = state_->choose(request);  // counts the call as under way
    std::lock_guard lock(guard_->mu);
    // From here on, any path that ends the call must release its in_flight count.
    counted_ = true;
    if (guard_->done) {
      state_->call_ended();  // cancelled while the request was being recorded
      return;
    }
    // A delayed reply is sent from a detached thread holding its own copy of the guard. It checks
    // done under the guard's mutex before acting, so a cancel or shutdown during the delay wins.
    if (reply.delay.count() > 0) {
      std::thread([guard = guard_, this, reply] {
        std::this_thread::sleep_for(reply.delay);
        std::lock_guard lock(guard->mu);
        if (!guard->done) act(reply);
      }).detach();
      return;
    }
    act(reply);
  }

  // Sends the next message of further_, and the last one together with OK status. A failed write
  // finishes the call as cancelled.
  void OnWriteDone(bool ok) override {
    std::lock_guard lock(guard_->mu);
    if (!ok) {
      Finish(grpc::Status(grpc::StatusCode::CANCELLED, "cancelled"));
      return;
    }
    out_ = from_bytes(further_[next_further_++]);
    if (next_further_ == further_.size()) {
      StartWriteAndFinish(&out_, grpc::WriteOptions(), grpc::Status::OK);
    } else {
      StartWrite(&out_);
    }
  }

  // Cancellation goes through end, so it does nothing once the call has already finished.
  void OnCancel() override { end(grpc::Status(grpc::StatusCode::CANCELLED, "cancelled")); }

  // OnDone is gRPC's last callback for the call, so the reactor deletes itself here.
  void OnDone() override { delete this; }

 private:
  // Shared with delay threads, so the done flag stays readable after the reactor is gone.
  struct Guard {
    std::mutex mu;
    bool done = false;
  };

  // With guard_->mu held and the call not ended yet.
  void act(const Reply& reply) {
    switch (reply.kind) {
      // Hang sends nothing, and only a cancel or a shutdown ends the call.
      case Reply::Kind::Hang:
        return;
      case Reply::Kind::CloseConnection: {
        int number = 0;
        {
          std::lock_guard lock(state_->mu);
          // The connection is looked up again here because act does not receive the request.
          number = state_->connection_of(context_->peer());
        }
        state_->close_connection(number);
        return;  // the cancellation that follows ends the call
      }
      case Reply::Kind::NoMessage:
        finish(grpc::Status::OK, nullptr);
        return;
      case Reply::Kind::GrpcError: {
        grpc::Status status(static_cast<grpc::StatusCode>(reply.grpc_code), reply.grpc_message);
        // Without with_message only the status is sent; with it, raw goes out as a message first.
        if (!reply.with_message) {
          finish(status, nullptr);
          return;
        }
        std::string bytes = reply.raw;
        finish(status, &bytes);
        return;
      }
      case Reply::Kind::Message:
      case Reply::Kind::Raw: {
        std::string bytes = encode_response(reply);
        if (!reply.further.empty()) {
          // The first message now, the others from OnWriteDone, the last with the status.
          guard_->done = true;
          if (counted_) state_->call_ended();
          further_ = reply.further;
          out_ = from_bytes(bytes);
          StartWrite(&out_);
          return;
        }
        finish(grpc::Status::OK, &bytes);
        return;
      }
    }
  }

  // Marks the call ended and releases its in_flight count, then finishes with or without a last
  // message. Callers hold guard_->mu.
  void finish(const grpc::Status& status, const std::string* message) {
    guard_->done = true;
    if (counted_) state_->call_ended();
    if (message == nullptr) {
      Finish(status);
      return;
    }
    out_ = from_bytes(*message);
    StartWriteAndFinish(&out_, grpc::WriteOptions(), status);
  }

  // Finishes with the status only if nothing else has ended the call yet.
  void end(const grpc::Status& status) {
    std::lock_guard lock(guard_->mu);
    if (!guard_->done) finish(status, nullptr);
  }

  Simulator::State* state_;
  grpc::GenericCallbackServerContext* context_;
  std::shared_ptr<Guard> guard_;
  grpc::ByteBuffer in_, out_;
  // Set once choose has counted the call, so an earlier finish does not decrement in_flight.
  bool counted_ = false;
  std::vector<std::string> further_;  // messages after the first, and the next to write
  std::size_t next_further_ = 0;
};

// Hands every incoming call, whatever its method, to a new Call that deletes itself when done.
class Service : public grpc::CallbackGenericService {
 public:
  explicit Service(Simulator::State* state) : state_(state) {}
  grpc::ServerGenericBidiReactor* CreateReactor(grpc::GenericCallbackServerContext* context) override {
    return new Call(state_, context);
  }

 private:
  Simulator::State* state_;
};

// Formats the address the way gRPC names an ipv4 peer, so that connection_of can match it.
std::string peer_name(const sockaddr_in& addr) {
  char ip[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &addr.sin_addr, ip, sizeof ip);
  return "ipv4:" + std::string(ip) + ":" + std::to_string(ntohs(addr.sin_port));
}

}  // namespace

// Searches from the newest connection, so a reused descriptor number or port matches its latest
// owner. Returns the 1-based number, or 0 when nothing matches. Callers hold mu.
int Simulator::State::connection_of(const std::string& peer) const {
  for (std::size_t i = connections.size(); i-- > 0;) {
    const Connection& c = connections[i];
    if (peer == c.peer || peer == "fd:" + std::to_string(c.grpc_fd)) return static_cast<int>(i) + 1;
  }
  return 0;
}

void Simulator::State::close_connection(int number) {
  std::lock_guard lock(mu);
  // Numbers out of range, including 0 from a failed lookup, are ignored.
  if (number < 1 || number > static_cast<int>(connections.size())) return;
  Connection& c = connections[static_cast<std::size_t>(number) - 1];
  // Only our duplicate is closed, and closing it twice is avoided by setting own_fd to -1.
  if (c.own_fd >= 0) {
    ::shutdown(c.own_fd, SHUT_RDWR);
    ::close(c.own_fd);
    c.own_fd = -1;
  }
}

// Decodes, records and counts the request, then picks a reply by precedence. A script for this
// command and attempt comes first, then a refusal for undecodable bytes, then a refusal for a
// stale session id on any command but 70, then the canned reply. For example, with a script for
// (3, 2), only the second command-3 request gets it. The first and third get the track list.
Reply Simulator::State::choose(Request& request) {
  ::ptsl::Request decoded;
  // Undecodable requests keep the Request's own command, session id and body.
  request.decoded = decoded.ParseFromString(request.raw);
  if (request.decoded) {
    request.command = decoded.header().command();
    request.session_id = decoded.header().session_id();
    request.body = decoded.request_body_json();
  }
  std::function<void(const Request&)> watch;
  Reply reply;
  {
    std::lock_guard lock(mu);
    if (recording) requests.push_back(request);
    in_flight += 1;
    max_in_flight = std::max(max_in_flight, in_flight);
    const int attempt = ++counts[request.command];
    auto scripted = scripts.find({request.command, attempt});
    if (scripted != scripts.end()) {
      reply = scripted->second;
    } else if (!request.decoded) {
      reply = Reply::refuse(R"({"error":"undecodable request"})");
    } else if (request.command != 70 && stale_ids.contains(request.session_id)) {
      reply = Reply::refuse(R"({"error":"unknown session"})");
    } else {
      // The id is built for every canned reply but kept only for command 70; after two
      // registrations, the next one gets sim-3.
      const std::string id = "sim-" + std::to_string(session_ids.size() + 1);
      reply = plausible_reply(request, id);
      if (request.command == 70) {
        session_ids.push_back(id);
        live_ids.insert(id);
      }
    }
    // The observer is copied under mu and called after mu is released, so on_request can replace
    // it meanwhile.
    watch = observer;
  }
  if (watch) watch(request);
  return reply;
}

// Binds to loopback only. Port 0 lets the system pick, and the chosen port is read back into port
// so that a later start reuses it.
void Simulator::State::listen_now() {
  listen_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_fd < 0) throw std::runtime_error("daw-sim: socket failed");
  int one = 1;
  ::setsockopt(listen_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  if (::bind(listen_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_fd, 64) != 0) {
    const std::string why = std::strerror(errno);
    ::close(listen_fd);
    listen_fd = -1;
    throw std::runtime_error("daw-sim: cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + why);
  }
  socklen_t len = sizeof addr;
  ::getsockname(listen_fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  if (::pipe2(wake, O_CLOEXEC) != 0) throw std::runtime_error("daw-sim: pipe failed");
  // The acceptor thread starts last, once the listener and the wake pipe exist.
  acceptor = std::thread([this] { accept_loop(); });
}

// Accepts connections itself so each can be tracked and dropped on demand, and gives every new
// socket to gRPC by descriptor. Each round rebuilds the poll set from the duplicates still open.
void Simulator::State::accept_loop() {
  for (;;) {
    // fds[0] is the listener and fds[1] the wake pipe. Connection duplicates follow from index 2,
    // in the same order as watched.
    std::vector<pollfd> fds{{listen_fd, POLLIN, 0}, {wake[0], POLLIN, 0}};
    std::vector<std::size_t> watched;  // indexes into connections
    {
      std::lock_guard lock(mu);
      for (std::size_t i = 0; i < connections.size(); ++i) {
        if (connections[i].own_fd < 0) continue;
        // POLLRDHUP reports that the client has closed its side.
        fds.push_back({connections[i].own_fd, POLLRDHUP, 0});
        watched.push_back(i);
      }
    }
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Any event on the wake pipe ends the loop.
    if (fds[1].revents != 0) return;
    {
      // Let go of our duplicates of connections the client has closed.
      std::lock_guard lock(mu);
      for (std::size_t k = 0; k < watched.size(); ++k) {
        Connection& c = connections[watched[k]];
        // The fd check skips an entry whose duplicate close_connection has closed since the poll
        // set was built.
        if (fds[k + 2].revents != 0 && c.own_fd == fds[k + 2].fd) {
          ::close(c.own_fd);
          c.own_fd = -1;
        }
      }
    }
    if ((fds[0].revents & POLLIN) == 0) continue;
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    const int fd = ::accept4(listen_fd, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) continue;
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // A duplicate of the descriptor lets close_connection shut the connection down while gRPC
    // keeps fd.
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    {
      std::lock_guard lock(mu);
      // The connection is recorded before gRPC gets fd, so the first call's peer lookup can find
      // it.
      connections.push_back({own, fd, peer_name(addr)});
    }
    grpc::AddInsecureChannelFromFd(server.get(), fd);
  }
}

// Wakes the acceptor and waits for it to exit before closing the descriptors it polls. Does
// nothing when not listening.
void Simulator::State::stop_listening() {
  if (listen_fd < 0) return;
  const char byte = 0;
  [[maybe_unused]] auto n = ::write(wake[1], &byte, 1);
  acceptor.join();
  ::close(listen_fd);
  ::close(wake[0]);
  ::close(wake[1]);
  listen_fd = -1;
}

Simulator::Simulator(int port) : state_(std::make_shared<State>()) {
  // Keep gRPC up between simulators: a full shutdown when the last server goes
  // waits for stragglers, and starting it again costs every test.
  static const bool kept_up = (grpc_init(), true);
  (void)kept_up;
  // port may be 0 here; listen_now replaces it with the real one.
  state_->port = port;
  state_->service = std::make_unique<Service>(state_.get());
  grpc::ServerBuilder builder;
  builder.RegisterCallbackGenericService(state_->service.get());
  // -1 removes the limit on send message size.
  builder.SetMaxSendMessageSize(-1);
  // The server has no listening port of its own; connections reach it only through
  // AddInsecureChannelFromFd.
  state_->server = builder.BuildAndStart();
  if (!state_->server) throw std::runtime_error("daw-sim: cannot start the gRPC server");
  state_->listen_now();
}

Simulator::~Simulator() {
  stop();
  // Shutdown with a deadline of now cancels calls still open, hung ones included, instead of
  // waiting for them.
  state_->server->Shutdown(std::chrono::system_clock::now());
  state_->server.reset();
}

int Simulator::port() const { return state_->port; }

std::string Simulator::target() const { return "ipv4:127.0.0.1:" + std::to_string(state_->port); }

// A later script for the same command and attempt replaces the earlier one. Attempts count from 1
// and carry on across restarts.
void Simulator::script(std::int32_t command, int attempt, Reply reply) {
  std::lock_guard lock(state_->mu);
  state_->scripts[{command, attempt}] = std::move(reply);
}

void Simulator::on_request(std::function<void(const Request&)> observer) {
  std::lock_guard lock(state_->mu);
  state_->observer = std::move(observer);
}

void Simulator::set_recording(bool on) {
  std::lock_guard lock(state_->mu);
  state_->recording = on;
}

// Returns a copy, holding only the requests made while recording was on.
std::vector<Request> Simulator::requests() const {
  std::lock_guard lock(state_->mu);
  return state_->requests;
}

// Filters a single snapshot, so the lock is taken once.
std::vector<Request> Simulator::requests_of(std::int32_t command) const {
  std::vector<Request> out;
  for (auto& r : requests()) {
    if (r.command == command) out.push_back(r);
  }
  return out;
}

std::vector<std::string> Simulator::session_ids() const {
  std::lock_guard lock(state_->mu);
  return state_->session_ids;
}

// Counts every connection ever accepted, whether closed or not.
int Simulator::connections() const {
  std::lock_guard lock(state_->mu);
  return static_cast<int>(state_->connections.size());
}

int Simulator::max_in_flight() const {
  std::lock_guard lock(state_->mu);
  return state_->max_in_flight;
}

// Stops accepting, then shuts down every connection still open. The gRPC server keeps running, so
// start can resume.
void Simulator::stop() {
  state_->stop_listening();
  std::lock_guard lock(state_->mu);
  for (Connection& c : state_->connections) {
    if (c.own_fd < 0) continue;
    ::shutdown(c.own_fd, SHUT_RDWR);
    ::close(c.own_fd);
    c.own_fd = -1;
  }
}

// Does nothing while listening. Otherwise every id handed out so far becomes stale, and listening
// resumes on the same port.
void Simulator::start() {
  if (state_->listen_fd >= 0) return;
  {
    std::lock_guard lock(state_->mu);
    state_->stale_ids.merge(state_->live_ids);
    state_->live_ids.clear();
  }
  state_->listen_now();
}

}  // namespace keywren::daw_sim
