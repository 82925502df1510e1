#pragma once
// A fresh simulated desktop in virtual time for the menu dispatcher's tests, with the bridge's
// caches emptied, a DAW that can be given popups and a menu bar, and what was pressed read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/arena.hpp"
#include "main/protools_actions.hpp"
#include "platform/clock.hpp"
#include "platform/sim/sim.hpp"
#include "support/ax_desktop.hpp"

namespace keywren::test {

using Items = std::vector<sim::MenuItemSpec>;

inline constexpr const char* kDaw = "com.avid.ProTools";
inline constexpr std::int32_t kDawPid = 4242;

class MenuDesktop : public AxDesktop {
 protected:
  struct DawSpec {
    bool running = true;
    bool frontmost = true;
    std::int64_t activation_delay_ms = 0;
  };
  // The DAW with an edit window; with `frontmost` false another application is in front.
  ax::Element add_daw(DawSpec want) {
    if (!want.frontmost) sim::add_app({.bundle_id = "com.example.editor", .name = "Editor", .frontmost = true});
    daw_ = sim::add_app({.bundle_id = kDaw,
                         .pid = kDawPid,
                         .name = "DAW",
                         .location = "/Applications/DAW.app",
                         .running = want.running,
                         .frontmost = want.running && want.frontmost,
                         .activation_delay_ms = want.activation_delay_ms});
    if (daw_) edit_ = sim::add_window(daw_, "Edit: film");
    return daw_;
  }

  // A popup trigger in the edit window, opening `items` 30 ms after it is asked to.
  ax::Element trigger(const std::string& id, Items items, std::optional<std::string> value = std::nullopt) {
    sim::ElementSpec def{.role = "AXPopUpButton", .identifier = id};
    if (value) def.value = ax::Value{*value};
    auto t = sim::add_child(edit_, def);
    sim::attach_popup(daw_, t, std::move(items), 30);
    return t;
  }

  // These menus carry no text of their own to refuse: every one succeeds for its caller.
  void dispatch(const action::Menu& menu) { EXPECT_EQ(main::dispatch_menu(menu, arena_), Error::None); }

  // Runs `fn` and returns what it wrote to standard error, without the client library's lines.
  template <class Fn>
  static std::string stderr_of(Fn&& fn) {
    ::testing::internal::CaptureStderr();
    fn();
    std::istringstream in(::testing::internal::GetCapturedStderr());
    std::string out;
    for (std::string line; std::getline(in, line, '\n');) {
      if (line.starts_with("ptsl")) continue;
      out += line;
      if (!in.eof()) out += '\n';
    }
    return out;
  }

  base::Arena arena_{64 * 1024};
  ax::Element daw_, edit_;
};

}  // namespace keywren::test
