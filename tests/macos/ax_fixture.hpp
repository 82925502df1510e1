#pragma once
// A fresh simulated desktop in virtual time, with the bridge's Accessibility caches emptied,
// for the tests of popups, menu-bar items, windows and diagnostics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "macos/platform_bridge/menu_bar_internal.hpp"
#include "macos/platform_bridge/popup_internal.hpp"
#include "platform/clock.hpp"
#include "platform/sim/sim.hpp"

namespace keywren::test {

namespace sim = ::keywren::platform::sim;
namespace ax = ::keywren::platform::ax;

class AxDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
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

  static std::int64_t now() { return platform::clock::now_ms(); }

  // The actions performed, as "action title" (or "action #identifier" when untitled).
  static std::vector<std::string> actions() {
    std::vector<std::string> out;
    for (auto& r : sim::performed()) out.push_back(r.action + " " + (r.title.empty() ? "#" + r.identifier : r.title));
    return out;
  }
  static int count_of(const std::string& action_and_title) {
    int n = 0;
    for (auto& a : actions()) n += a == action_and_title;
    return n;
  }

  // Runs `fn` and returns what it wrote to standard error.
  template <class Fn>
  static std::string stderr_of(Fn&& fn) {
    ::testing::internal::CaptureStderr();
    fn();
    return ::testing::internal::GetCapturedStderr();
  }
};

}  // namespace keywren::test
