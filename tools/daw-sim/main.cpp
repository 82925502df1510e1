// daw-sim: a stand-in DAW scripting service to watch keywren drive.
// Answers registration and the commands keywren sends with plausible replies,
// and prints one line per request: the command id and the request body.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include <unistd.h>

#include "base/stderr_lines.hpp"
#include "daw-sim/simulator.hpp"

int main(int argc, char** argv) {
  int port = 31416;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
      port = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: daw-sim [--port N]   (default 31416, 0 picks a free port)\n");
      return 2;
    }
  }
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);  // before any thread starts
  try {
    keywren::daw_sim::Simulator sim(port);
    sim.set_recording(false);
    sim.on_request([](const keywren::daw_sim::Request& r) {
      std::string line = "command " + std::to_string(r.command);
      if (!r.decoded) line = "undecodable request on " + r.method;
      if (!r.session_id.empty()) line += " [" + r.session_id + "]";
      line += ": " + r.body;
      keywren::base::print_line(line);
    });
    keywren::base::print_line("daw-sim listening on 127.0.0.1:" + std::to_string(sim.port()));
    int signal = 0;
    sigwait(&stop_signals, &signal);
  } catch (const std::exception& e) {
    keywren::base::print_line(e.what());
    return 1;
  }
  return 0;
}
