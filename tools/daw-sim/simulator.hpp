#pragma once
// A stand-in for the DAW's scripting service: a real gRPC server on loopback that
// answers "/ptsl.PTSL/SendGrpcRequest" with whatever bytes a test scripts.
//
// Tests script replies per (command id, attempt), where attempt n is the n-th
// request of that command id this simulator has received. Unscripted requests get
// plausible_reply(). Every request is recorded with its raw bytes and connection.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace keywren::daw_sim {

struct Reply {
  enum class Kind {
    Message,          // a Response built from the fields below
    Raw,              // `raw` as the message bytes, whatever they hold
    GrpcError,        // a non-OK status, after `raw` as a message when `with_message`
    NoMessage,        // OK status without any message
    Hang,             // never answers; the call ends only when the client gives up
    CloseConnection,  // shuts the connection down under the call
  };
  Kind kind = Kind::Message;
  bool has_header = true;
  std::int32_t status = 3;
  std::string body_json;
  std::string error_json;
  std::string raw;
  int grpc_code = 0;
  std::string grpc_message;
  bool with_message = false;
  std::chrono::milliseconds delay{0};  // before answering
  std::vector<std::string> further;    // Message/Raw: more messages (raw bytes) after the first

  static Reply ok(std::string body, std::int32_t status = 3);
  static Reply refuse(std::string error_json, std::int32_t status = 1);
  static Reply headerless(std::string body, std::string error_json);
  static Reply bytes(std::string raw);
  static Reply grpc_error(int code, std::string message);
  static Reply no_message();
  static Reply hang();
  static Reply close_connection();
};

struct Request {
  int connection = 0;    // 1-based, in order of acceptance
  bool decoded = false;  // raw parsed as a Request
  std::int32_t command = 0;
  std::string session_id;
  std::string body;
  std::string raw;            // the message exactly as received
  std::string method;         // the request path
  bool has_deadline = false;  // the call carried a time limit (grpc-timeout)
};

// The bytes of a Response; the building block of scripted raw replies.
std::string encode_response(const Reply& reply);

// What the simulator answers when nothing is scripted: registration hands out
// "sim-N"; the commands keywren sends get small replies of the right shape.
Reply plausible_reply(const Request& request, const std::string& new_session_id);

class Simulator {
 public:
  // Port 0 picks a free port; the port stays the same across stop() and start().
  explicit Simulator(int port = 0);
  ~Simulator();
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  int port() const;
  std::string target() const;  // "ipv4:127.0.0.1:PORT"

  void script(std::int32_t command, int attempt, Reply reply);
  // Called for each request after it is recorded (the program prints it).
  void on_request(std::function<void(const Request&)> observer);

  // Recording is on by default; a long-running simulator turns it off.
  void set_recording(bool on);

  std::vector<Request> requests() const;
  std::vector<Request> requests_of(std::int32_t command) const;
  std::vector<std::string> session_ids() const;  // handed out, in order
  int connections() const;                       // accepted so far
  int max_in_flight() const;                     // most calls ever under way at once

  // The DAW quits: stops listening and closes every connection.
  void stop();
  // The DAW starts again on the same port; ids from before are refused.
  void start();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace keywren::daw_sim
