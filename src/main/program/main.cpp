// keywren: keyboard, MIDI and socket control over the DAW and the applications around it.
#include <cstdlib>

#include "main/program/simulated_desktop.hpp"
#include "main/startup.hpp"

int main() {
  keywren::program::set_up_simulated_desktop();
  if (auto status = keywren::main::start_up()) {
    // Other threads (MIDI, the socket server) may already run: end without tearing anything down.
    std::_Exit(*status);
  }
  keywren::main::run_app_loop();
}
