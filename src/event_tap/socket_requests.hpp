#pragma once
// The control socket's request rules, apart from the transport: the server loop
// (socket_server.cpp) reads one request line and hands it here with the connection to answer on.
#include <chrono>
#include <cstddef>
#include <string_view>

namespace keywren::event_tap::socket {

// Collects a reply in a fixed buffer and writes it to the connection whenever the buffer
// fills, and the rest at the end. What is not delivered by the deadline counts as a failed
// write. After a failed write nothing more is written; nobody is told.
class ReplyWriter {
 public:
  static constexpr std::size_t kBufferBytes = 4096;
  using Deadline = std::chrono::steady_clock::time_point;

  ReplyWriter(int fd, Deadline deadline) noexcept : fd_(fd), deadline_(deadline) {}
  ReplyWriter(const ReplyWriter&) = delete;
  ReplyWriter& operator=(const ReplyWriter&) = delete;

  void add(std::string_view bytes) noexcept;
  // Writes what the buffer still holds.
  void finish() noexcept;

 private:
  void send_buffer() noexcept;

  int fd_;
  Deadline deadline_;
  bool failed_ = false;
  std::size_t len_ = 0;
  char buf_[kBufferBytes];
};

// Answers one request: the bytes before its line feed, as received. The command of a RUN or
// EXEC is started before anything of the reply is written.
void answer(std::string_view request, ReplyWriter& reply) noexcept;

}  // namespace keywren::event_tap::socket
