#pragma once
// A fresh simulator per test, the client pointed at it, and ptsl_send with its
// standard-error lines captured. Every reply is handed back with its exact length.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "daw-sim/simulator.hpp"
#include "ptsl/ptsl.h"
#include "ptsl_client/testing.hpp"

namespace keywren::ptsl_test {

namespace hooks = keywren::ptsl_client::testing;
using daw_sim::Reply;
using daw_sim::Simulator;
using namespace std::chrono_literals;

struct Sent {
  bool null = true;
  std::string text;
  std::size_t len = 0;
  std::uint32_t flag = 0;
};

inline Sent send_now(std::int32_t id, std::string_view body) {
  std::size_t len = 0xDEADBEEF;  // garbage: both must be overwritten
  std::uint32_t flag = 0xDEADBEEF;
  std::uint8_t* reply = ptsl_send(id, reinterpret_cast<const std::uint8_t*>(body.data()), body.size(), &len, &flag);
  Sent sent{reply == nullptr, {}, len, flag};
  if (reply != nullptr && len != 0) sent.text.assign(reinterpret_cast<const char*>(reply), len);
  ptsl_free(reply, len);
  return sent;
}

// Only the client's own lines; anything else on standard error is not ours.
inline std::vector<std::string> ptsl_lines(const std::string& captured) {
  std::vector<std::string> lines;
  std::istringstream in(captured);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("ptsl")) lines.push_back(line);
  }
  return lines;
}

inline std::string hex(std::string_view bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out.push_back(' ');
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

inline std::string unhex(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); i += 3) {
    out.push_back(static_cast<char>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

inline constexpr auto kConnectBound = 5000ms;
inline constexpr auto kCommandBound = 30000ms;

class ClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim = std::make_unique<Simulator>();
    hooks::set_target(sim->target());
    hooks::reset_deadlines();
    hooks::set_gap_hook({});
  }
  void TearDown() override { hooks::set_gap_hook({}); }

  // ptsl_send with its lines captured.
  Sent send(std::int32_t id, std::string_view body) {
    ::testing::internal::CaptureStderr();
    Sent sent = send_now(id, body);
    captured = ::testing::internal::GetCapturedStderr();
    lines = ptsl_lines(captured);
    return sent;
  }

  std::unique_ptr<Simulator> sim;
  std::vector<std::string> lines;
  std::string captured;  // everything written to standard error during the call
};

}  // namespace keywren::ptsl_test
