#pragma once
// The DAW simulator over gRPC together with the simulated desktop in virtual time, with the
// bridge's caches emptied: for the DAW actions that send commands and press things.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "macos/platform_bridge/menu_bar_internal.hpp"
#include "macos/platform_bridge/popup_internal.hpp"
#include "platform/clock.hpp"
#include "platform/sim/sim.hpp"
#include "support/daw_fixture.hpp"

namespace keywren::test {

namespace sim = ::keywren::platform::sim;
namespace ax = ::keywren::platform::ax;

inline constexpr const char* kDaw = "com.avid.ProTools";

class DawDesktop : public ptsl_layer_test::DawTest {
 protected:
  void SetUp() override {
    DawTest::SetUp();
    sim::reset();
    sim::use_virtual_clock(0);
    bridge::popup::forget_trigger_cache();
    bridge::menu_bar::forget_menu_cache();
  }
  void TearDown() override {
    bridge::popup::forget_trigger_cache();
    bridge::menu_bar::forget_menu_cache();
    sim::reset();
  }

  // The actions performed, as "action title" (or "action #identifier" when untitled).
  static std::vector<std::string> actions() {
    std::vector<std::string> out;
    for (auto& r : sim::performed()) out.push_back(r.action + " " + (r.title.empty() ? "#" + r.identifier : r.title));
    return out;
  }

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
