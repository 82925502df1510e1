#pragma once
// A fresh DAW simulator per test with the client pointed at it; standard error captured so
// tests can see the layer's own lines ("PTSL error (", "set_sel: ").
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/arena.hpp"
#include "daw-sim/simulator.hpp"
#include "ptsl_client/testing.hpp"

namespace keywren::ptsl_layer_test {

using daw_sim::Reply;
using daw_sim::Simulator;
using namespace std::chrono_literals;

class DawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim = std::make_unique<Simulator>();
    ptsl_client::testing::set_target(sim->target());
    ptsl_client::testing::reset_deadlines();
    ptsl_client::testing::set_gap_hook({});
  }

  // The DAW refuses both the command and the client's one resend.
  void refuse(std::int32_t command, const std::string& error_json) {
    sim->script(command, 1, Reply::refuse(error_json));
    sim->script(command, 2, Reply::refuse(error_json));
  }
  void answer(std::int32_t command, const std::string& body, int attempt = 1) {
    sim->script(command, attempt, Reply::ok(body));
  }

  // Bodies of the requests of one command, in order.
  std::vector<std::string> bodies(std::int32_t command) const {
    std::vector<std::string> out;
    for (const auto& r : sim->requests_of(command)) out.push_back(r.body);
    return out;
  }
  // Every command id sent except registration, in order.
  std::vector<std::int32_t> commands() const {
    std::vector<std::int32_t> out;
    for (const auto& r : sim->requests())
      if (r.command != 70) out.push_back(r.command);
    return out;
  }

  // Runs `fn` with standard error captured; `lines` gets the lines that are not the client's.
  template <class Fn>
  auto captured(Fn&& fn) {
    ::testing::internal::CaptureStderr();
    auto result = fn();
    const std::string text = ::testing::internal::GetCapturedStderr();
    lines.clear();
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
      if (!line.starts_with("ptsl")) lines.push_back(line);
    return result;
  }

  std::unique_ptr<Simulator> sim;
  base::Arena arena{64 * 1024};
  std::vector<std::string> lines;
};

}  // namespace keywren::ptsl_layer_test
