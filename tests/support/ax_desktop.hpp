#pragma once
// A fresh simulated desktop in virtual time, with the bridge's Accessibility caches emptied,
// for the tests of popups, menu-bar items, windows, diagnostics and the actions that press them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "macos/platform_bridge/menu_bar_internal.hpp"
#include "macos/platform_bridge/popup_internal.hpp"
#include "platform/clock.hpp"
#include "platform/sim/sim.hpp"

namespace keywren::test {

namespace sim = ::keywren::platform::sim;
namespace ax = ::keywren::platform::ax;

// What such tests share, also those whose fixture derives from another one.
struct AxDesktopTools {
  static void forget_caches() {
    bridge::popup::forget_trigger_cache();
    bridge::menu_bar::forget_menu_cache();
  }
  // Empties the desktop and starts virtual time at 0.
  static void fresh() {
    sim::reset();
    sim::use_virtual_clock(0);
    forget_caches();
  }
  static void close_desktop() {
    forget_caches();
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

class AxDesktop : public ::testing::Test, public AxDesktopTools {
 protected:
  void SetUp() override { fresh(); }
  void TearDown() override { close_desktop(); }
};

}  // namespace keywren::test
