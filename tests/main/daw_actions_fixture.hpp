#pragma once
// The DAW actions' world: the DAW simulator over gRPC for its commands, and the DAW as an
// application on the simulated desktop (virtual clock) with the menu items the actions click.
// Tests read back every request, the menu items pressed and the keys posted, in order.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "macos/platform_bridge/menu_bar_internal.hpp"
#include "macos/platform_bridge/popup_internal.hpp"
#include "platform/sim/sim.hpp"
#include "protools/menus.hpp"
#include "support/daw_fixture.hpp"

namespace keywren::test {

namespace sim = ::keywren::platform::sim;
namespace ax = ::keywren::platform::ax;
namespace ev = ::keywren::platform::events;
using ptsl_layer_test::Reply;

inline constexpr const char* kDaw = "com.avid.ProTools";

class DawActions : public ptsl_layer_test::DawTest {
 protected:
  void SetUp() override {
    DawTest::SetUp();
    sim::reset();
    sim::use_virtual_clock(0);
    bridge::menu_bar::forget_menu_cache();
    bridge::popup::forget_trigger_cache();
    daw_ = sim::add_app({.bundle_id = kDaw, .name = "DAW", .location = "/Applications/DAW.app", .frontmost = true});
    daw_pid_ = sim::pid_of(kDaw);
    sim::set_menu_bar(daw_, menu_bar(link_checked_));
  }
  void TearDown() override {
    bridge::menu_bar::forget_menu_cache();
    bridge::popup::forget_trigger_cache();
    sim::reset();
  }

  // The DAW's menu items these actions use; "Link Track and Edit Selection" checked or not.
  static std::vector<sim::MenuItemSpec> menu_bar(bool link_checked) {
    const auto mark = link_checked ? std::optional<std::string>("\u2713") : std::nullopt;
    return {
        {.title = "Edit",
         .submenu = {{.title = "Trim Clip",
                      .submenu = {{.title = "To Selection"},
                                  {.title = "To Fill Selection"},
                                  {.title = "Start to Fill Selection"},
                                  {.title = "End to Fill Selection"}}},
                     {.title = "Fades", .submenu = {{.title = "Create..."}, {.title = "Delete"}}},
                     {.title = "Automation", .submenu = {{.title = "Write to All Enabled"}}}}},
        {.title = "Options", .submenu = {{.title = "Link Track and Edit Selection", .mark_char = mark}}},
        {.title = "AudioSuite",
         .submenu = {{.title = "iZotope", .submenu = {{.title = "RX 11 Connect"}}},
                     {.title = "Steinberg", .submenu = {{.title = "SpectraLayers Bridge: Edit"}}}}},
    };
  }

  // Scripts a refusal of the request numbered `attempt` of that command and of the resend.
  void refuse_at(std::int32_t command, int attempt, const std::string& error_json = R"({"e":"no"})") {
    sim->script(command, attempt, Reply::refuse(error_json));
    sim->script(command, attempt + 1, Reply::refuse(error_json));
  }

  // Every request but registration, as "<id> <body>".
  std::vector<std::string> sent() const {
    std::vector<std::string> out;
    for (const auto& r : sim->requests())
      if (r.command != 70) out.push_back(std::to_string(r.command) + " " + r.body);
    return out;
  }

  // Every AXPress / AXRaise / AXShowMenu the program performed, as "<action> <title>".
  static std::vector<std::string> pressed() {
    std::vector<std::string> out;
    for (const auto& r : sim::performed())
      out.push_back(r.action + " " + (r.title.empty() ? "#" + r.identifier : r.title));
    return out;
  }

  // Keys posted to a process, one "<code>/<flags hex>" per press (down and up checked as a pair).
  static std::vector<std::string> keys_to(std::int32_t pid) {
    std::vector<std::string> out;
    const auto posted = sim::posted();
    for (std::size_t i = 0; i < posted.size(); ++i) {
      const auto& p = posted[i];
      if (p.pid != pid || p.event.type != ev::EventType::KeyDown) continue;
      EXPECT_LT(i + 1, posted.size());
      if (i + 1 < posted.size()) {
        const auto& up = posted[i + 1];
        EXPECT_EQ(up.event.type, ev::EventType::KeyUp);
        EXPECT_EQ(up.event.keycode, p.event.keycode);
        EXPECT_EQ(up.event.flags, p.event.flags);
        EXPECT_EQ(up.pid, pid);
      }
      char text[32];
      std::snprintf(text, sizeof text, "%u/%llx", static_cast<unsigned>(p.event.keycode),
                    static_cast<unsigned long long>(p.event.flags));
      out.push_back(text);
    }
    return out;
  }

  bool link_checked_ = false;
  ax::Element daw_;
  std::int32_t daw_pid_ = -1;
};

}  // namespace keywren::test
