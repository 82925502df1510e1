#pragma once
// The DAW simulator over gRPC together with the simulated desktop in virtual time, with the
// bridge's caches emptied: for the DAW actions that send commands and press things.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.hpp"
#include "platform/sim/sim.hpp"
#include "support/ax_desktop.hpp"
#include "support/daw_fixture.hpp"

namespace keywren::test {

inline constexpr const char* kDaw = "com.avid.ProTools";

class DawDesktop : public ptsl_layer_test::DawTest, public AxDesktopTools {
 protected:
  void SetUp() override {
    DawTest::SetUp();
    fresh();
  }
  void TearDown() override { close_desktop(); }

  // Key presses posted, as "pid:keycode/flags" with "v" for key-down and "^" for key-up.
  static std::vector<std::string> keys() {
    std::vector<std::string> out;
    for (auto& p : sim::posted()) {
      const bool down = p.event.type == platform::events::EventType::KeyDown;
      out.push_back(std::to_string(p.pid) + ":" + (down ? "v" : "^") + std::to_string(p.event.keycode) + "/" +
                    std::to_string(p.event.flags));
    }
    return out;
  }
};

}  // namespace keywren::test
